/*
 * Asks the current context what it can do and records the answers in the shared capabilities
 * record and the ES 2.0 one. Most answers come from words in the extension string or from integer
 * limits. Three render-texture formats and buffer mapping are tried on small scratch objects
 * instead, which are deleted again. The function table must be loaded and a context current before
 * ProbeGLES20Caps runs.
 */
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"

#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLCompressedFormats.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// GL returns null on an error. Turning that into an empty string lets the later searches simply
// find nothing.
std::string GetGLString(GLenum name)
{
    const GLubyte* text = GLES2().GetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A query that GL rejects leaves value untouched, so the fallback is what comes back.
int GetGLInt(GLenum name, int fallback)
{
    GLint value = fallback;
    GLES2().GetIntegerv(name, &value);
    return value;
}

// Whether a texture of this pixel form can be rendered into: a scratch
// framebuffer with a 16-bit depth buffer must be complete.
bool IsRenderTextureFormatComplete(GLenum format, GLenum type)
{
    GLES20Functions& gl = GLES2();
    // The framebuffer and renderbuffer bindings are put back at the end. The active unit's 2D
    // texture binding is not saved and ends as 0.
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    GLuint framebuffer = 0;
    GLuint depth = 0;
    GLuint texture = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.GenRenderbuffers(1, &depth);
    gl.GenTextures(1, &texture);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // ES 2.0 wants the internal format equal to the pixel format, hence the same value twice.
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 8, 8, 0, format, type, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The status belongs to the bound framebuffer, so it is read before the old one is bound
    // again.
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    gl.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DeleteTextures(1, &texture);
    gl.DeleteRenderbuffers(1, &depth);
    gl.DeleteFramebuffers(1, &framebuffer);
    return complete;
}

// Only a buffer that really maps counts: a context may list the extension
// yet hand out no pointer, and the vertex buffers would then be written
// through nothing.
bool CanMapBufferRanges(bool listed)
{
    GLES20Functions& gl = GLES2();
    if (!listed || gl.MapBufferRangeEXT == nullptr || gl.UnmapBufferOES == nullptr)
        return false;
    GLint previousBuffer = 0;
    gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    if (buffer == 0)
        return false;
    constexpr GLsizeiptr kProbeBytes = 16;
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, kProbeBytes, nullptr, GL_DYNAMIC_DRAW);
    void* mapped = gl.MapBufferRangeEXT(GL_ARRAY_BUFFER, 0, kProbeBytes,
                                        GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT);
    // Unmapping reports GL_FALSE when the contents were lost, and that counts as no mapping too. A
    // null pointer skips the unmap, since nothing is mapped then.
    const bool unmapped = mapped != nullptr && gl.UnmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
    gl.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    gl.DeleteBuffers(1, &buffer);
    return unmapped;
}
} // namespace

GLES20Caps& GetGLES20Caps()
{
    static GLES20Caps caps;
    return caps;
}

