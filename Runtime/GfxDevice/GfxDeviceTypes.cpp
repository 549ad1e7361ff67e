/*
 * Gives the render-state descriptions their defaults by clearing them and then setting chosen
 * fields.
 */
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>

// Adding source times one to destination times zero makes the new colour simply replace the old.
BlendDescription::BlendDescription()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    srcBlend = kBlendOne;
    dstBlend = kBlendZero;
    srcBlendAlpha = kBlendOne;
    dstBlendAlpha = kBlendZero;
    blendOp = kBlendOpAdd;
    blendOpAlpha = kBlendOpAdd;
    renderTargetWriteMask = 15;
    alphaTest = kFuncDisabled;
}

DepthDescription::DepthDescription()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    depthWrite = 1;
    depthFunc = kFuncLess;
}

// The operations stay zero, which is kStencilOpKeep.
StencilDescription::StencilDescription()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    readMask = 255;
    writeMask = 255;
    stencilFuncFront = kFuncAlways;
    stencilFuncBack = kFuncAlways;
}

// Zero means kCullOff and no depth bias.
RasterDescription::RasterDescription()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}
