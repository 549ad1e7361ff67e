/*
 * Decides how an engine texture format reaches GL ES and readies the pixels for it, without
 * calling GL itself. ChooseUploadFormat combines the table in GetGLTextureFormat with the device's
 * caps and picks upload as is, conversion or software decoding. PrepareTextureLevel then carries
 * out that choice for one level at a time, so it must be given the same format the choice was made
 * for.
 */
#include "Runtime/GfxDevice/GLTextureUpload.h"

// Only the enumerants are needed; no GL function is called from here, and the
// devices load their entry points through tables (prototypes stay off).
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Console.h"

namespace
{
// The DXT test is a range check and relies on those formats having neighbouring values. Null means
// the format is decoded without a message.
const char* DecompressWarning(int format)
{
    if (IsPVRTCFormat(format))
        return "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return "WARNING: DXT texture format is not supported, decompressing texture\n";
    if (format == kTexFormatETC_RGB4)
        return "WARNING: ETC texture format is not supported, decompressing texture\n";
    if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        return "WARNING: ATC texture format is not supported, decompressing texture\n";
    return nullptr;
}

} // namespace

GLTextureFormat GetGLTextureFormat(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, format};
    case kTexFormatARGB4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, format};
    case kTexFormatRGB24:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, format};
    case kTexFormatRGBA32:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, format};
    case kTexFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, format};
    // An internal format of 0 sends this down the fallback path: RGB24Alt is uploaded as RGB24
    // after a conversion.
    case kTexFormatRGB24Alt:
        return {0, 0, 0, kTexFormatRGB24};
    case kTexFormatAlphaLum16:
        return {0, 0, 0, kTexFormatAlpha8};
    case kTexFormatDXT1:
        return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB2:
        return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA2:
        return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB4:
        return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA4:
        return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatETC_RGB4:
        return {GL_ETC1_RGB8_OES, 0, 0, kTexFormatRGBA32};
    case kTexFormatBGRA32:
        return {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, format};
    // Formats not listed, the ATC ones among them, have no GL form here and end up as RGBA32.
    default:
        return {0, 0, 0, kTexFormatRGBA32};
    }
}

GLUploadChoice ChooseUploadFormat(int format)
{
    const bool compressed = IsCompressedTextureFormat(format);
    // The bounds are tested first because the format indexes the caps table directly.
    const bool supported = format >= 0 && format < kTexFormatTableSize &&
                           GetGraphicsCaps().supportsTextureFormat[format];
    if (GetGLTextureFormat(format).internalFormat != 0 && supported)
        return {format, compressed, false};
    // Uncompressed formats need only a pixel conversion, so `decompress` stays false and nothing
    // is logged.
    if (!compressed)
        return {GetGLTextureFormat(format).fallback, false, false};
    if (const char* warning = DecompressWarning(format))
        ConsolePrintf("%s", warning);
    // `compressed` describes the data as uploaded, so it is false once the texture is to be
    // decoded.
    return {GetGLTextureFormat(format).fallback, false, true};
}

const std::uint8_t* PrepareTextureLevel(const GLUploadChoice& choice, int format, const std::uint8_t* source,
                                        int width, int height, std::vector<std::uint8_t>& scratch)
{
    if (choice.decompress)
    {
        // Decoded pixels take 4 bytes each, matching the RGBA32 fallback: a 64 by 32 level needs
        // 8192 bytes.
        scratch.resize(std::size_t(width) * height * 4);
        return DecompressImage(format, width, height, source, width, height, scratch.data()) ? scratch.data()
                                                                                              : nullptr;
    }
    // No copy is made here, so the result lives only as long as the caller's source.
    if (choice.uploadFormat == format)
        return source;
    scratch.resize(std::size_t(ComputeImageSize(width, height, choice.uploadFormat)));
    const ImageView target(width, height, ComputeRowBytes(width, choice.uploadFormat), choice.uploadFormat,
                           scratch.data());
    target.BlitImage(ImageView(width, height, ComputeRowBytes(width, format), format, const_cast<std::uint8_t*>(source)));
    // The pointer is good until scratch is next resized, so upload this level before preparing
    // another.
    return scratch.data();
}

