/*
 * Checks inversion, composition, projection, point transforms and scale classification for the 3x3
 * and 4x4 matrices. Most tests compare a specialised routine with a more general one, such as the
 * affine inverse with the full inverse, or multiply a result back to the identity. Others use
 * small hand-worked matrices whose answers are exact. Several calls pass one object as both input
 * and output, because the routines must work in place. The random generators have fixed seeds, so
 * a failure can be repeated.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/Rotation.h"

#include <cstddef>

TEST(InvertMatrix4x4Full, SingularMatricesFailAndZeroTheOutput)
{
    const Matrix4x4f zeroRow = MatrixFromRows({{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}});
    // The second row is twice the first, so this matrix is singular without having a zero row and
    // is only found out during elimination.
    const Matrix4x4f dependentRows = MatrixFromRows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}});
    for (const Matrix4x4f& singular : {zeroRow, dependentRows})
    {
        // Starting from the identity shows that the zeros were written by the failing call and not
        // left from construction.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(singular, out));
        EXPECT_TRUE(MatricesNear(out, Matrix4x4f(), 0.0f));
    }
}

TEST(InvertMatrix4x4Full, PermutationNeedsPivotingAndGivesItsTranspose)
{
    // Zeros on the diagonal: without row swaps the first pivot would be 0.
    const Matrix4x4f permutation = MatrixFromRows({{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}});
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(permutation, inverse));
    Matrix4x4f transpose = permutation;
    transpose.Transpose();
    // Swapping rows of zeros and ones involves no rounding, so the tolerance can be 0.
    EXPECT_TRUE(MatricesNear(inverse, transpose, 0.0f));
}

TEST(InvertMatrix4x4Full, ProductWithTheInverseIsTheIdentityAndWorksInPlace)
{
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f m = RandomMatrix(random);
        Matrix4x4f inverse = m;
        // Input and output are the same object, so the routine must finish reading its source
        // before it overwrites it.
        ASSERT_TRUE(InvertMatrix4x4Full(inverse, inverse));
        EXPECT_TRUE(MatricesNear(Product(m, inverse), Matrix4x4f::identity, 1e-3f));
    }
}

TEST(InvertAffineMatrix4x4, FailsWhenTheDeterminantSquaredIsBelowTheThreshold)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
    };
    // With no rotation the determinant is the product of the scales. The second case gives 1e-18,
    // squared 1e-36, which is below the threshold.
    const Case cases[] = {
        {"scale 0 on one axis", Vector3f(1, 0, 1)},
        {"scale 0.000001 on all axes: determinant 1e-18", Vector3f(0.000001f, 0.000001f, 0.000001f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix4x4f m;
        m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, c.scale);
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertAffineMatrix4x4(m, out));
        EXPECT_TRUE(MatricesNear(out, Matrix4x4f(), 0.0f));
    }

    // Determinant 1e-12: squared 1e-24 is still above the threshold.
    Matrix4x4f small;
    small.SetScale(Vector3f(0.0001f, 0.0001f, 0.0001f));
    Matrix4x4f out;
    EXPECT_TRUE(InvertAffineMatrix4x4(small, out));
}

TEST(InvertAffineMatrix4x4, AgreesWithTheFullInverseInPlace)
{
    std::mt19937 random(11);
    for (int i = 0; i < 20; ++i)
    {
        Matrix4x4f m;
        // The scales multiply to a determinant of 3, far from the failure threshold, so both
        // inversions must succeed.
        m.SetTRS(Vector3f(1, -2, 3), RandomRotation(random), Vector3f(2, 0.5f, 3));
        Matrix4x4f full;
        ASSERT_TRUE(InvertMatrix4x4Full(m, full));
        Matrix4x4f affine = m;
        ASSERT_TRUE(InvertAffineMatrix4x4(affine, affine));
        EXPECT_TRUE(MatricesNear(affine, full, 1e-4f));
    }
}

TEST(Matrix3x3, InvertSingularGivesZerosAndInvertTransposeGivesTheNormalMatrix)
{
    Matrix3x3f singular;
    // The 0 on the y axis makes the determinant 0. The matrix is inverted in place, so a failure
    // replaces the caller's data with zeros.
    SetScaleMatrix3x3(singular, Vector3f(1, 0, 2));
    EXPECT_FALSE(InvertMatrix3x3(singular));
    EXPECT_TRUE(MatricesNear(singular, Matrix3x3f(), 0.0f));

    // Basis rows: the transposed basis is not symmetric, so a missed transpose shows.
    Matrix3x3f m;
    SetBasisTransposedMatrix3x3(m, Vector3f(2, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 4));
    Matrix3x3f normal = m;
    ASSERT_TRUE(InvertTransposeMatrix3x3(normal));
    // Transposing the inverse transpose leaves the plain inverse, which must bring m back to the
    // identity.
    TransposeMatrix3x3(normal);
    Matrix3x3f product = m;
    MultiplyMatrix3x3InPlace(product, normal);
    Matrix3x3f identity;
    SetIdentityMatrix3x3(identity);
    EXPECT_TRUE(MatricesNear(product, identity));
}

TEST(Matrix3x3, MultiplyInPlaceByItselfSquares)
{
    Matrix3x3f rotation;
    SetAxisAngleMatrix3x3(rotation, Vector3f::zAxis, 0.5f);
    Matrix3x3f expected;
    SetAxisAngleMatrix3x3(expected, Vector3f::zAxis, 1.0f);
    // Both operands are the same object; two turns of 0.5 about one axis must add up to a turn of
    // 1.0.
    MultiplyMatrix3x3InPlace(rotation, rotation);
    EXPECT_TRUE(MatricesNear(rotation, expected));
}

TEST(Matrix3x3, AxisAngleTurnsCounterClockwiseAboutTheAxis)
{
    Matrix3x3f m;
    SetAxisAngleMatrix3x3(m, Vector3f::zAxis, 1.5707964f);
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis));
    SetAxisAngleMatrix3x3(m, Vector3f::xAxis, 1.5707964f);
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Vector3f::yAxis), Vector3f::zAxis));
}

TEST(Projection, PerspectiveAndOrthoMatchTheGLConventions)
{
    Matrix4x4f perspective;
    // At 90 degrees the focal factor is 1 / tan(45) = 1. With near 1 and far 3 the depth row is
    // -(3 + 1) / 2 = -2 and -(2 * 3 * 1) / 2 = -3.
    perspective.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    const Matrix4x4f expectedPerspective = MatrixFromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}});
    EXPECT_TRUE(MatricesNear(perspective, expectedPerspective));

    // An aspect of 2 divides only the x factor, which becomes 0.5.
    perspective.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_NEAR(perspective.Get(0, 0), 0.5f, 1e-6f);

    Matrix4x4f ortho;
    // This volume already has clip space's size, so only the z sign changes.
    ortho.SetOrtho(-1, 1, -1, 1, -1, 1);
    Matrix4x4f expectedOrtho = Matrix4x4f::identity;
    expectedOrtho.Get(2, 2) = -1.0f;
    EXPECT_TRUE(MatricesNear(ortho, expectedOrtho, 0.0f));

    // The near plane maps to clip z -1 and the far plane to +1.
    ortho.SetOrtho(0, 4, 0, 2, 1, 5);
    // Near and far are distances along -z: near 1 is the plane z = -1 and far 5 is z = -5.
    EXPECT_TRUE(VectorsNear(ortho.MultiplyPoint3(Vector3f(4, 2, -1)), Vector3f(1, 1, -1)));
    EXPECT_TRUE(VectorsNear(ortho.MultiplyPoint3(Vector3f(0, 0, -5)), Vector3f(-1, -1, 1)));
}

TEST(Matrix4x4f, TranslateAndScaleRightMultiply)
{
    std::mt19937 random(3);
    const Matrix4x4f m = RandomMatrix(random);
    const Vector3f v(2, -3, 0.5f);

    Matrix4x4f translation;
    translation.SetTranslate(v);
    Matrix4x4f translated = m;
    // The translation is multiplied on the right, so it acts on a point before m does; multiplying
    // on the left would move the point after m.
    translated.Translate(v);
    EXPECT_TRUE(MatricesNear(translated, Product(m, translation), 1e-4f));

    Matrix4x4f scale;
    scale.SetScale(v);
    Matrix4x4f scaled = m;
    scaled.Scale(v);
    EXPECT_TRUE(MatricesNear(scaled, Product(m, scale), 1e-4f));
}

TEST(Matrix4x4f, TRSPlacesPointsAndTRInverseUndoesTR)
{
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0, 1.5707964f, 0));
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(10, 0, 0), rotation, Vector3f(2, 2, 2));
    // Scale, then a quarter turn about y takes x to -z, then move.
    EXPECT_TRUE(VectorsNear(trs.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(10, 0, -2)));

    std::mt19937 random(5);
    const Quaternionf q = RandomRotation(random);
    Matrix4x4f tr;
    tr.SetTR(Vector3f(1, 2, 3), q);
    Matrix4x4f inverse;
    inverse.SetTRInverse(Vector3f(1, 2, 3), q);
    // The inverse is built from the same position and rotation, which must undo the rotation after
    // removing the translation.
    EXPECT_TRUE(Product(inverse, tr).IsIdentity(1e-5f));
    EXPECT_FALSE(tr.IsIdentity());
}

TEST(Matrix4x4f, MultiplyMatrices3x4MatchesTheFullProductForAffineMatrices)
{
    std::mt19937 random(9);
    Matrix4x4f a;
    a.SetTRS(Vector3f(1, 2, 3), RandomRotation(random), Vector3f(1, 2, 3));
    Matrix4x4f b;
    b.SetTRS(Vector3f(-4, 0, 2), RandomRotation(random), Vector3f(0.5f, 1, 1));
    Matrix4x4f out = a;
    // The destination is also the left operand, so its elements must not be replaced while they
    // are still needed. Starting as a copy of a, it already has the last row 0, 0, 0, 1 that the
    // full comparison expects.
    MultiplyMatrices3x4(out, b, out);
    EXPECT_TRUE(MatricesNear(out, Product(a, b), 1e-5f));
}

TEST(Matrix4x4f, CompareApproximatelyIsStrict)
{
    Matrix4x4f other = Matrix4x4f::identity;
    // 0.25 is exact in binary, so the difference equals the epsilon and shows that the limit
    // itself does not count as equal.
    other[13] = 0.25f;
    EXPECT_FALSE(CompareApproximately(Matrix4x4f::identity, other, 0.25f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, other, 0.2501f));
}

TEST(TransformPoints, PointsGetTranslationVectorsDoNot)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
    const Vector3f input[2] = {Vector3f(1, 0, 0), Vector3f(0, 1, 1)};

    Vector3f points[2];
    TransformPoints3x4(m, input, points, 2);
    // The point is doubled to (2, 0, 0) and then moved by (1, 2, 3).
    EXPECT_TRUE(VectorsNear(points[0], Vector3f(3, 2, 3)));
    EXPECT_TRUE(VectorsNear(points[1], Vector3f(1, 4, 5)));

    Vector3f vectors[2] = {input[0], input[1]};
    // Transforms in place, and the result is only doubled because the translation is left out.
    TransformVectors3x3(m, vectors, vectors, 2);
    EXPECT_TRUE(VectorsNear(vectors[1], Vector3f(0, 2, 2)));
}

TEST(TransformPoints, StridedFormsSkipInterleavedData)
{
    // The marker lies between consecutive positions, so a stride of one vector instead of one
    // vertex would read and overwrite it.
    struct Vertex
    {
        Vector3f position;
        float marker;
    };
    Matrix4x4f m;
    m.SetTranslate(Vector3f(0, 0, 5));
    Vertex vertices[2] = {{Vector3f(1, 1, 1), 7.0f}, {Vector3f(2, 2, 2), 8.0f}};

    TransformPoints3x4Strided(m, vertices, sizeof(Vertex), vertices, sizeof(Vertex), 2);
    EXPECT_TRUE(VectorsNear(vertices[1].position, Vector3f(2, 2, 7)));
    EXPECT_EQ(vertices[1].marker, 8.0f);

    Vector3f packed[2];
    TransformVectors3x3Strided(m, vertices, sizeof(Vertex), packed, sizeof(Vector3f), 2);
    // The input is the position already moved to z = 6 above; a second move would show as 11.
    EXPECT_TRUE(VectorsNear(packed[0], Vector3f(1, 1, 6)));
}

TEST(SetFromToRotationMatrix3x3, TurnsFromOntoTo)
{
    struct Case
    {
        const char* name;
        Vector3f from;
        Vector3f to;
    };
    // Opposite directions have a zero cross product and so give no turning axis, which is why they
    // appear both along and away from x.
    const Case cases[] = {
        {"same direction", Vector3f(0, 1, 0), Vector3f(0, 1, 0)},
        {"x to y", Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {"general", Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-3, 1, 0.5f))},
        {"opposite, off the x axis", Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
        {"opposite along the x axis", Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix3x3f m;
        SetFromToRotationMatrix3x3(m, c.from, c.to);
        EXPECT_TRUE(VectorsNear(m.MultiplyVector3(c.from), c.to));
        Matrix3x3f inverse = m;
        TransposeMatrix3x3(inverse);
        // The transpose times the matrix is the identity only if its columns are perpendicular and
        // of unit length.
        MultiplyMatrix3x3InPlace(inverse, m);
        Matrix3x3f identity;
        SetIdentityMatrix3x3(identity);
        EXPECT_TRUE(MatricesNear(inverse, identity)) << "not a rotation";
    }

    // Along x the first helper axis fails and the y axis is used: a half turn about y.
    Matrix3x3f m;
    SetFromToRotationMatrix3x3(m, Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    Matrix3x3f expected;
    // A half turn about y negates x and z and keeps y, which is the same as this diagonal matrix.
    SetScaleMatrix3x3(expected, Vector3f(-1, 1, -1));
    EXPECT_TRUE(MatricesNear(m, expected));
}

TEST(ClassifyScale, TellsNoneUniformAndNonUniform)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        int expected;
        float uniformScale;
    };
    // The expected codes are 1 for no scale, 3 for uniform and 5 for non-uniform. A scale of 0
    // counts as non-uniform although its axes agree, and the reported factor is 1 except in the
    // uniform case.
    const Case cases[] = {
        {"no scale", Vector3f(1, 1, 1), 1, 1.0f},
        {"within epsilon", Vector3f(1.000005f, 0.999995f, 1), 1, 1.0f},
        {"uniform 2", Vector3f(2, 2, 2), 3, 2.0f},
        {"non-uniform", Vector3f(1, 2, 1), 5, 1.0f},
        {"zero scale", Vector3f(0, 0, 0), 5, 1.0f},
    };
    std::mt19937 random(13);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix4x4f m;
        // The rotation spreads the scale over off-diagonal elements, so looking at the diagonal
        // alone would give the wrong class.
        m.SetTRS(Vector3f(5, 5, 5), RandomRotation(random), c.scale);
        // Starts at a value that no case expects, so an output left unwritten would fail.
        float uniformScale = -1.0f;
        EXPECT_EQ(ClassifyScale(m, uniformScale, 0.00001f), c.expected);
        EXPECT_NEAR(uniformScale, c.uniformScale, 1e-5f);
    }
}
