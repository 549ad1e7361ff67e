/*
 * Checks how velocity candidates are scored against circles and wall segments, and which of them
 * are scored at all. A shared helper offers the query a single candidate and reads back its
 * collision-time penalty, so a test only places an obstacle and compares one number. That number
 * follows 1 / (t / 2 + 0.1), where t is the time to impact in seconds and 2 the default horizon.
 * Other tests count the candidates of the two samplers or feed the debug recorder by hand.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Sampler
{
    dtObstacleAvoidanceQuery query;
    dtObstacleAvoidanceDebugData debug;
    float pos[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float nvel[3] = {0, 0, 0};

    Sampler()
    {
        query.init(8, 8);
        debug.init(1024);
    }

    // Evaluates exactly one candidate: a grid of one at the desired velocity.
    float timePenaltyOf(float vx, float vz)
    {
        dtObstacleAvoidanceParams params;
        params.gridSize = 1;
        // A bias of 1 centres the grid on the desired velocity itself, so the lone candidate is
        // exactly (vx, vz). Reading sample 0 relies on the sampler restarting the debug record, as
        // the wall tests call this more than once.
        params.velBias = 1.0f;
        const float dvel[3] = {vx, 0, vz};
        EXPECT_EQ(query.sampleVelocityGrid(pos, 0.5f, 0.0f, 2.0f, vel, dvel, dvel, nvel, &params, &debug), 1);
        EXPECT_FLOAT_EQ(nvel[0], vx);
        return debug.getSampleCollisionTimePenalty(0);
    }
};
}

TEST(ObstacleAvoidance, DefaultsOfAParameterSet)
{
    const dtObstacleAvoidanceParams params;
    EXPECT_FLOAT_EQ(params.velBias, 0.7f);
    EXPECT_FLOAT_EQ(params.weightSide, 0.8f);
    EXPECT_FLOAT_EQ(params.horizTime, 2.0f);
    EXPECT_EQ(params.gridSize, 0);
    EXPECT_EQ(params.adaptiveDivs, 7);
    EXPECT_EQ(params.adaptiveRings, 3);
    EXPECT_EQ(params.adaptiveDepth, 3);
}

TEST(ObstacleAvoidance, AdaptiveSamplingWithoutObstaclesFindsTheDesiredVelocity)
{
    Sampler s;
    const dtObstacleAvoidanceParams params;
    const float dvel[3] = {1.0f, 0, 0};
    const int n = s.query.sampleVelocityAdaptive(s.pos, 0.5f, 0.0f, 2.0f, s.vel, dvel, dvel, s.nvel, &params, &s.debug);
    EXPECT_GT(n, 0);
    EXPECT_NEAR(s.nvel[0], 1.0f, 0.05f);
    EXPECT_NEAR(s.nvel[2], 0.0f, 0.05f);
    // No candidate beyond the maximum speed is ever scored.
    ASSERT_EQ(s.debug.getSampleCount(), n);
    for (int i = 0; i < n; ++i)
    {
        const float* v = s.debug.getSampleVelocity(i);
        EXPECT_LE(v[0] * v[0] + v[2] * v[2], (2.001f) * (2.001f));
    }
}

TEST(ObstacleAvoidance, PatternSizesAreClamped)
{
    Sampler s;
    dtObstacleAvoidanceParams params;
    // Zero divisions rise to 1 and nine rings drop to 4, so a single pass scores 1 + 1 x 4 = 5
    // candidates.
    params.adaptiveDivs = 0;
    params.adaptiveRings = 9;
    params.adaptiveDepth = 1;
    const float dvel[3] = {0, 0, 0};
    // The centre plus one sample on each of four rings.
    EXPECT_EQ(s.query.sampleVelocityAdaptive(s.pos, 0.5f, 0.0f, 10.0f, s.vel, dvel, dvel, s.nvel, &params, nullptr), 5);
}

TEST(ObstacleAvoidance, OverlappingANeighbourHalvesThePenetrationTime)
{
    Sampler s;
    // Centres 0.5 apart with radii of 0.5 overlap. At the relative speed used below, contact began
    // 3 s ago and ends in 1 s; half of the 3 s gives t = 1.5.
    const float at[3] = {0.5f, 0, 0};
    const float still[3] = {0, 0, 0};
    s.query.addCircle(at, 0.5f, still, still);
    // Relative motion (-0.5, 0): the discs part after 1 s, so t0 = 0.5 x 3 s.
    EXPECT_NEAR(s.timePenaltyOf(-0.25f, 0.0f), 1.0f / (1.5f / 2.0f + 0.1f), 1e-5f);
}

TEST(ObstacleAvoidance, ATouchingWallBlocksOnlyCandidatesOnItsNormalSide)
{
    Sampler s;
    const float a[3] = {-1, 0, 0};
    const float b[3] = {1, 0, 0};
    s.query.addSegment(a, b, 1);
    // Heading for +z or sliding along the wall counts as an impact at t = 0, hence 1 / 0.1 = 10.
    // Heading for -z ignores the wall and gets the full horizon, 1 / (2 / 2 + 0.1).
    EXPECT_NEAR(s.timePenaltyOf(0.0f, 1.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(s.timePenaltyOf(0.5f, 0.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(s.timePenaltyOf(0.0f, -1.0f), 1.0f / 1.1f, 1e-5f);
}

TEST(ObstacleAvoidance, AWallAheadShortensTheTimeToImpact)
{
    Sampler s;
    const float a[3] = {-1, 0, 1};
    const float b[3] = {1, 0, 1};
    s.query.addSegment(a, b, 1);
    // A hit at t = 1 s counts double: the horizon itself.
    EXPECT_NEAR(s.timePenaltyOf(0.0f, 1.0f), 1.0f / 1.1f, 1e-5f);
    // At twice the speed the wall is hit after 0.5 s, which doubles to 1 s.
    EXPECT_NEAR(s.timePenaltyOf(0.0f, 2.0f), 1.0f / (1.0f / 2.0f + 0.1f), 1e-4f);
}

TEST(ObstacleAvoidance, TheGridSamplerSkipsCandidatesBeyondItsSpeedDisc)
{
    Sampler s;
    dtObstacleAvoidanceParams params;
    params.gridSize = 5;
    // Spacing 0.15 around 0.7 x the desired velocity, kept within 1 + 0.075.
    const float still[3] = {0, 0, 0};
    EXPECT_EQ(s.query.sampleVelocityGrid(s.pos, 0.5f, 0.0f, 1.0f, s.vel, still, still, s.nvel, &params, nullptr), 25);
    const float fast[3] = {2, 0, 0};
    // The centre is 1.4, so even the slowest column, 1.4 - 2 x 0.15 = 1.1, lies outside 1.075.
    // With nothing scored the result is the zero velocity.
    EXPECT_EQ(s.query.sampleVelocityGrid(s.pos, 0.5f, 0.0f, 1.0f, s.vel, fast, fast, s.nvel, &params, nullptr), 0);
    EXPECT_FLOAT_EQ(s.nvel[0], 0.0f);
}

TEST(ObstacleAvoidance, NormalisedSamplesSpanZeroToOne)
{
    dtObstacleAvoidanceDebugData debug;
    ASSERT_TRUE(debug.init(4));
    const float v[3] = {0, 0, 0};
    debug.addSample(v, 1, 2.0f, 1, 5, 0, 3);
    debug.addSample(v, 1, 4.0f, 1, 5, 0, 3.0005f);
    debug.addSample(v, 1, 3.0f, 1, 5, 0, 3);
    debug.normalizeSamples();
    EXPECT_FLOAT_EQ(debug.getSamplePenalty(0), 0.0f);
    EXPECT_FLOAT_EQ(debug.getSamplePenalty(1), 1.0f);
    EXPECT_FLOAT_EQ(debug.getSamplePenalty(2), 0.5f);
    // A spread within 0.001 is only shifted.
    EXPECT_NEAR(debug.getSampleCollisionTimePenalty(1), 0.0005f, 1e-5f);
}

TEST(ObstacleAvoidance, TheTargetTermFavoursHeadingForTheSteeringTarget)
{
    Sampler s;
    dtObstacleAvoidanceParams params;
    params.gridSize = 1;
    params.velBias = 1.0f;
    params.weightTarget = 1.0f;
    // The total penalty is compared below, so the impact and desired-velocity terms are weighted
    // to nothing.
    params.weightToi = 0.0f;
    params.weightDesVel = 0.0f;
    const float dvel[3] = {1, 0, 0};
    const float target[3] = {10, 0, 0};
    s.query.sampleVelocityGrid(s.pos, 0.5f, 0.0f, 2.0f, s.vel, dvel, target, s.nvel, &params, &s.debug);
    // h = 10, u = 8: (2 x 2 + 8 x 2) / (10 x 2) = 1.
    EXPECT_NEAR(s.debug.getSamplePenalty(0), 1.0f, 1e-5f);
}
