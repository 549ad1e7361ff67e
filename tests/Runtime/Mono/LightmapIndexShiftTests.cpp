/*
 * Checks that ShiftLoadedLightmapIndices passes a shift of 3 to the Terrain script, skips the
 * other behaviour, and calls nothing for a shift of 0.
 */
#include "Runtime/Misc/LightmapIndexShift.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

namespace
{
TEST_F(MonoBehaviourTest, AnAdditiveLoadTellsOnlyItsTerrainScriptsHowFarTheLightmapsMoved)
{
    MonoBehaviour* terrain = Add("Terrain");
    MonoBehaviour* other = Add("NotTerrain");
    Calls();
    ShiftLoadedLightmapIndices({terrain, other}, 3);
    EXPECT_EQ(Calls(), "shift 3;");
    ShiftLoadedLightmapIndices({terrain}, 0);
    EXPECT_EQ(Calls(), "") << "nothing moved";
}
} // namespace
