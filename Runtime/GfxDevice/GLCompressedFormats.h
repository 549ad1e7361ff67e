#pragma once

#include "Runtime/GfxDevice/DeviceCaps.h"

// The compressed texture formats both GL ES devices read from the context's
// extension list alike (PVRTC, ETC1, ATC), and the formats neither samples.
// hasExtension(name) answers from the calling device's own extension list.
template <class HasExtension> void FillCompressedTextureFormats(DeviceCaps& caps, HasExtension hasExtension)
{
    const bool pvrtc = hasExtension("GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        caps.supportsTextureFormat[format] = pvrtc;
    caps.supportsTextureFormat[34] = hasExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        hasExtension("GL_AMD_compressed_ATC_texture") || hasExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = atc;
    caps.supportsTextureFormat[36] = atc;
    for (int format : {5, 8, 9})
        caps.supportsTextureFormat[format] = false;
}
