/*
 * Checks the reverb preset table against its index order, a few of its values and the null result
 * for indices that have no stored preset.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/ReverbPresets.h"

TEST(ReverbPresets, EveryEnvironmentSitsAtItsIndex)
{
    for (int preset = 0; preset < kReverbPresetCount; ++preset)
    {
        const audiokit::ReverbProperties* properties = GetReverbPreset(preset);
        ASSERT_NE(properties, nullptr);
        // Environments run one behind the index: preset 0 holds -1 and preset 1 holds 0, so a row
        // inserted or moved fails here.
        EXPECT_EQ(properties->environment, preset - 1);
        EXPECT_EQ(properties->roomLF, 0);
        EXPECT_FLOAT_EQ(properties->hfReference, 5000.0f);
    }
}

TEST(ReverbPresets, OffMatchesTheKitsDefaultAndOutsideIndicesAreTheUsers)
{
    const audiokit::ReverbProperties kitDefault;
    const audiokit::ReverbProperties& off = *GetReverbPreset(kReverbPresetOff);
    EXPECT_EQ(off.room, kitDefault.room);
    EXPECT_EQ(off.flags, kitDefault.flags);
    EXPECT_EQ(GetReverbPreset(1)->room, -1000);
    EXPECT_FLOAT_EQ(GetReverbPreset(23)->modulationDepth, 0.348f);
    // Callers must handle null, both below the table and for the user preset.
    EXPECT_EQ(GetReverbPreset(-1), nullptr);
    EXPECT_EQ(GetReverbPreset(kReverbPresetUser), nullptr);
}
