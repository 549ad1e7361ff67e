#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/MatrixMultiply.h"

namespace
{
// Straight from the definition: out(r, c) = sum over k of a(r, k) · b(k, c).
Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.Get(r, k)) * b.Get(k, c);
            out.Get(r, c) = static_cast<float>(sum);
        }
    }
    return out;
}
}

TEST(MultiplyMatrices4x4, PortableKernelComputesATimesB)
{
    // Translation then scale is not the same as scale then translation: a
    // swapped operand order shows in the translation column.
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f out;
    MultiplyMatrices4x4Portable(translate.GetPtr(), scale.GetPtr(), out.GetPtr());
    EXPECT_TRUE(VectorsNear(out.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(3, 4, 5)));

    std::mt19937 random(17);
    for (int i = 0; i < 20; ++i)
    {
        const Matrix4x4f a = RandomMatrix(random);
        const Matrix4x4f b = RandomMatrix(random);
        MultiplyMatrices4x4Portable(a.GetPtr(), b.GetPtr(), out.GetPtr());
        EXPECT_TRUE(MatricesNear(out, ReferenceProduct(a, b), 1e-3f));
    }
}

#if defined(__SSE2__)
TEST(MultiplyMatrices4x4, VectorKernelMatchesThePortableKernel)
{
    std::mt19937 random(19);
    for (int i = 0; i < 100; ++i)
    {
        const Matrix4x4f a = RandomMatrix(random);
        const Matrix4x4f b = RandomMatrix(random);
        Matrix4x4f portable;
        Matrix4x4f vector;
        MultiplyMatrices4x4Portable(a.GetPtr(), b.GetPtr(), portable.GetPtr());
        MultiplyMatrices4x4SSE2(a.GetPtr(), b.GetPtr(), vector.GetPtr());
        for (int e = 0; e < 16; ++e)
            ASSERT_FLOAT_EQ(vector[e], portable[e]) << "element " << e;
    }
}
#endif

TEST(MultiplyMatrices4x4, MultiplyInPlaceWithItselfGoesThroughATemporary)
{
    std::mt19937 random(23);
    Matrix4x4f m = RandomMatrix(random);
    const Matrix4x4f expected = ReferenceProduct(m, m);
    m.MultiplyInPlace(m);
    EXPECT_TRUE(MatricesNear(m, expected, 1e-2f));
}
