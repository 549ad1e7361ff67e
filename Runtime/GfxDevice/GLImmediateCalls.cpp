#include "Runtime/GfxDevice/GLImmediateCalls.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum GLMode
{
    kGLLines = 1,
    kGLTriangles = 4,
    kGLTriangleStrip = 5,
    kGLQuads = 7
};

int PrimitiveForMode(int mode)
{
    switch (mode)
    {
    case kGLTriangles: return kPrimitiveTriangles;
    case kGLTriangleStrip: return kPrimitiveTriangleStripDeprecated;
    case kGLQuads: return kPrimitiveQuads;
    case kGLLines: return kPrimitiveLines;
    default:
        LogConsoleMessage("Invalid mode for GL.Begin", 0, __FILE__, __LINE__, kLogError);
        return kPrimitiveTriangles;
    }
}
} // namespace

void GLBegin(int mode)
{
    GetGfxDevice().ImmediateBegin(PrimitiveForMode(mode));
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
