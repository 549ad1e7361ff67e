/*
 * Checks the geometry and colours that BuildLineStrip produces, without a renderer or device.
 * Build supplies the output storage and bounds, and the tests read back the vertex pairs: point i
 * owns vertices 2i and 2i + 1. The colour helpers LerpColorBytes and EvaluateGradient are also
 * called directly, so their rounding can be checked apart from the strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Filters/Misc/LineBuilder.h"
#include "tests/Runtime/Filters/Misc/StripTestSupport.h"

namespace
{
// Builds the strip of the points with the parameters' widths, colours and
// gradient, into its own vertices and bounds.
std::vector<LineStripVertex> Build(LineParameters parameters, const std::vector<Vector3f>& points,
                                   MinMaxAABB* bounds = nullptr)
{
    // BuildLineStrip writes through a bare pointer, so room for two vertices per point must exist
    // beforehand.
    std::vector<LineStripVertex> vertices(2 * points.size());
    MinMaxAABB ownBounds;
    // The parameters are a copy, so these pointers to local storage never reach the caller's
    // object.
    parameters.output = vertices.data();
    parameters.bounds = bounds != nullptr ? bounds : &ownBounds;
    BuildLineStrip(parameters, points.data(), static_cast<int>(points.size()));
    return vertices;
}

// Half the distance between a point's two vertices, whichever way the line runs. For (-1, 0.5, 5)
// and (-1, -0.5, 5) the distance is 1 and the result 0.5.
float HalfWidthAt(const std::vector<LineStripVertex>& strip, int point)
{
    const Vector3f across = strip[2 * point + 1].position - strip[2 * point].position;
    return std::sqrt(SqrMagnitude(across)) * 0.5f;
}

// The default width of 1 puts half a unit on each side. For a line running towards +x the first
// vertex of each pair lies at +y with uv.y 1, the second at -y with uv.y 0, while uv.x goes from 0
// to 1 along the line.
TEST(LineBuilder, EachPointGivesTwoVerticesAcrossTheLineAtItsDepth)
{
    LineParameters parameters;
    parameters.m_StartColor = parameters.m_EndColor = ColorRGBA32(9, 8, 7, 6);
    const std::vector<LineStripVertex> strip = Build(parameters, {Vector3f(-1, 0, 5), Vector3f(1, 0, 5)});
    ExpectNearVector(strip[0].position, Vector3f(-1, 0.5f, 5));
    ExpectNearVector(strip[1].position, Vector3f(-1, -0.5f, 5));
    ExpectNearVector(strip[2].position, Vector3f(1, 0.5f, 5));
    ExpectNearVector(strip[3].position, Vector3f(1, -0.5f, 5));
    EXPECT_EQ(strip[0].uv.x, 0.0f);
    EXPECT_EQ(strip[0].uv.y, 1.0f);
    EXPECT_EQ(strip[1].uv.y, 0.0f);
    EXPECT_EQ(strip[3].uv.x, 1.0f);
    EXPECT_EQ(strip[2].color, ColorRGBA32(9, 8, 7, 6));
}

TEST(LineBuilder, WidthsChangeEvenlyAndDegenerateLinesHaveNoWidth)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> points;
        float startWidth;
        float endWidth;
        std::vector<float> halfWidths;
    };
    // In the first case the middle point lies halfway between widths 2 and 0, so its width is 1
    // and its half width 0.5. Coincident points give no direction to widen across, so both
    // vertices fall on the point.
    const Case cases[] = {
        {"from 2 to 0", {Vector3f(-1, 0, 5), Vector3f(0, 0, 5), Vector3f(1, 0, 5)}, 2.0f, 0.0f, {1.0f, 0.5f, 0.0f}},
        {"coincident points", {Vector3f(1, 1, 5), Vector3f(1, 1, 5)}, 1.0f, 1.0f, {0.0f, 0.0f}},
        // Seen end-on from the origin: nothing sideways to widen towards.
        {"along the view axis", {Vector3f(0, 0, 5), Vector3f(0, 0, 10)}, 1.0f, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        LineParameters parameters;
        parameters.startWidth = c.startWidth;
        parameters.endWidth = c.endWidth;
        const std::vector<LineStripVertex> strip = Build(parameters, c.points);
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_NEAR(HalfWidthAt(strip, static_cast<int>(i)), c.halfWidths[i], 1e-5f) << c.name << " point " << i;
    }
}

TEST(LineBuilder, PointsAreTransformedButTheBoundsHoldTheUntransformedPoints)
{
    LineParameters parameters;
    parameters.matrix.SetTranslate(Vector3f(10, 20, 30));
    MinMaxAABB bounds;
    const std::vector<LineStripVertex> strip =
        Build(parameters, {Vector3f(-1, 0, 5), Vector3f(1, 2, 6)}, &bounds);
    // Depths 5 and 6 are moved by 30. Vertex 3 is the second one of the second point.
    EXPECT_NEAR(strip[0].position.z, 35.0f, 1e-5f);
    EXPECT_NEAR(strip[3].position.z, 36.0f, 1e-5f);
    ExpectNearVector(bounds.m_Min, Vector3f(-1, 0, 5));
    ExpectNearVector(bounds.m_Max, Vector3f(1, 2, 6));
}

TEST(LineBuilder, TwoColoursBlendAsFloatsAndRoundToBytes)
{
    LineParameters parameters;
    parameters.m_StartColor = ColorRGBA32(0, 255, 100, 255);
    parameters.m_EndColor = ColorRGBA32(255, 0, 200, 0);
    const std::vector<LineStripVertex> strip =
        Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    EXPECT_EQ(strip[0].color, parameters.m_StartColor);
    // The middle of three points blends at one half: 0 and 255 give 127.5, which rounds up to 128,
    // and 100 and 200 give 150.
    EXPECT_EQ(strip[2].color, ColorRGBA32(128, 128, 150, 128));
    EXPECT_EQ(strip[5].color, parameters.m_EndColor);
}

TEST(LineBuilder, ByteBlendsFloorTowardsTheFirstColour)
{
    const ColorRGBA32 dark(0, 255, 10, 200);
    const ColorRGBA32 light(255, 0, 10, 100);
    EXPECT_EQ(LerpColorBytes(dark, light, 0), dark);
    // The weight counts in 256ths, so 128 is one half; 127.5 drops to 127 whether the channel
    // rises or falls.
    EXPECT_EQ(LerpColorBytes(dark, light, 128), ColorRGBA32(127, 127, 10, 150));
    // The largest weight is 255/256 and doesn't quite reach the second colour: 255 * 255 / 256 is
    // just over 254 and is cut to 254.
    EXPECT_EQ(LerpColorBytes(dark, light, 255), ColorRGBA32(254, 0, 10, 100));
}

TEST(LineBuilder, TheGradientSpreadsItsFiveKeysOverTheStrip)
{
    const ColorRGBA32 keys[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(64, 0, 0, 0), ColorRGBA32(128, 0, 0, 0),
                                 ColorRGBA32(192, 0, 0, 0), ColorRGBA32(255, 255, 255, 0)};
    EXPECT_EQ(EvaluateGradient(keys, 0), keys[0]);
    EXPECT_EQ(EvaluateGradient(keys, 0x10000), keys[1]);
    // The position is 16.16 fixed point with one key per whole unit. 0x28000 is 2.5, halfway
    // between keys 2 and 3: (128 + 192) / 2 = 160.
    EXPECT_EQ(EvaluateGradient(keys, 0x28000), ColorRGBA32(160, 0, 0, 0));

    // The tail is the fourth key blended 255/256 towards the fifth.
    LineParameters parameters;
    // With a gradient set, the vertex colours come from its keys and not from the start and end
    // colours.
    parameters.gradient = keys;
    const std::vector<LineStripVertex> strip = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    EXPECT_EQ(strip[0].color, keys[0]);
    // Red is 192 + 63 * 255 / 256 = 254.75, cut to 254; green and blue are 255 * 255 / 256, also
    // cut to 254.
    EXPECT_EQ(strip[3].color, ColorRGBA32(254, 254, 254, 0));
}
} // namespace
