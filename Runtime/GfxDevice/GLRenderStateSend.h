#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GLRenderStateShadow.h"
#include "Runtime/GfxDevice/GLSharedEnums.h"

// Sending render state the way both GL ES devices do: the same decisions
// about what changed, sent through the calling device's own entry-point table
// (the `GL` template argument), so a device never reaches the other
// version's GL.
namespace GLRenderStateSend
{
using namespace GLSharedEnums;

inline void SetCap(auto& gl, unsigned cap, bool on)
{
    if (on)
        gl.Enable(cap);
    else
        gl.Disable(cap);
}
} // namespace GLRenderStateSend

// Turns a GL capability on or off unless `cache` (1 on, 0 off, -1 not known)
// says it already is.
template <class GL> void SendCapCached(GL& gl, int& cache, unsigned cap, bool on)
{
    if (cache == static_cast<int>(on))
        return;
    GLRenderStateSend::SetCap(gl, cap, on);
    cache = on ? 1 : 0;
}

// Sends a colour write mask (8 red, 4 green, 2 blue, 1 alpha) unless it is
// the one last sent.
template <class GL> void SendColorMask(GL& gl, GLRenderStateShadow& shadow, int mask)
{
    if (mask == shadow.colorMask)
        return;
    gl.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    shadow.colorMask = mask;
}

// Turns blending on or off unless it already is.
template <class GL> void SendBlending(GL& gl, GLRenderStateShadow& shadow, bool on)
{
    SendCapCached(gl, shadow.blendEnabled, GLRenderStateSend::kBlend, on);
}

// Clears the asked buffers; colour only when `colorWritable`, opening the
// colour mask first (which makes the next blend state go out in full).
// sendClearColor sets the clear colour, as late as the device needs it.
template <class GL, class SendClearColor>
void SendClear(GL& gl, GLRenderStateShadow& shadow, std::uint32_t clearFlags, bool colorWritable, float depth,
               int stencil, SendClearColor sendClearColor)
{
    using namespace GLRenderStateSend;
    unsigned bits = 0;
    if ((clearFlags & kGfxClearColor) != 0 && colorWritable)
    {
        if (shadow.colorMask != 15)
        {
            gl.ColorMask(1, 1, 1, 1);
            shadow.colorMask = 15;
            shadow.lastBlend = nullptr;
        }
        sendClearColor();
        bits |= kColorBufferBit;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        gl.DepthMask(1);
        shadow.depthWrite = 1;
        shadow.lastDepth = nullptr;
        gl.ClearDepthf(depth);
        bits |= kDepthBufferBit;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        gl.ClearStencil(stencil);
        bits |= kStencilBufferBit;
    }
    gl.Clear(bits);
}

// Sends the culling and depth offset of a raster state that differ from the
// last sent.
template <class GL> void SendRasterState(GL& gl, GLRenderStateShadow& shadow, const RasterStateObject* state)
{
    using namespace GLRenderStateSend;
    shadow.lastRaster = state;
    if (state == nullptr)
        return;
    const RasterDescription& d = state->description;
    if (d.cullMode != shadow.cullMode)
    {
        if (d.cullMode == kCullOff)
            gl.Disable(kCullFace);
        else
        {
            gl.CullFace(d.cullMode == kCullFront ? kFront : kBack);
            gl.Enable(kCullFace);
        }
        shadow.cullMode = d.cullMode;
    }
    if (d.slopeScaledDepthBias != shadow.offsetFactor || d.depthBias != shadow.offsetUnits)
    {
        gl.PolygonOffset(d.slopeScaledDepthBias, d.depthBias);
        SetCap(gl, kPolygonOffsetFill, d.slopeScaledDepthBias != 0.0f || d.depthBias != 0.0f);
        shadow.offsetFactor = d.slopeScaledDepthBias;
        shadow.offsetUnits = d.depthBias;
    }
}

// Sends what of a depth state differs from the last sent. testOf gives the
// state's depth test as the device keeps it (offTest when the test is off),
// compareOf the GL compare function of a test that is on.
template <class GL, class TestOf, class CompareOf>
void SendDepthState(GL& gl, GLRenderStateShadow& shadow, const DepthStateObject* state, int offTest, TestOf testOf,
                    CompareOf compareOf)
{
    using namespace GLRenderStateSend;
    if (state == shadow.lastDepth)
        return;
    shadow.lastDepth = state;
    if (state == nullptr)
        return;
    const int test = testOf(*state);
    if (test != shadow.depthFunc)
    {
        if (test == offTest)
            gl.Disable(kDepthTest);
        else
        {
            gl.DepthFunc(compareOf(test));
            gl.Enable(kDepthTest);
        }
        shadow.depthFunc = test;
    }
    const int write = state->description.depthWrite != 0 ? 1 : 0;
    if (write != shadow.depthWrite)
    {
        gl.DepthMask(write != 0);
        shadow.depthWrite = write;
    }
}

// Sends the viewport and keeps it for GetViewport.
template <class GL> void SendViewport(GL& gl, GLRenderStateShadow& shadow, int x, int y, int width, int height)
{
    shadow.viewport[0] = x;
    shadow.viewport[1] = y;
    shadow.viewport[2] = width;
    shadow.viewport[3] = height;
    gl.Viewport(x, y, width, height);
}

// Turns the scissor test on or off unless it already is.
template <class GL> void SendScissorTest(GL& gl, GLRenderStateShadow& shadow, bool on)
{
    SendCapCached(gl, shadow.scissorEnabled, GLRenderStateSend::kScissorTest, on);
}

// Scissors to the rectangle (turning the test on) and keeps it for
// GetScissorRect.
template <class GL> void SendScissorRect(GL& gl, GLRenderStateShadow& shadow, int x, int y, int width, int height)
{
    SendScissorTest(gl, shadow, true);
    shadow.scissor[0] = x;
    shadow.scissor[1] = y;
    shadow.scissor[2] = width;
    shadow.scissor[3] = height;
    gl.Scissor(x, y, width, height);
}