void ProbeGLES20Caps(bool needsPartialColorMaskWorkaround)
{
    DeviceCaps& caps = GetGraphicsCaps();
    GLES20Caps& es = GetGLES20Caps();
    // Drops whatever an earlier context left in this record. The workaround flag is stored further
    // down, because a reset after it would wipe it.
    es = GLES20Caps();
    caps.rendererString = GetGLString(GL_RENDERER);
    caps.vendorString = GetGLString(GL_VENDOR);
    caps.versionString = GetGLString(GL_VERSION);
    caps.videoMemoryMB = EstimateGraphicsMemoryMB(GetPhysicalMemoryMB());
    const std::string extensions = GetGLString(GL_EXTENSIONS);
    auto has = [&](const char* name) { return FindWordInList(extensions.c_str(), name); };

    caps.shaderCaps = 30;
    caps.hasVertexPrograms = true;
    caps.supportsShadows = true;
    caps.maxLights = 4;
    caps.hasCubeMaps = true;
    caps.has3DTextures = false;
    caps.hasRenderToCubemap = true;
    caps.hasBlendSrcDstColor = true;
    caps.hasSeparateAlphaBlend = true;

    caps.hasAnisoFilter = has("GL_EXT_texture_filter_anisotropic");
    // The limit is asked for only when the extension is listed, as its enum is invalid otherwise.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetGLInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    es.maxAnisoLevel = caps.maxAnisoLevel;
    // At most 8 units are used: a context reporting 32 gives 8, one reporting 4 gives 4, and a
    // reported 0 becomes 1.
    caps.maxTexUnits = std::clamp(GetGLInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8), 1, 8);
    caps.maxTexCoords = caps.maxTexUnits;
    // The record's own earlier value is the fallback for this limit and the next.
    caps.maxTextureSize = GetGLInt(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxRenderTextureSize = GetGLInt(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
    caps.hasMipLevelBias = has("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = has("GL_APPLE_texture_max_level");
    es.hasBlendMinMax = has("GL_EXT_blend_minmax");
    // The || binds tighter than the ?:, so either extension alone gives 2.
    caps.npotSupport = has("GL_OES_texture_npot") || has("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.hasRenderToTexture = true;
    es.hasPackedDepthStencil = has("GL_OES_packed_depth_stencil");
    caps.hasTwoSidedStencil = es.hasPackedDepthStencil;
    caps.hasDepthTextures = has("GL_OES_depth_texture") || has("GL_GOOGLE_depth_texture");
    caps.hasNativeDepthTexture = caps.hasDepthTextures;
    caps.has24DepthForFBO = has("GL_OES_depth24");
    // The word in the list is not enough: the loader may have left the pointer null.
    es.hasVertexArrayObjects = has("GL_OES_vertex_array_object") && GLES2().BindVertexArrayOES != nullptr;
    caps.hasVertexArrayObjects = es.hasVertexArrayObjects;
    es.hasBufferMapping = CanMapBufferRanges(has("GL_EXT_map_buffer_range"));

    // This one extension turns on formats 10, 11 and 12 together. Without it, each of them needs
    // its own narrower extension.
    const bool s3tc = has("GL_EXT_texture_compression_s3tc");
    caps.supportsTextureFormat[37] = has("GL_APPLE_texture_format_BGRA8888");
    caps.supportsTextureFormat[10] = s3tc || has("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc || has("GL_CHROMIUM_texture_compression_dxt3");
    caps.supportsTextureFormat[12] = s3tc || has("GL_CHROMIUM_texture_compression_dxt5");
    FillCompressedTextureFormats(caps, has);

    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.hasDepthTextures;
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
    // Whether a texture of a packed 16-bit form can be rendered into is up to the driver, so these
    // three are tried out.
    caps.supportsRenderTextureFormat[kRTFormatRGB565] = IsRenderTextureFormatComplete(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    caps.supportsRenderTextureFormat[kRTFormatARGB4444] =
        IsRenderTextureFormatComplete(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    caps.supportsRenderTextureFormat[kRTFormatARGB1555] =
        IsRenderTextureFormatComplete(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);

    es.maxVertexAttribs = GetGLInt(GL_MAX_VERTEX_ATTRIBS, 16);
    // The GPU family is read from the renderer string by a case-sensitive search. A string
    // containing "Adreno" sets isAdreno and isPowerVROrAdreno but leaves isPvrGpu false.
    es.isPowerVR = caps.rendererString.find("PowerVR") != std::string::npos;
    es.isAdreno = caps.rendererString.find("Adreno") != std::string::npos;
    es.isMali = caps.rendererString.find("Mali") != std::string::npos;
    es.isPowerVROrAdreno = es.isPowerVR || es.isAdreno;
    caps.isPvrGpu = es.isPowerVR;
    es.needsPartialColorMaskWorkaround = needsPartialColorMaskWorkaround;
}
