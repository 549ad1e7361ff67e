#pragma once

#include <algorithm>
#include <iterator>

#include "Runtime/GfxDevice/DeviceStateCache.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The render state objects a GL ES device has made and the GL state it last
// sent, so that unchanged state costs no GL call. Ints are -1 and offsets
// -1000 while "not known".
struct GLRenderStateShadow
{
    // Forgets everything sent: the GL values and the state objects last set,
    // so setting the same object again sends it (someone else touched GL).
    void Forget()
    {
        colorMask = blendEnabled = alphaFunc = depthFunc = depthWrite = cullMode = scissorEnabled = -1;
        std::fill(std::begin(blendFactors), std::end(blendFactors), -1);
        alphaRef = -1.0f;
        offsetFactor = offsetUnits = -1000.0f;
        lastBlend = nullptr;
        lastAlphaRef = -1.0f;
        lastDepth = nullptr;
        lastStencil = nullptr;
        lastStencilRef = -1;
        lastRaster = nullptr;
    }

    // Records the blend state a device is asked to set. False when nothing is
    // to be sent: the same state and reference as last time, or no state.
    bool ChangeBlend(const BlendStateObject* state, float alphaReference)
    {
        if (state == lastBlend && alphaReference == lastAlphaRef)
            return false;
        lastBlend = state;
        lastAlphaRef = alphaReference;
        return state != nullptr;
    }
    // The same for a stencil state and its reference value.
    bool ChangeStencil(const StencilStateObject* state, int stencilReference)
    {
        if (state == lastStencil && stencilReference == lastStencilRef)
            return false;
        lastStencil = state;
        lastStencilRef = stencilReference;
        return state != nullptr;
    }

    BlendStateCache blendStates;
    DepthStateCache depthStates;
    StencilStateCache stencilStates;
    RasterStateCache rasterStates;
    const BlendStateObject* lastBlend = nullptr;
    float lastAlphaRef = -1.0f;
    const DepthStateObject* lastDepth = nullptr;
    const StencilStateObject* lastStencil = nullptr;
    int lastStencilRef = -1;
    const RasterStateObject* lastRaster = nullptr;

    int colorMask = -1;
    int blendEnabled = -1;
    int blendFactors[4] = {-1, -1, -1, -1};
    int alphaFunc = -1;
    float alphaRef = -1.0f;
    int depthFunc = -1;
    int depthWrite = -1;
    int cullMode = -1;
    float offsetFactor = -1000.0f;
    float offsetUnits = -1000.0f;
    int scissorEnabled = -1;
    bool globalFlip = false;
    bool objectFlip = false;
    int viewport[4] = {};
    int scissor[4] = {};
};
