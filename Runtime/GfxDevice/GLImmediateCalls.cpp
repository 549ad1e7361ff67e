/*
 * Turns raw GL mode numbers and a pair of clear switches into the engine's own primitive kinds and
 * clear flags, then hands the work to the current device, which must already be installed.
 */
#include "Runtime/GfxDevice/GLImmediateCalls.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
enum GLMode
{
    kGLLines = 1,
    kGLTriangles = 4,
    kGLTriangleStrip = 5,
    kGLQuads = 7
};

constexpr int kNoPrimitive = -1;

int PrimitiveForMode(int mode)
{
    switch (mode)
    {
    case kGLTriangles: return kPrimitiveTriangles;
    case kGLTriangleStrip: return kPrimitiveTriangleStripDeprecated;
    case kGLQuads: return kPrimitiveQuads;
    case kGLLines: return kPrimitiveLines;
    default: return kNoPrimitive;
    }
}
} // namespace

bool GLBegin(int mode)
{
    const int primitive = PrimitiveForMode(mode);
    // Checked before the device is fetched, so an unknown mode such as 2 leaves it untouched.
    if (primitive == kNoPrimitive)
        return false;
    GetGfxDevice().ImmediateBegin(primitive);
    return true;
}

void GLClear(bool clearDepth, bool clearColor, const float color[4])
{
    std::uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    GetGfxDevice().Clear(flags, color, 1.0f, 0);
}
