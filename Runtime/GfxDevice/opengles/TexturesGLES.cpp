/*
 * Moves texels between memory, GL textures and framebuffers for the ES 1.1 device. Uploads pick a
 * format, bind the texture through the device and send the levels that fit. Off-screen rendering
 * shares one framebuffer object: each switch attaches a colour and depth pair to it, or clears it
 * and returns to the platform's framebuffer. The active pair, its face and both framebuffer names
 * live in one static record that switching writes and that the queries and surface destruction
 * read. Surfaces are heap objects that the create functions hand out and DestroyRenderSurfaceGLES
 * frees.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"
#include "Runtime/GfxDevice/GLMainTargetFormat.h"
#include "Runtime/GfxDevice/GLTextureUpload.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kTexturesGLESSourceFile = "Runtime/GfxDevice/opengles/TexturesGLES";
constexpr std::uint32_t kSurfaceWantsMipMaps = 1u << 1;
constexpr int kSurfaceRenderBuffer = 0;

struct RenderTargetsGLES
{
    // Not owned: these point at the caller's surfaces. A null colour means that rendering goes to
    // the main framebuffer.
    RenderSurface* color = nullptr;
    RenderSurface* depth = nullptr;
    // Part of the comparison that decides whether a switch is needed, so the same surfaces with
    // another face count as a change.
    int face = -1;
    // The framebuffer bound when targets first changed: the platform's.
    GLint mainFramebuffer = -1;
    // Stays 0 until the first switch on a device with render-to-texture, and is then reused for
    // every pair of surfaces.
    GLuint offscreenFramebuffer = 0;
};

// The one record shared by all functions here. It starts with null targets, which matches a
// context still drawing to its main framebuffer.
RenderTargetsGLES& ActiveTargets()
{
    static RenderTargetsGLES state;
    return state;
}

void LogTexturesGLESError(const std::string& message, int line, int mode = kLogError)
{
    LogConsoleMessageString(message, 0, kTexturesGLESSourceFile, line, mode);
}

// Surfaces of these formats get no colour storage, are not attached as a colour texture and turn
// colour writes off.
bool IsDepthSurfaceFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// The platform's recorded framebuffer, else the one bound when targets first changed.
GLint MainFramebuffer()
{
    const int recorded = GetGLDefaultFramebuffer();
    return recorded >= 0 ? recorded : ActiveTargets().mainFramebuffer;
}

// The framebuffer bound now; pending errors are cleared first, and a query
// that fails itself counts as the main framebuffer.
GLint ReadBoundFramebuffer()
{
    GLESFunctions& gl = GLES1();
    // GL hands out recorded errors one call at a time, so the loop runs until none is left. An
    // older error would otherwise look like a failure of the query below.
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (gl.GetError() != GL_NO_ERROR)
        return MainFramebuffer();
    return bound;
}

// Acts on the texture bound at the time of the call. GL's default minification filter needs a
// complete mip chain; nearest filtering lets a texture with only level 0 be sampled.
void SetClampedNearest()
{
    GLESFunctions& gl = GLES1();
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// ES 1.1 requires the internal format of an uncompressed image to equal its format, so one field
// serves both arguments of TexImage2D.
struct TexelForm
{
    GLenum format;
    GLenum type;
};

// Storage of a colour render texture; 0 for formats ES 1.1 cannot render.
TexelForm ColorTexelFormOf(int format)
{
    switch (format)
    {
    case kRTFormatARGB32:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case kRTFormatRGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kRTFormatARGB4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kRTFormatARGB1555:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    default:
        return {0, 0};
    }
}

// Sends one level to the bound 2D texture. False means the format has no GL equivalent, which
// holds for every level alike, so the caller stops instead of trying the next.
bool SendTextureLevel(const GLUploadChoice& choice, int level, int width, int height, const std::uint8_t* pixels)
{
    const GLTextureFormat form = GetGLTextureFormat(choice.uploadFormat);
    if (form.internalFormat == 0)
    {
        LogTexturesGLESError("Format not supported: " + std::to_string(choice.uploadFormat) + "!", __LINE__);
        return false;
    }
    GLESFunctions& gl = GLES1();
    // A compressed image has no format and type pair to derive its length from, so GL must be told
    // the byte count.
    if (choice.compressed)
        gl.CompressedTexImage2D(GL_TEXTURE_2D, level, form.internalFormat, width, height, 0,
                                ComputeImageSize(width, height, choice.uploadFormat), pixels);
    else
        gl.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(form.internalFormat), width, height, 0, form.format,
                      form.type, pixels);
    return true;
}

// Attachments belong to whichever framebuffer is bound, so they are removed before the main one is
// bound. When the main one is bound already the step is skipped, which keeps the platform's own
// attachments in place.
void DetachAndBindMain()
{
    GLESFunctions& gl = GLES1();
    if (ReadBoundFramebuffer() != MainFramebuffer())
    {
        // Name 0 detaches whatever is attached, renderbuffer or texture.
        gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
        gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    }
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(MainFramebuffer()));
}

// Changes the bound framebuffer, so the off-screen one must be bound first. For both colour and
// depth, a texture takes precedence over a renderbuffer.
void AttachSurfaces(const RenderSurface& color, const RenderSurface& depth)
{
    GLESFunctions& gl = GLES1();
    if (color.textureID != 0 && !IsDepthSurfaceFormat(color.format))
        gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                   static_cast<GLuint>(color.textureID), 0);
    else if (color.deviceBuffers[kSurfaceRenderBuffer] != 0)
        gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                      color.deviceBuffers[kSurfaceRenderBuffer]);
    // Depth is set in either case because the framebuffer is reused. A surface with neither
    // texture nor renderbuffer passes name 0, which detaches the depth left by the previous pair.
    if (depth.textureID != 0)
        gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D,
                                   static_cast<GLuint>(depth.textureID), 0);
    else
        gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                      depth.deviceBuffers[kSurfaceRenderBuffer]);
}

int DetectMainTargetFormat()
{
    GLESFunctions& gl = GLES1();
    return DetectMainRenderTargetFormat(gl, [&gl](GLenum target, GLenum name, GLint* value) {
        gl.GetRenderbufferParameterivOES(target, name, value);
    });
}
} // namespace

void UploadTexture2DGLES(GfxDevice& device, int textureID, int dimension, const std::uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels)
{
    if (dimension != kTexDim2D)
    {
        LogTexturesGLESError("Incorrect texture dimension! (dimension = " + std::to_string(dimension) + ")", __LINE__);
        return;
    }
    const GLUploadChoice choice = ChooseUploadFormat(format);
    // Must come before the parameter and image calls, which act on the bound texture.
    device.SetTexture(0, textureID, kTexDim2D);
    GLESFunctions& gl = GLES1();
    // Rows are tightly packed. With GL's default alignment of 4, a 3-pixel RGB24 row of 9 bytes
    // would be read as 12 and the later rows would shift.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const DeviceCaps& caps = GetGraphicsCaps();
    const int maxSize = std::max(caps.maxTextureSize, 1);
    // Levels too large for the device count into the skip, so the first level
    // sent is always GL level 0.
    int base = std::clamp(skipMipLevels, 0, std::max(mipCount - 1, 0));
    // Example: a 4096x4096 texture with 13 levels, no requested skip and a limit of 1024 stops at
    // base 2, so its level 2 becomes GL level 0. The last level is kept as a candidate even if it
    // is too large.
    while (base < mipCount - 1 && (std::max(width >> base, 1) > maxSize || std::max(height >> base, 1) > maxSize))
        ++base;
    // The chain sent is shorter by base levels, so the last GL level moves down too: 13 levels
    // with base 2 end at level 10.
    if (caps.hasMipMaxLevel)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1 - base);
    const int levelLimit = static_cast<int>(std::log(static_cast<float>(maxSize)) / std::log(2.0f));

    std::vector<std::uint8_t> scratch;
    std::size_t offset = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // The shift is capped at 31 because shifting an int by its full width is undefined. Sides
        // stop at 1, so level 2 of an 8x2 texture is 2x1.
        const int w = std::max(width >> std::min(level, 31), 1);
        const int h = std::max(height >> std::min(level, 31), 1);
        const auto levelSize = static_cast<std::size_t>(ComputeImageSize(w, h, format));
        // Checked for skipped levels too, since offset has to pass over them. Example: a 4x4
        // RGBA32 chain needs 64 + 16 + 4 bytes; with 80 given, levels 0 and 1 are sent and level 2
        // stops the upload. Levels already sent stay in the texture.
        if (offset + levelSize > static_cast<std::size_t>(std::max(dataSize, 0)))
        {
            LogTexturesGLESError("Texture data ends before mip level " + std::to_string(level) + "; the upload stops there",
                            __LINE__);
            return;
        }
        const int glLevel = level - base;
        if (level >= base && w <= maxSize && h <= maxSize && glLevel <= levelLimit)
        {
            // One scratch buffer serves all levels. The pixels only need to last until the send
            // returns, because GL copies them.
            const std::uint8_t* pixels = PrepareTextureLevel(choice, format, data + offset, w, h, scratch);
            if (pixels == nullptr)
            {
                LogTexturesGLESError("Texture format " + std::to_string(format) +
                                    " cannot be decoded in software; the upload stops",
                                __LINE__);
                return;
            }
            if (!SendTextureLevel(choice, glLevel, w, h, pixels))
                return;
        }
        // Advances by the size in the source format, not the upload format, because data is laid
        // out in the source format.
        offset += levelSize;
    }
}

void UploadTextureSubData2DGLES(GfxDevice& device, int textureID, const std::uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format)
{
    const GLUploadChoice choice = ChooseUploadFormat(format);
    // Formats that are sent compressed or must first be decompressed are refused here, before the
    // texture binding or any GL state is touched.
    if (choice.compressed || choice.decompress)
    {
        LogTexturesGLESError("Texture format " + std::to_string(format) + " cannot replace a rectangle", __LINE__);
        return;
    }
    // The data must cover the whole rectangle, tightly packed: 16x16 in RGBA32 needs 1024 bytes.
    // Empty and negative sizes end here as well.
    if (width <= 0 || height <= 0 || ComputeImageSize(width, height, format) > dataSize)
    {
        LogTexturesGLESError("Texture data ends before the rectangle does", __LINE__);
        return;
    }
    device.SetTexture(0, textureID, kTexDim2D);
    GLESFunctions& gl = GLES1();
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> scratch;
    const std::uint8_t* pixels = PrepareTextureLevel(choice, format, data, width, height, scratch);
    const GLTextureFormat form = GetGLTextureFormat(choice.uploadFormat);
    gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, form.format, form.type, pixels);
}

// Returns null when the device cannot render to the format. The range test comes before the lookup
// because format indexes the capability table. The caller owns the result and releases it with
// DestroyRenderSurfaceGLES.
RenderSurface* CreateRenderColorSurfaceGLES(GfxDevice& device, int textureID, int width, int height, int format,
                                            std::uint32_t createFlags)
{
    const DeviceCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || format < 0 || format >= kRTFormatCount ||
        !caps.supportsRenderTextureFormat[format])
        return nullptr;
    auto* surface = new RenderSurface{textureID, width, height, format, createFlags, {}, true};
    // A depth format leaves the texture without colour storage; the surface only records its
    // description.
    if (IsDepthSurfaceFormat(format))
        return surface;
    // Cube requests get a plain 2D texture: ES 1.1 has no cube maps.
    device.SetTexture(0, textureID, kTexDim2D);
    SetClampedNearest();
    const TexelForm texel = ColorTexelFormOf(format);
    GLESFunctions& gl = GLES1();
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(texel.format), width, height, 0, texel.format, texel.type,
                  nullptr);
    // Allocates the smaller levels now. Their contents are rebuilt each time rendering switches
    // away from this surface.
    if ((createFlags & kSurfaceWantsMipMaps) != 0)
        gl.GenerateMipmapOES(GL_TEXTURE_2D);
    return surface;
}

// A texture ID gives depth stored in that texture; otherwise a renderbuffer is made. With no
// texture and kDepthFormatNone the surface has no storage, and attaching it detaches depth.
RenderSurface* CreateRenderDepthSurfaceGLES(GfxDevice& device, int textureID, int width, int height, int depthFormat)
{
    const DeviceCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return nullptr;
    auto* surface = new RenderSurface{textureID, width, height, depthFormat, 0, {}, false};
    GLESFunctions& gl = GLES1();
    if (textureID != 0)
    {
        device.SetTexture(0, textureID, kTexDim2D);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0, GL_DEPTH_COMPONENT16_OES,
                      GL_UNSIGNED_SHORT, nullptr);
    }
    else if (depthFormat != kDepthFormatNone)
    {
        // Every format other than the 16-bit one asks for 24 bits and falls back to 16 where the
        // device lacks them.
        const bool deep = depthFormat != kDepthFormat16 && caps.has24DepthForFBO;
        gl.GenRenderbuffersOES(1, &surface->deviceBuffers[kSurfaceRenderBuffer]);
        gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface->deviceBuffers[kSurfaceRenderBuffer]);
        gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, deep ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES,
                                  width, height);
    }
    return surface;
}

void DestroyRenderSurfaceGLES(GfxDevice& device, RenderSurface*& surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        device.DeleteTexture(surface->textureID);
    RenderTargetsGLES& state = ActiveTargets();
    if (surface == state.color || surface == state.depth)
    {
        LogTexturesGLESError("RenderTexture warning: Destroying active render texture. Switching to main context.",
                        __LINE__, kLogWarning);
        RenderSurface* none = nullptr;
        device.SetRenderTargets(1, &none, nullptr, -1);
    }
    // The renderbuffer belongs to the surface itself, so it is deleted here and not through the
    // device.
    if (surface->deviceBuffers[kSurfaceRenderBuffer] != 0)
        GLES1().DeleteRenderbuffersOES(1, &surface->deviceBuffers[kSurfaceRenderBuffer]);
    delete surface;
    surface = nullptr;
}

bool SwitchRenderTargetsGLES(GfxDevice& device, RenderSurface* color, RenderSurface* depth, int face)
{
    RenderTargetsGLES& state = ActiveTargets();
    // Returning before any GL call keeps repeated requests cheap and out of the state-change
    // count.
    if (color == state.color && depth == state.depth && face == state.face)
        return false;
    GLESFunctions& gl = GLES1();
    if (state.offscreenFramebuffer == 0 && GetGraphicsCaps().hasRenderToTexture)
        gl.GenFramebuffersOES(1, &state.offscreenFramebuffer);
    // Has to be read before the off-screen framebuffer is bound below, or that one would be
    // remembered as the main target.
    if (state.mainFramebuffer == -1)
        state.mainFramebuffer = ReadBoundFramebuffer();
    ++device.GetFrameStats().stateChanges.renderTexture;
    // Off-screen rendering needs both surfaces; if either is null, rendering goes to the main
    // framebuffer.
    if (color != nullptr && depth != nullptr)
    {
        gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, state.offscreenFramebuffer);
        AttachSurfaces(*color, *depth);
    }
    else
        DetachAndBindMain();
    // Drawing changed only level 0 of the old colour texture, so its smaller levels are rebuilt
    // once it is no longer the target. This reads the old state, so the record is updated
    // afterwards.
    if (state.color != nullptr && (state.color->flags & kSurfaceWantsMipMaps) != 0 && state.color->textureID != 0)
    {
        device.SetTexture(0, state.color->textureID, kTexDim2D);
        gl.GenerateMipmapOES(GL_TEXTURE_2D);
    }
    state.color = color;
    state.depth = depth;
    state.face = face;
    return true;
}

RenderSurface* GetActiveColorSurfaceGLES()
{
    return ActiveTargets().color;
}

RenderSurface* GetActiveDepthSurfaceGLES()
{
    return ActiveTargets().depth;
}

int GetCurrentColorFormatGLES()
{
    const RenderSurface* color = ActiveTargets().color;
    return color != nullptr ? color->format : DetectMainTargetFormat();
}

bool CanWriteColorGLES()
{
    const RenderSurface* color = ActiveTargets().color;
    return color == nullptr || !IsDepthSurfaceFormat(color->format);
}

// Queries GL on each call once the main framebuffer is known, and drops any pending GL errors
// while doing so.
bool IsMainFramebufferBoundGLES()
{
    return MainFramebuffer() == -1 || ReadBoundFramebuffer() == MainFramebuffer();
}

// Returns false only for image formats it cannot fill. An empty rectangle or an image without
// memory returns true with nothing read.
bool ReadbackImageGLES(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatARGB32 &&
        format != kTexFormatRGBA32)
        return false;
    if (width <= 0 || height <= 0 || image.GetImageData() == nullptr)
        return true;
    GLESFunctions& gl = GLES1();
    // Pixels are written without row padding, which both the image rows and the buffer below rely
    // on.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Straight into the image only when its rows are exactly the rows read
    // and GL reads in the image's own form; otherwise through an RGBA buffer,
    // clipped to the image.
    const bool wholeRows = destX == 0 && destY >= 0 && width == image.GetWidth() && destY + height <= image.GetHeight();
    GLenum directFormat = GL_RGBA;
    GLenum directType = GL_UNSIGNED_BYTE;
    // GL can always read RGBA bytes, so an RGBA32 image needs no query. Other formats go direct
    // only if they equal the one extra pair the implementation reports.
    if (format != kTexFormatRGBA32)
    {
        const GLTextureFormat form = GetGLTextureFormat(format);
        GLint readFormat = 0;
        GLint readType = 0;
        gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
        gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
        const bool readable = form.format != 0 && static_cast<GLenum>(readFormat) == form.format &&
                              static_cast<GLenum>(readType) == form.type;
        directFormat = readable ? form.format : 0;
    }
    // Example: reading 128 pixels per row into a 256-wide image takes the buffer, since a direct
    // read would pack two rows into each image row.
    if (wholeRows && directFormat != 0)
    {
        gl.ReadPixels(left, bottom, width, height, directFormat, directType, image.GetRowPtr(destY));
        return true;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    image.BlitImageAt(destX, destY, ImageView(width, height, width * 4, kTexFormatRGBA32, rgba.data()));
    return true;
}

// Copies from the framebuffer bound for reading, starting at x, y, into the lower-left corner of
// level 0. The texture must already have storage for the rectangle.
bool GrabIntoRenderTextureGLES(GfxDevice& device, RenderSurface* color, int x, int y, int width, int height)
{
    if (color == nullptr)
        return false;
    device.SetTexture(0, color->textureID, kTexDim2D);
    GLESFunctions& gl = GLES1();
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    return true;
}

// Forgets the GL names without deleting them, because they belonged to the previous context. The
// next switch creates and reads them afresh.
void ResetRenderTargetsGLES()
{
    ActiveTargets() = RenderTargetsGLES();
}
