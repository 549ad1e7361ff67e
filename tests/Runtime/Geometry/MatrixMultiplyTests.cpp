/*
 * Checks the 4x4 product, copy, transpose and array kernels against a plain reference and against
 * each other. The portable product is first compared with the definition, and then serves as the
 * yardstick for the vector and array forms. A table of function pointers runs the same checks over
 * each set of kernels. Comparisons go from a tolerance for the reference to exact bits for moves
 * and array products, so a change in rounding order can fail a test even when the numbers look
 * right.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/MatrixMultiply.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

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
            // Summing in double leaves one rounding to float at the end, which makes the reference
            // closer than a float kernel that rounds at each step.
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
    // The scale acts first: (1, 1, 1) becomes (2, 2, 2) and then (3, 4, 5). The swapped order
    // would give (4, 6, 8).
    EXPECT_TRUE(VectorsNear(out.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(3, 4, 5)));

    std::mt19937 random(17);
    for (int i = 0; i < 20; ++i)
    {
        const Matrix4x4f a = RandomMatrix(random);
        const Matrix4x4f b = RandomMatrix(random);
        MultiplyMatrices4x4Portable(a.GetPtr(), b.GetPtr(), out.GetPtr());
        // Elements reach 10, so a sum of four products can reach 400, where float rounding is too
        // coarse for the default tolerance.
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
        // Equality here allows a few units in the last place, unlike the bit comparison used for
        // the array kernels.
        for (int e = 0; e < 16; ++e)
            ASSERT_FLOAT_EQ(vector[e], portable[e]) << "element " << e;
    }
}
#endif

TEST(MultiplyMatrices4x4, MultiplyInPlaceWithItselfGoesThroughATemporary)
{
    std::mt19937 random(23);
    Matrix4x4f m = RandomMatrix(random);
    // The expected square has to be taken first, because the next call overwrites the matrix that
    // is both of its operands.
    const Matrix4x4f expected = ReferenceProduct(m, m);
    m.MultiplyInPlace(m);
    EXPECT_TRUE(MatricesNear(m, expected, 1e-2f));
}

namespace
{
// Comparing bytes lets equal NaN patterns match and tells 0 from -0, neither of which a float
// comparison does.
bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// A matrix whose elements include a signalling and a quiet non-number with payloads.
Matrix4x4f MatrixWithNonNumbers(std::mt19937& random)
{
    Matrix4x4f m = RandomMatrix(random);
    const std::uint32_t signalling = 0x7F800123u;
    const std::uint32_t quiet = 0xFFC0BEEFu;
    // The patterns are copied as bytes because passing a signalling NaN through a float operation
    // may turn it into a quiet one.
    std::memcpy(&m.m_Data[3], &signalling, sizeof(float));
    std::memcpy(&m.m_Data[9], &quiet, sizeof(float));
    return m;
}

using MoveKernel = void (*)(const float*, float*);
using PairsKernel = void (*)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, std::uint32_t);
using PairsByBaseKernel = void (*)(const Matrix4x4f&, const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*,
                                   std::uint32_t);

// One set of interchangeable kernels; the name labels the trace of a failing check. In the moving
// kernels the source comes first and the destination second.
struct MatrixKernelForms
{
    const char* name;
    MoveKernel copy;
    MoveKernel transpose;
    PairsKernel pairs;
    PairsByBaseKernel pairsByBase;
};

// The SSE2 row exists only where the build defines that instruction set, while the last row covers
// the entry points without a suffix. A new kernel set needs just another row here.
const MatrixKernelForms kMatrixKernelForms[] = {
    {"portable", CopyMatrix4x4Portable, TransposeMatrix4x4Portable, MultiplyMatrix4x4PairsPortable,
     MultiplyMatrix4x4PairsByBasePortable},
#if defined(__SSE2__)
    {"SSE2", CopyMatrix4x4SSE2, TransposeMatrix4x4SSE2, MultiplyMatrix4x4PairsSSE2, MultiplyMatrix4x4PairsByBaseSSE2},
#endif
    {"fastest", CopyMatrix4x4, TransposeMatrix4x4, MultiplyMatrix4x4Pairs, MultiplyMatrix4x4PairsByBase},
};
} // namespace

TEST(MultiplyMatrices4x4, IdentityReturnsTheOtherOperandAndTranslationStaysInColumnThree)
{
    std::mt19937 random(29);
    const Matrix4x4f m = RandomMatrix(random);
    Matrix4x4f out;
    MultiplyMatrices4x4(m.GetPtr(), Matrix4x4f::identity.GetPtr(), out.GetPtr());
    // Bits can match because each sum holds one element times 1 plus three zeros, so nothing is
    // rounded.
    EXPECT_TRUE(SameBits(out, m));
    MultiplyMatrices4x4(Matrix4x4f::identity.GetPtr(), m.GetPtr(), out.GetPtr());
    EXPECT_TRUE(SameBits(out, m));

    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(4, 5, 6));
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f::zero, AxisAngleToQuaternion(Vector3f::yAxis, 0.7f));
    MultiplyMatrices4x4(translation.GetPtr(), rotation.GetPtr(), out.GetPtr());
    // Elements 12 to 14 are the translation column. With the operands swapped, the rotation would
    // have turned (4, 5, 6).
    EXPECT_TRUE(VectorsNear(Vector3f(out[12], out[13], out[14]), Vector3f(4, 5, 6)));
}

TEST(MatrixKernels, CopyAndTransposeMoveBitsFromTheFirstArgument)
{
    std::mt19937 random(31);
    const Matrix4x4f source = MatrixWithNonNumbers(random);
    for (const MatrixKernelForms& forms : kMatrixKernelForms)
    {
        SCOPED_TRACE(forms.name);
        Matrix4x4f copy;
        forms.copy(source.GetPtr(), copy.GetPtr());
        EXPECT_TRUE(SameBits(copy, source));

        Matrix4x4f transposed;
        Matrix4x4f back;
        forms.transpose(source.GetPtr(), transposed.GetPtr());
        forms.transpose(transposed.GetPtr(), back.GetPtr());
        EXPECT_TRUE(SameBits(back, source));
        // The round trip alone would also pass for a kernel that merely copies, so each element is
        // checked at its new place: the pattern at index 3 must move to 12, and the one at 9 to 6.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(std::memcmp(&transposed.m_Data[4 * c + r], &source.m_Data[4 * r + c], sizeof(float)), 0);
    }
}

TEST(MatrixKernels, ArrayProductsWriteCountMatricesOfTheirPairs)
{
    std::mt19937 random(37);
    Matrix4x4f a[5], b[5];
    for (int i = 0; i < 5; ++i)
    {
        a[i] = RandomMatrix(random);
        b[i] = RandomMatrix(random);
    }
    const Matrix4x4f base = RandomMatrix(random);
    const Matrix4x4f guard = MatrixWithNonNumbers(random);
    for (const MatrixKernelForms& forms : kMatrixKernelForms)
    {
        SCOPED_TRACE(forms.name);
        for (std::uint32_t count : {0u, 1u, 5u})
        {
            // Six slots for at most five products, so the slot just past the count exists for each
            // count tried.
            Matrix4x4f pairs[6], byBase[6], byIdentity[6];
            std::fill(std::begin(pairs), std::end(pairs), guard);
            std::fill(std::begin(byBase), std::end(byBase), guard);
            forms.pairs(a, b, pairs, count);
            forms.pairsByBase(base, a, b, byBase, count);
            forms.pairsByBase(Matrix4x4f::identity, a, b, byIdentity, count);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                Matrix4x4f product, expected;
                MultiplyMatrices4x4Portable(a[i].GetPtr(), b[i].GetPtr(), product.GetPtr());
                // The base multiplies the finished pair product. Grouping it as (base * a) * b is
                // equal on paper but rounds differently and would fail the bit comparison.
                MultiplyMatrices4x4Portable(base.GetPtr(), product.GetPtr(), expected.GetPtr());
                EXPECT_TRUE(SameBits(pairs[i], product)) << "pair " << i;
                EXPECT_TRUE(SameBits(byBase[i], expected)) << "pair " << i;
                EXPECT_TRUE(SameBits(byIdentity[i], pairs[i])) << "pair " << i;
            }
            // The guard must survive just past the last product; with a count of 0 that is the
            // first slot, so nothing may be written there.
            EXPECT_TRUE(SameBits(pairs[count], guard));
            EXPECT_TRUE(SameBits(byBase[count], guard));
        }
    }
}
