/*
 * Uploads stored textures to OpenGL ES level by level and reads framebuffer pixels back into
 * images. Each upload picks a GL form with ChooseUploadFormat, binds the texture, then has
 * PrepareTextureLevel turn the stored bytes into pixels; the full 2D and cube uploads pass these
 * to SendLevel, while the rectangle upload calls GL itself. Stored sizes follow the original
 * format, not the uploaded one, so offsets advance by the former. A failure is logged and ends the
 * upload, leaving levels already sent in place. The functions are reached through the hooks
 * installed at the end.
 */
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kTexturesSourceFile = "Runtime/GfxDevice/opengles20/TexturesGLES20";

void LogTextureError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, kTexturesSourceFile, line, kLogError);
}

// Sends one prepared level; false (with the log line) when GL has no form for it.
bool SendLevel(GLenum target, int level, const GLUploadChoice& choice, int width, int height,
               const std::uint8_t* pixels)
{
    // An internal format of 0 marks a format GL cannot take. Callers stop at the first false, so
    // an upload logs this once and not for every level.
    const GLTextureFormat gl = GetGLTextureFormat(choice.uploadFormat);
    if (gl.internalFormat == 0)
    {
        LogTextureError("Format not supported: " + std::to_string(choice.uploadFormat) + "!",
                        choice.compressed ? 329 : 342);
        return false;
    }
    if (choice.compressed)
        GLES2().CompressedTexImage2D(target, level, gl.internalFormat, width, height, 0,
                                     ComputeImageSize(width, height, choice.uploadFormat), pixels);
    else
        GLES2().TexImage2D(target, level, GLint(gl.internalFormat), width, height, 0, gl.format, gl.type, pixels);
    return true;
}

// Logs that the stored data ends before a level does.
void LogShortData(int level)
{
    LogTextureError("Texture data ends before mip level " + std::to_string(level) + "; the upload stops there", __LINE__);
}

// Logs that a level could not be decoded in software.
void LogUndecodable(int format)
{
    LogTextureError("Texture format " + std::to_string(format) + " cannot be decoded in software; the upload stops",
                    __LINE__);
}

// The static is built on first use and is the one instance handed out, so the installed pointer
// stays valid after InstallTexturesGLES20 returns.
TexturesGLES20& Textures()
{
    static TexturesGLES20 textures;
    return textures;
}
} // namespace

void TexturesGLES20::UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width,
                                     int height, int format, int mipCount, bool, int skipMipLevels, int, int)
{
    if (dimension != kTexDim2D)
    {
        LogTextureError("Incorrect texture dimension! (dimension = " + std::to_string(dimension) + ")", 226);
        return;
    }
    const GLUploadChoice choice = ChooseUploadFormat(format);
    // The GL calls below name only a target, so the texture has to be bound before them.
    GetGfxDevice().SetTexture(0, textureID, kTexDim2D);
    GLES20Functions& gl = GLES2();
    // Rows are tightly packed. Under GL's default alignment of 4, a three-pixel RGB row of 9 bytes
    // would be read as 12.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Levels larger than the device takes count into the skip, so the first
    // level sent is always GL level 0.
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The last level is never skipped, even if the requested skip is larger. A 4096-wide chain of
    // 13 levels on a device limited to 2048 ends with skip 1, so stored level 1 becomes GL level
    // 0.
    int skip = std::clamp(skipMipLevels, 0, std::max(mipCount - 1, 0));
    while (skip < mipCount - 1 && (std::max(width >> skip, 1) > maxSize || std::max(height >> skip, 1) > maxSize))
        ++skip;
    // The limit is counted in GL levels, after the skip: 13 stored levels with skip 1 give 11.
    if (GetGraphicsCaps().hasMipMaxLevel)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1 - skip);

    std::vector<std::uint8_t> scratch;
    std::size_t offset = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // Shifting a 32-bit int by 32 or more is undefined, hence the cap at 31. The lower bound
        // keeps the short side at 1: a 256x64 texture is 2x1 at level 7.
        const int w = std::max(width >> std::min(level, 31), 1), h = std::max(height >> std::min(level, 31), 1);
        const std::size_t levelSize = std::size_t(ComputeImageSize(w, h, format));
        // Skipped levels are checked as well, because the offset runs through them. A negative
        // dataSize counts as no data.
        if (offset + levelSize > std::size_t(std::max(dataSize, 0)))
        {
            LogShortData(level);
            return;
        }
        // The size test matters when even the last level is too large for the device: it is then
        // left unsent.
        if (level >= skip && w <= maxSize && h <= maxSize)
        {
            const std::uint8_t* pixels = PrepareTextureLevel(choice, format, data + offset, w, h, scratch);
            if (!pixels)
            {
                LogUndecodable(format);
                return;
            }
            if (!SendLevel(GL_TEXTURE_2D, level - skip, choice, w, h, pixels))
                return;
        }
        // Advances for skipped levels too, since their bytes are still in the stored data.
        offset += levelSize;
    }
}

