#pragma once

#include "Runtime/GfxDevice/GLSharedEnums.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The render-texture format of the framebuffer the platform draws to. A bound
// renderbuffer tells its internal format; otherwise the channel sizes of the
// default framebuffer tell it. gl is the calling device's own entry-point table;
// getRenderbufferParameter(target, name, value) is that device's own renderbuffer
// query (the core call on ES 2.0, the OES one on ES 1.1).
template <class GL, class GetRenderbufferParameter>
int DetectMainRenderTargetFormat(GL& gl, GetRenderbufferParameter getRenderbufferParameter)
{
    using namespace GLSharedEnums;
    int renderBuffer = 0;
    gl.GetIntegerv(kRenderbufferBinding, &renderBuffer);
    if (renderBuffer != 0)
    {
        int internalFormat = 0;
        getRenderbufferParameter(kRenderbuffer, kRenderbufferInternalFormat, &internalFormat);
        switch (static_cast<unsigned>(internalFormat))
        {
        case kRGBA4:
            return kRTFormatARGB4444;
        case kRGB5A1:
            return kRTFormatARGB1555;
        case kRGB565:
            return kRTFormatRGB565;
        default:
            return kRTFormatARGB32;
        }
    }
    int bits[4] = {};
    const unsigned names[4] = {kRedBits, kGreenBits, kBlueBits, kAlphaBits};
    for (int i = 0; i < 4; ++i)
        gl.GetIntegerv(names[i], &bits[i]);
    if (bits[0] == 4 && bits[1] == 4 && bits[2] == 4 && bits[3] == 4)
        return kRTFormatARGB4444;
    if (bits[0] == 5 && bits[1] == 5 && bits[2] == 5 && bits[3] == 1)
        return kRTFormatARGB1555;
    if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5 && bits[3] == 0)
        return kRTFormatRGB565;
    return kRTFormatARGB32;
}
