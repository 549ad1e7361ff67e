/*
 * Clears part of the current target by limiting the device's clear with a scissor rectangle,
 * snapped and flipped just like a viewport so that both cover the same pixels.
 */
#include "Runtime/Camera/ClearRect.h"

#include <cstdint>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/FrameStats.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// Colour is left alone when a skybox will cover it. A flag value not named here clears everything.
std::uint32_t ClearMask(int clearFlags, bool skyboxWillDraw)
{
    constexpr std::uint32_t kDepthAndStencil = kGfxClearDepth | kGfxClearStencil;
    if (clearFlags == Camera::kClearDepthOnly)
        return kDepthAndStencil;
    if (clearFlags == Camera::kClearSkybox && skyboxWillDraw)
        return kDepthAndStencil;
    return kGfxClearAll;
}
} // namespace

void ClearRect(int clearFlags, const Rectf& rect, const ColorRGBAf& color, bool skyboxWillDraw, float depth,
               int stencil)
{
    if (clearFlags == Camera::kClearNothing)
        return;
    GfxDevice& device = GetGfxDevice();
    int scissor[4];
    SnapRectToViewport(rect, scissor);
    FlipViewportForScreen(device, scissor);
    device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
    const float colorValues[4] = {color.r, color.g, color.b, color.a};
    const std::int64_t start = GetDrawTimerTicks();
    device.Clear(ClearMask(clearFlags, skyboxWillDraw), colorValues, depth, stencil);
    // Added to the running total, so several clears are summed.
    device.GetFrameStats().drawCalls.clearTicks += GetDrawTimerTicks() - start;
    // Left on, the scissor would cut off later draws outside the rectangle.
    device.DisableScissor();
}
