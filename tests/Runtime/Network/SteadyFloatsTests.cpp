#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Network/SteadyFloats.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDelta = 0.0001f;

// A value and the previous one it is told against.
struct Pair {
    const char* name;
    float value;
    float previous;
};

// Every form against the packer's rule applied float by float, with the
// previous floats stored at an odd address as a state buffer may hold them.
TEST(SteadyFloats, EveryFormFollowsTheScalarRule)
{
    const Pair pairs[] = {
        {"equal", 1.5f, 1.5f},
        {"just under the delta", 1.0f + 0.00009f, 1.0f},
        {"exactly the delta", kDelta, 0.0f},
        {"over the delta, below", -1.0f, -0.9f},
        {"zeros of opposite signs", -0.0f, 0.0f},
        {"value not a number", kNaN, 1.0f},
        {"previous not a number", 1.0f, kNaN},
        {"both infinite", kInfinity, kInfinity},
        {"infinite against finite", -kInfinity, 3.0f},
        {"denormals", std::numeric_limits<float>::denorm_min(), 0.0f},
        {"large", 3.0e38f, -3.0e38f},
    };
    for (const Pair& odd : pairs) {
        // The odd pair sits in each lane in turn, the other lanes steady.
        for (int lane = 0; lane < 4; ++lane) {
            float values[4] = {2.0f, -2.0f, 0.25f, 8.0f};
            float previous[4] = {2.0f, -2.0f, 0.25f, 8.0f};
            values[lane] = odd.value;
            previous[lane] = odd.previous;
            std::vector<std::uint8_t> bytes(1 + sizeof previous);
            std::memcpy(bytes.data() + 1, previous, sizeof previous);
            const std::uint8_t* stored = bytes.data() + 1;
            bool expected = true;
            for (int i = 0; i < 4; ++i)
                expected = expected && std::fabs(values[i] - previous[i]) < kDelta;
            const unsigned unsteady = expected ? 0u : 1u << lane;

            const Quaternionf rotation(values[0], values[1], values[2], values[3]);
            EXPECT_EQ(UnsteadyFloatsPortable(rotation, stored, kDelta), unsteady) << odd.name << " lane " << lane;
            EXPECT_EQ(UnsteadyFloats(rotation, stored, kDelta), unsteady) << odd.name << " lane " << lane;
            // As a run, with a fifth float past the four-wide compare: the
            // unsteady floats are taken, the others kept.
            const float runValues[5] = {values[0], values[1], values[2], values[3], odd.value};
            float kept[5] = {previous[0], previous[1], previous[2], previous[3], odd.previous};
            const float runDeltas[5] = {kDelta, kDelta, kDelta, kDelta, kDelta};
            EXPECT_EQ(TakeUnsteadyFloats(runValues, kept, runDeltas), unsteady | (unsteady != 0 ? 16u : 0u))
                << odd.name << " lane " << lane;
            const float expectedKept[5] = {previous[0], previous[1], previous[2], previous[3], odd.previous};
            for (int i = 0; i < 5; ++i) {
                const float taken = unsteady != 0 && (i == lane || i == 4) ? runValues[i] : expectedKept[i];
                EXPECT_EQ(std::memcmp(&kept[i], &taken, sizeof taken), 0) << odd.name << " lane " << lane << " float " << i;
            }
            if (lane == 3)
                continue;
            const Vector3f position(values[0], values[1], values[2]);
            EXPECT_EQ(UnsteadyFloatsPortable(position, stored, kDelta), unsteady) << odd.name << " lane " << lane;
            EXPECT_EQ(UnsteadyFloats(position, stored, kDelta), unsteady) << odd.name << " lane " << lane;
        }
    }
}

// A transform's ten floats (position, rotation, scale) told, and taken, in
// one pass: an odd pair at each place in turn, against the scalar rule with
// that place's delta. A gap between the two deltas shows a float tested with the
// other's, a steady shifted lane a float left out or read from elsewhere.
TEST(SteadyFloats, TheTenFloatsOfATransformFollowTheScalarRule)
{
    constexpr float kPositionDelta = 0.00001f;
    constexpr float kRotationDelta = 0.0001f;
    const Pair pairs[] = {
        {"equal", 0.5f, 0.5f},
        {"between the deltas", 0.00005f, 0.0f},
        {"over both deltas", 1.0f, 0.0f},
        {"zeros of opposite signs", -0.0f, 0.0f},
        {"value not a number", kNaN, 0.0f},
        {"both infinite", kInfinity, kInfinity},
    };
    for (const Pair& odd : pairs) {
        for (int place = 0; place < 10; ++place) {
            float values[10] = {1, 2, 3, 0.5f, -0.5f, 0.5f, -0.5f, 4, 5, 6};
            float previous[10];
            std::memcpy(previous, values, sizeof values);
            values[place] = odd.value;
            previous[place] = odd.previous;
            std::vector<std::uint8_t> bytes(1 + sizeof previous);
            std::memcpy(bytes.data() + 1, previous, sizeof previous);
            const std::uint8_t* stored = bytes.data() + 1;
            const bool rotation = place >= 3 && place < 7;
            const bool expected =
                std::fabs(odd.value - odd.previous) < (rotation ? kRotationDelta : kPositionDelta);

            const Vector3f p(values[0], values[1], values[2]);
            const Quaternionf q(values[3], values[4], values[5], values[6]);
            const Vector3f s(values[7], values[8], values[9]);
            EXPECT_EQ(IsSteadyPortable(p, q, s, stored, kPositionDelta, kRotationDelta), expected)
                << odd.name << " at " << place;
#if defined(__SSE2__)
            EXPECT_EQ(IsSteadySSE2(p, q, s, stored, kPositionDelta, kRotationDelta), expected)
                << odd.name << " at " << place;
#endif
            EXPECT_EQ(IsSteady(p, q, s, stored, kPositionDelta, kRotationDelta), expected)
                << odd.name << " at " << place;

            // Taken in place: the moved float replaces the one kept, and
            // nothing past the 40 bytes is touched.
            std::vector<std::uint8_t> state(bytes);
            state.push_back(0xAB);
            float current[10];
            const unsigned moved = TakeUnsteadyTransformFloats(p, q, s, state.data() + 1, kPositionDelta,
                                                               kRotationDelta, current);
            EXPECT_EQ(moved, expected ? 0u : 1u << place) << odd.name << " at " << place;
            EXPECT_EQ(std::memcmp(current, values, sizeof values), 0) << odd.name << " at " << place;
            float taken[10];
            std::memcpy(taken, previous, sizeof previous);
            if (!expected)
                taken[place] = values[place];
            EXPECT_EQ(std::memcmp(state.data() + 1, taken, sizeof taken), 0) << odd.name << " at " << place;
            EXPECT_EQ(state.back(), 0xAB) << odd.name << " at " << place;
        }
    }
}

}  // namespace
