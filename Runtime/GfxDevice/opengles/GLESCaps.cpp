// The capabilities of an ES 1.1 context, read when the device is made.
#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLCompressedFormats.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
// GetString can return null, from which a std::string must not be built.
std::string ReadGLESString(GLenum name)
{
    const GLubyte* text = GLES1().GetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "<unknown>";
}

// A refused query leaves value at 0, so zero and negative answers both give the fallback.
int ReadGLESInt(GLenum name, int fallback)
{
    GLint value = 0;
    GLES1().GetIntegerv(name, &value);
    return value > 0 ? value : fallback;
}

// A refused probe call leaves its error behind, where the next check would
// blame whatever GL call came next. GL keeps one flag per error kind, so a
// few reads clear them all.
void ClearProbeErrors()
{
    // The bound also ends the loop when GetError keeps reporting an error, as it may without a
    // current context.
    constexpr int kMostErrorFlags = 8;
    for (int read = 0; read < kMostErrorFlags && GLES1().GetError() != GL_NO_ERROR; ++read)
    {
    }
}

// Some drivers list the vertex-array extension for ES 1.1 yet refuse its
// calls there, handing out no object: the device would then set up the
// arrays of the default object while believing them kept apart, and leave
// colour, normal and coordinate arrays on for later draws. Only an object
// that is really made counts.
bool CanMakeVertexArrays()
{
    GLESFunctions& gl = GLES1();
    if (!HasGLExtension("GL_OES_vertex_array_object") || gl.GenVertexArraysOES == nullptr ||
        gl.BindVertexArrayOES == nullptr || gl.DeleteVertexArraysOES == nullptr)
        return false;
    // Starting from 0 lets a refused call, which writes nothing, be told from one that made an
    // object.
    GLuint name = 0;
    gl.GenVertexArraysOES(1, &name);
    if (name == 0)
        return false;
    gl.DeleteVertexArraysOES(1, &name);
    return true;
}

// Whether textures of this pixel form can be rendered into: a probe
// framebuffer with a 16-bit depth buffer must be complete with one attached.
bool IsTextureFormRenderable(GLuint texture, GLenum format, GLenum type)
{
    GLESFunctions& gl = GLES1();
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps, and this texture has only level 0; without this
    // change it would count as incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES takes the same value as internal format and as format. The 8 by 8 size matches the depth
    // buffer, since the OES framebuffer extension requires attachments of equal size.
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 8, 8, 0, format, type, nullptr);
    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    return gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
}

// Makes one framebuffer, depth buffer and texture, tries three 16-bit forms with them, then puts
// the earlier framebuffer and renderbuffer bindings back.
void ProbeRenderTextureFormats(DeviceCaps& caps)
{
    GLESFunctions& gl = GLES1();
    // Without framebuffer objects nothing is probed, and the three format entries keep the values
    // they had.
    if (gl.GenFramebuffersOES == nullptr)
        return;
    // The earlier bindings are read rather than taken to be 0, because on some platforms the
    // screen itself is drawn through a framebuffer object.
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFramebuffer);
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previousRenderbuffer);
    GLuint framebuffer = 0;
    GLuint depth = 0;
    GLuint texture = 0;
    gl.GenFramebuffersOES(1, &framebuffer);
    gl.GenRenderbuffersOES(1, &depth);
    gl.GenTextures(1, &texture);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
    gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 8, 8);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    caps.supportsRenderTextureFormat[kRTFormatRGB565] =
        IsTextureFormRenderable(texture, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    caps.supportsRenderTextureFormat[kRTFormatARGB4444] =
        IsTextureFormRenderable(texture, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    caps.supportsRenderTextureFormat[kRTFormatARGB1555] =
        IsTextureFormRenderable(texture, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    // The attachments are taken off while the probe framebuffer is still bound, as these calls act
    // on the bound one. Only then are the old bindings restored and the probe objects deleted.
    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previousFramebuffer));
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DeleteTextures(1, &texture);
    gl.DeleteRenderbuffersOES(1, &depth);
    gl.DeleteFramebuffersOES(1, &framebuffer);
}
} // namespace

// Needs a current ES 1.1 context, since nearly every value comes from GL queries or from probes
// that create objects. The results go into the shared capabilities object.
void FillCapsGLES()
{
    DeviceCaps& caps = GetGraphicsCaps();
    caps.rendererString = ReadGLESString(GL_RENDERER);
    caps.vendorString = ReadGLESString(GL_VENDOR);
    caps.versionString = ReadGLESString(GL_VERSION);
    caps.driverVersionString = caps.versionString;
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    const GLubyte* extensions = GLES1().GetString(GL_EXTENSIONS);
    if (extensions != nullptr)
        ConsolePrintf("%s\n", reinterpret_cast<const char*>(extensions));
    else
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    caps.videoMemoryMB = EstimateGraphicsMemoryMB(GetPhysicalMemoryMB());

    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.shaderCaps = 6;
    caps.maxLights = 8;
    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    // The limit is asked for only when the extension is listed, as the query is an invalid
    // enumeration otherwise. A level of 1 means no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? ReadGLESInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    caps.maxTexCoords = 2;
    // A driver reporting 16 units is held to 8, and a failed query counts as 1.
    caps.maxTexUnits = std::clamp(ReadGLESInt(GL_MAX_TEXTURE_UNITS, 1), 1, 8);
    caps.maxTextureSize = ReadGLESInt(GL_MAX_TEXTURE_SIZE, 1024);
    // This limit belongs to the framebuffer extension; where the query is refused, 1024 stands in.
    caps.maxRenderTextureSize = ReadGLESInt(GL_MAX_RENDERBUFFER_SIZE_OES, 1024);
    caps.hasMipLevelBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension("GL_APPLE_texture_max_level");
    // The value 2 stands for full support of sizes that are not powers of two, 1 for the limited
    // kind and 0 for none. The full extensions are tested first, so a driver listing both kinds
    // gets 2.
    if (HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two"))
        caps.npotSupport = 2;
    else if (HasGLExtension("GL_APPLE_texture_2D_limited_npot") || HasGLExtension("GL_IMG_texture_npot"))
        caps.npotSupport = 1;
    else
        caps.npotSupport = 0;

    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    // The DXT1-only extension is enough for this entry, while the next two need the whole S3TC
    // set.
    caps.supportsTextureFormat[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc;
    caps.supportsTextureFormat[12] = s3tc;
    FillCompressedTextureFormats(caps, HasGLExtension);
    caps.supportsTextureFormat[37] = true;

    caps.hasRenderToTexture = true;
    // This format is taken as given; the probe below decides only the three 16-bit ones.
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    ProbeRenderTextureFormats(caps);
    caps.hasVertexArrayObjects = CanMakeVertexArrays();
    // Has to follow the probes and limit queries above, since a refused one leaves its error flag
    // set.
    ClearProbeErrors();
    caps.has24DepthForFBO = HasGLExtension("GL_OES_depth24");
    // If the renderer string could not be read it is "<unknown>", and this is false.
    caps.isPvrGpu = caps.rendererString.find("PowerVR") != std::string::npos;

    // ES 1.1 is a fixed-function API, so these are written as false outright instead of being
    // queried, replacing whatever the shared object held.
    caps.hasVertexPrograms = false;
    caps.supportsShadows = false;
    caps.hasCubeMaps = false;
    caps.has3DTextures = false;
    caps.hasDepthTextures = false;
    caps.hasNativeDepthTexture = false;
    caps.hasRenderTargetMipmaps = false;
    caps.hasSRGBReadWrite = false;
}
