/*
 * Fixes the generator's exact output for seed 1, so that a change to seeding, stepping or float
 * scaling is noticed, and checks that reseeding replays the sequence.
 */
#include <gtest/gtest.h>

#include "Runtime/Utilities/XorShiftRandom.h"

TEST(XorShiftRandomTest, SeedOneGivesTheKnownStateAndSequence)
{
    XorShiftRandom random(1);
    const std::uint32_t* state = random.GetState();
    EXPECT_EQ(state[0], 1u);
    // Each state word is the one before times 1812433253 plus 1, modulo 2^32, starting from the
    // seed.
    EXPECT_EQ(state[1], 1812433254u);
    EXPECT_EQ(state[2], 1900727103u);
    EXPECT_EQ(state[3], 3690981084u);
    EXPECT_EQ(random.NextUInt32(), 3690984874u);
    EXPECT_EQ(random.NextUInt32(), 2346916618u);
    EXPECT_EQ(random.NextUInt32(), 2899782266u);
}

TEST(XorShiftRandomTest, FloatsStayBetweenTheirBoundsAndReplayAfterReseeding)
{
    XorShiftRandom random(1);
    // The first draw's low 23 bits are 8385962, about 0.99968 of their range. That fraction
    // weights the first bound, hence a result close to -1.
    EXPECT_NEAR(random.FloatBetween(-1, 1), -0.99937f, 1e-5f);
    random.SetSeed(1);
    EXPECT_NEAR(random.RandomInBox(Vector3f(1, 0, 2)).x, -0.99937f, 1e-5f);
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f v = random.RandomInBox(Vector3f(1, 0, 2));
        EXPECT_LE(std::abs(v.x), 1.0f);
        // A zero extent must give exactly zero, not merely something small.
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_LE(std::abs(v.z), 2.0f);
    }
}
