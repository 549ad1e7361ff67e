// What each device reports about itself once made.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"

class DeviceCapsTest : public EnginePixelTest
{
};
INSTANTIATE_ON_BOTH_GL_DEVICES(DeviceCapsTest);

TEST_P(DeviceCapsTest, GraphicsMemoryIsEstimatedFromPhysicalMemory)
{
    // The expected value is worked out from the memory of the machine running the test, so no
    // fixed amount is assumed.
    EXPECT_EQ(GetGraphicsCaps().videoMemoryMB, EstimateGraphicsMemoryMB(GetPhysicalMemoryMB()));
}
