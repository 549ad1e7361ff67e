/*
 * Checks which buffers a camera clear touches and which part of the target it covers. The fixture
 * installs a recording device as the global one, ClearRect runs against it, and the tests read
 * back the mask, values and scissor state noted with every Clear call. An empty scissor list
 * stands for a disabled scissor, both in the records and in the device's present state.
 */
#include "Runtime/Camera/ClearRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Records each clear with the scissor rectangle in force at the time.
class ClearRecordingDevice final : public RecordingGfxDevice
{
public:
    void Clear(std::uint32_t mask, const float* color, float depth, int stencil) override
    {
        // The colour arrives as a pointer to four floats, so the values are copied rather than the
        // pointer kept. The scissor is copied too, since it may change after this call.
        clears.push_back(Cleared{mask, {color[0], color[1], color[2], color[3]}, depth, stencil, scissor});
    }
    void SetScissorRect(int x, int y, int width, int height) override { scissor = {x, y, width, height}; }
    void DisableScissor() override { scissor.clear(); }

    struct Cleared
    {
        std::uint32_t mask;
        std::vector<float> color;
        float depth;
        int stencil;
        std::vector<int> scissor;
    };
    std::vector<Cleared> clears;
    std::vector<int> scissor;
};

class ClearRectTest : public ::testing::Test
{
protected:
    ClearRectTest() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(&device); }
    // The previous device goes back while the recording one still exists, because members are
    // destroyed after this body. The global pointer is thus not left aimed at a dead object.
    ~ClearRectTest() override { SetGfxDevice(m_Previous); }

    ClearRecordingDevice device;

private:
    GfxDevice* m_Previous;
};
} // namespace

TEST_F(ClearRectTest, ClearFlagsChooseTheBuffers)
{
    constexpr std::uint32_t kDepthStencil = kGfxClearDepth | kGfxClearStencil;
    struct Case
    {
        int flags;
        bool skyboxWillDraw;
        std::vector<std::uint32_t> masks;
    };
    // Flag 1 drops the colour buffer when a skybox will paint over it and clears everything
    // otherwise. Flag 2 clears colour regardless of the skybox, 3 leaves colour alone, and 4 makes
    // no Clear call at all, which is why its list is empty rather than holding a zero mask.
    const Case cases[] = {
        {1, true, {kDepthStencil}}, {1, false, {kGfxClearAll}}, {2, true, {kGfxClearAll}},
        {3, false, {kDepthStencil}}, {4, false, {}},
    };
    for (const Case& c : cases)
    {
        device.clears.clear();
        ClearRect(c.flags, Rectf(0, 0, 10, 10), ColorRGBAf(0, 0, 0, 1), c.skyboxWillDraw, 1.0f, 0);
        std::vector<std::uint32_t> masks;
        for (const auto& cleared : device.clears)
            masks.push_back(cleared.mask);
        EXPECT_EQ(masks, c.masks) << "flags " << c.flags << " skybox " << c.skyboxWillDraw;
    }
}

TEST_F(ClearRectTest, OnlyTheSnappedRectangleIsClearedThenTheScissorIsOff)
{
    ClearRect(2, Rectf(49.6f, 0.2f, 50.4f, 99.7f), ColorRGBAf(0.25f, 0.5f, 0.75f, 1), false, 1.0f, 3);
    ASSERT_EQ(device.clears.size(), 1u);
    const auto& cleared = device.clears[0];
    // Snapping turns 49.6 into 50, 0.2 into 0, 50.4 into 50 and 99.7 into 100.
    EXPECT_EQ(cleared.scissor, (std::vector<int>{50, 0, 50, 100}));
    EXPECT_EQ(cleared.color, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(cleared.depth, 1.0f);
    EXPECT_EQ(cleared.stencil, 3);
    EXPECT_TRUE(device.scissor.empty());
}
