/*
 * Decides whether a device can carry out a blend description, refusing at the first capability
 * that is needed but absent.
 */
#include "External/glazier/Library/BlendSupport.h"

#include "Runtime/GfxDevice/DeviceCaps.h"

namespace Glazier
{
bool IsBlendSupported(const BlendDescription& blend, const DeviceCaps& caps)
{
    const bool colorFactorInPlace = blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
                                    blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor;
    if (colorFactorInPlace && !caps.hasBlendSrcDstColor)
        return false;
    // Any difference between the alpha and colour halves counts: equal factors with Add for colour
    // and another operation for alpha already need separate alpha.
    const bool separateAlpha = blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
                               blend.blendOpAlpha != blend.blendOp;
    if (separateAlpha && !caps.hasSeparateAlphaBlend)
        return false;
    return caps.hasBlendOps || (blend.blendOp == kBlendOpAdd && blend.blendOpAlpha == kBlendOpAdd);
}
} // namespace Glazier
