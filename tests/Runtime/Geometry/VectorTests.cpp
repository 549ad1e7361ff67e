/*
 * Tests the basic value types and a few helpers on them: constants, zero defaults, clearing,
 * robust normalising and rectangle clipping. The helpers that write through references get values
 * beforehand that no case expects, so an output left unwritten shows up as a failure. The
 * normalising cases stress the ends of the float range, where a plain square root of summed
 * squares would fail.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/ClearFloat4.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector4.h"

#include <limits>

TEST(VectorConstants, HoldTheirValuesBeforeDynamicInitialisation)
{
    // Constant-initialised values can be used inside other constant expressions.
    static_assert(Vector3f::one == Vector3f(1.0f, 1.0f, 1.0f));
    static_assert(Vector3f::zAxis == Vector3f(0.0f, 0.0f, 1.0f));
    static_assert(Vector2f::yAxis == Vector2f(0.0f, 1.0f));
    EXPECT_EQ(Vector3f::infinityVec.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Vector2f::infinity, std::numeric_limits<float>::infinity());
}

TEST(VectorDefaults, FourFloatValuesStartAtZero)
{
    EXPECT_EQ(Vector4f(), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Rectf(), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ColorRGBAf(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
}

// Starts from non-zero members and compares with default values, which the test above pins to
// zero.
TEST(ClearFloat4, ZeroesRectanglesColoursAndVectors)
{
    Rectf rect(1.0f, 2.0f, 3.0f, 4.0f);
    ColorRGBAf color(0.5f, 0.5f, 0.5f, 1.0f);
    Vector4f vector(1.0f, 1.0f, 1.0f, 1.0f);
    ClearFloat4(rect);
    ClearFloat4(color);
    ClearFloat4(vector);
    EXPECT_EQ(rect, Rectf());
    EXPECT_EQ(color, ColorRGBAf());
    EXPECT_EQ(vector, Vector4f());
}

TEST(NormalizeRobust, HandlesTinyZeroAndLargeComponents)
{
    struct Case
    {
        const char* name;
        Vector3f input;
        Vector3f expected;
        float inverseScale;
        float largestMagnitude;
    };
    // The vector is divided by its largest magnitude and then multiplied by the inverse scale. For
    // (0, 3, 4) that is (0, 0.75, 1) with length 1.25, hence 0.8 and 4. Squaring 4e30 directly
    // would overflow a float. A vector that counts as zero reports 0 and 1.
    const Case cases[] = {
        {"all zero gives the y axis", Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f, 1.0f},
        {"components below 0.00001 count as zero", Vector3f(0.000005f, 3, 4), Vector3f(0, 0.6f, 0.8f), 0.8f, 4.0f},
        {"only tiny components is zero", Vector3f(0.000009f, -0.000009f, 0.000001f), Vector3f(0, 1, 0), 0.0f, 1.0f},
        {"negative largest keeps its sign", Vector3f(0, -4, 3), Vector3f(0, -0.8f, 0.6f), 0.8f, 4.0f},
        {"x wins a tie with y", Vector3f(-2, 2, 0), Vector3f(-0.70710677f, 0.70710677f, 0), 0.70710677f, 2.0f},
        {"y wins a tie with z", Vector3f(0, 5, -5), Vector3f(0, 0.70710677f, -0.70710677f), 0.70710677f, 5.0f},
        {"huge values do not overflow", Vector3f(3e30f, 4e30f, 0), Vector3f(0.6f, 0.8f, 0), 0.8f, 4e30f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Neither output can be -1 in a valid result, so a missed write is caught.
        float inverseScale = -1.0f;
        float largestMagnitude = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, inverseScale, largestMagnitude);
        EXPECT_TRUE(VectorsNear(result, c.expected));
        EXPECT_NEAR(inverseScale, c.inverseScale, 1e-6f);
        EXPECT_FLOAT_EQ(largestMagnitude, c.largestMagnitude);
    }
}

TEST(NormalizeRobust, InverseLengthFormIsOneOverLength)
{
    float inverseLength = -1.0f;
    EXPECT_TRUE(VectorsNear(NormalizeRobust(Vector3f(0, 3, 4), inverseLength), Vector3f(0, 0.6f, 0.8f)));
    // This equals the two outputs of the other form combined: 0.8 / 4 = 0.2, one over the length
    // 5.
    EXPECT_FLOAT_EQ(inverseLength, 0.2f);

    // The variable still holds 0.2 here, so the zero vector must overwrite it and not leave it
    // alone.
    NormalizeRobust(Vector3f::zero, inverseLength);
    EXPECT_EQ(inverseLength, 0.0f);
}

TEST(ClipRectToRect, IntersectsAndNeverGoesNegative)
{
    struct Case
    {
        const char* name;
        Rectf rect;
        Rectf bounds;
        Rectf expected;
    };
    // Rectangles are x, y, width, height. In the overlap case x runs from 5 to 10 and y from 0 to
    // 5. In the disjoint case the left edge is 20 and the right edge 10, so the width of -10 is
    // raised to 0.
    const Case cases[] = {
        {"disjoint gives an empty rectangle", Rectf(0, 0, 10, 10), Rectf(20, 20, 5, 5), Rectf(20, 20, 0, 0)},
        {"overlap", Rectf(0, 0, 10, 10), Rectf(5, -5, 10, 10), Rectf(5, 0, 5, 5)},
        {"inside stays", Rectf(2, 3, 4, 5), Rectf(0, 0, 10, 10), Rectf(2, 3, 4, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rectf rect = c.rect;
        ClipRectToRect(rect, c.bounds);
        EXPECT_EQ(rect, c.expected);
    }
}