void TexturesGLES20::UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel,
                                            int x, int y, int width, int height, int format, int)
{
    const GLUploadChoice choice = ChooseUploadFormat(format);
    // Only formats that are sent as plain pixels can replace part of a level.
    if (choice.compressed || choice.decompress)
    {
        LogTextureError("Texture format " + std::to_string(format) + " cannot replace a rectangle", __LINE__);
        return;
    }
    // Checked before any GL call, so a rejected rectangle leaves the texture untouched. An empty
    // or negative size is reported in the same way as short data.
    if (width <= 0 || height <= 0 || ComputeImageSize(width, height, format) > dataSize)
    {
        LogShortData(mipLevel);
        return;
    }
    GetGfxDevice().SetTexture(0, textureID, kTexDim2D);
    GLES2().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> scratch;
    const std::uint8_t* pixels = PrepareTextureLevel(choice, format, data, width, height, scratch);
    const GLTextureFormat gl = GetGLTextureFormat(choice.uploadFormat);
    GLES2().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, gl.format, gl.type, pixels);
}

// Data for all six faces is verified up front, so the loops need no check per level. The product
// is taken in 64 bits because six faces of 400,000,000 bytes exceed the range of int.
void TexturesGLES20::UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize,
                                       int size, int format, int mipCount, bool, int)
{
    const GLUploadChoice choice = ChooseUploadFormat(format);
    GetGfxDevice().SetTexture(0, textureID, kTexDimCUBE);
    GLES2().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Six faces of the stored data must all be there.
    if (faceDataSize < ComputeTextureSize(size, size, format, mipCount) ||
        std::int64_t(faceDataSize) * 6 > std::int64_t(dataSize))
    {
        LogShortData(0);
        return;
    }
    std::vector<std::uint8_t> scratch;
    for (int face = 0; face < 6; ++face)
    {
        // Faces start faceDataSize apart, which may be more than their levels occupy, so each
        // start is computed afresh and not carried over from the last face.
        const std::uint8_t* source = data + std::size_t(face) * faceDataSize;
        for (int level = 0; level < mipCount; ++level)
        {
            const int edge = std::max(size >> std::min(level, 31), 1);
            const std::uint8_t* pixels = PrepareTextureLevel(choice, format, source, edge, edge, scratch);
            if (!pixels)
            {
                LogUndecodable(format);
                return;
            }
            // The six face targets are consecutive GL constants, so the data must hold its faces
            // in the order +X, -X, +Y, -Y, +Z, -Z. Levels keep their own numbers, as nothing is
            // skipped here.
            if (!SendLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, choice, edge, edge, pixels))
                return;
            source += ComputeImageSize(edge, edge, format);
        }
    }
}

bool TexturesGLES20::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                   int destY)
{
    const int format = image.GetFormat();
    // False is returned only for an image format outside these four; an empty rectangle or an
    // image without data counts as done.
    if (format != kTexFormatRGBA32 && format != kTexFormatAlpha8 && format != kTexFormatRGB24 &&
        format != kTexFormatARGB32)
        return false;
    if (width <= 0 || height <= 0 || !image.GetImageData())
        return true;
    GLES20Functions& gl = GLES2();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Straight into the image only when its rows are exactly the rows read;
    // anything else goes through a buffer and is clipped to the image.
    const bool direct = format == kTexFormatRGBA32 && destX == 0 && destY >= 0 && width == image.GetWidth() &&
                        destY + height <= image.GetHeight();
    if (direct)
    {
        gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.GetRowPtr(destY));
        return true;
    }
    // The pixels are read as RGBA, a combination OpenGL ES always accepts, and BlitImageAt
    // converts them to the image's format. Casting width first keeps the size product out of int.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    image.BlitImageAt(destX, destY, ImageView(width, height, width * 4, kTexFormatRGBA32, rgba.data()));
    return true;
}

void InstallTexturesGLES20()
{
    ResetRenderTargetState();
    InstalledHooks<GLES20TextureHooks>::Install(&Textures());
}
