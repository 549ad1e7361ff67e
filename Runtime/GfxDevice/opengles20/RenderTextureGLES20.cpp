/*
 * Creates and destroys the surfaces that can be rendered into, and switches drawing between them
 * and the platform's own framebuffer. Create calls allocate a texture image or a render buffer.
 * SetRenderTargets then attaches a colour and depth pair to one shared framebuffer, made on first
 * use. The active pair, the cube face and both framebuffer names sit in a single static state that
 * the query methods read, so binding a framebuffer elsewhere leaves that state stale. Destroying
 * an active surface first switches back to the main framebuffer.
 */
#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"
#include "Runtime/GfxDevice/GLMainTargetFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::uint32_t kSurfaceCubeMap = 1u << 0;
constexpr std::uint32_t kSurfaceMipMaps = 1u << 1;
// The one slot of deviceBuffers used here; zero in it means the surface has no render buffer.
constexpr int kRenderBuffer = 0;

// Which surfaces are bound, and the framebuffers they are bound through.
struct RenderTargetState
{
    // Borrowed pointers, so a surface must be taken out of here before it is deleted.
    RenderSurface* color = nullptr;
    RenderSurface* depth = nullptr;
    // Cube face being drawn; -1 matches the value passed when going back to the main framebuffer.
    int face = -1;
    // The framebuffer bound when targets first changed: the platform's.
    GLint mainFramebuffer = -1;
    // Zero means not generated yet, since GL never hands out 0 as a framebuffer name.
    GLuint renderTextureFramebuffer = 0;
};

RenderTargetState& Targets()
{
    static RenderTargetState state;
    return state;
}

GLuint RenderTextureFramebuffer()
{
    RenderTargetState& state = Targets();
    if (state.renderTextureFramebuffer == 0)
        GLES2().GenFramebuffers(1, &state.renderTextureFramebuffer);
    return state.renderTextureFramebuffer;
}

// Leaves the new buffer bound. The caller owns the name, which DestroyRenderSurface later deletes.
GLuint MakeRenderBuffer(GLenum internalFormat, int width, int height)
{
    GLES20Functions& gl = GLES2();
    GLuint buffer = 0;
    gl.GenRenderbuffers(1, &buffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, buffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    return buffer;
}

// How a depth surface is stored, as a render buffer or as a texture.
struct DepthStorageGL
{
    GLenum renderBuffer;
    GLenum textureFormat;
    GLenum textureType;
};

// 24-bit depth where the context has it, with stencil packed beside it when
// it can; 16-bit otherwise.
DepthStorageGL ChooseDepthStorage(int depthFormat)
{
    // Order matters: with 24 bits requested and both capabilities present, the packed format wins.
    // A request other than kDepthFormat24 ends at 16 bits.
    if (depthFormat == kDepthFormat24 && GetGLES20Caps().hasPackedDepthStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES};
    if (depthFormat == kDepthFormat24 && GetGraphicsCaps().has24DepthForFBO)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
}

// Works on the texture currently bound to GL_TEXTURE_2D, so SetTexture has to come first. GL's
// default minifying filter expects mip levels, and a texture with only level 0 would count as
// incomplete under it. ES 2.0 also requires clamping for sizes that are not powers of two, unless
// an extension lifts that.
void SetClampedFilter(GLenum filter)
{
    GLES20Functions& gl = GLES2();
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool IsDepthFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

struct ColorTexelFormat
{
    GLenum format;
    GLenum type;
};

ColorTexelFormat ColorTexelFormatOf(int format)
{
    switch (format)
    {
    case kRTFormatRGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kRTFormatARGB4444:
        // Despite the ARGB names, GL packs alpha in the lowest bits: opaque red is 0xF00F here and
        // 0xF801 in the 5_5_5_1 layout below.
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kRTFormatARGB1555:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

void AttachColor(const RenderSurface& color, int face)
{
    GLES20Functions& gl = GLES2();
    // Depth formats take this path even when they have a texture: their colour attachment is the
    // render buffer made at creation, while the texture belongs to the depth side.
    if (color.textureID == 0 || IsDepthFormat(color.format))
    {
        if (color.deviceBuffers[kRenderBuffer] != 0)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       color.deviceBuffers[kRenderBuffer]);
        return;
    }
    // The face targets are consecutive, in the order +X, -X, +Y, -Y, +Z, -Z, so face 2 selects +Y.
    // A 2D surface ignores face.
    const GLenum target = (color.flags & kSurfaceCubeMap) ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, GLuint(color.textureID), 0);
}

void AttachDepth(const RenderSurface& depth)
{
    GLES20Functions& gl = GLES2();
    if (depth.textureID != 0)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLuint(depth.textureID), 0);
    else
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   depth.deviceBuffers[kRenderBuffer]);
}

// The platform's recorded framebuffer, else the one bound when targets first changed.
GLint MainFramebuffer()
{
    const int recorded = GetGLDefaultFramebuffer();
    // Zero is a valid framebuffer name, so only a negative value counts as not recorded.
    return recorded >= 0 ? recorded : Targets().mainFramebuffer;
}

void BindMainFramebuffer()
{
    GLES20Functions& gl = GLES2();
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // This return also protects the main framebuffer: the detach calls below act on whatever is
    // bound, and would strip its attachments or raise a GL error on framebuffer 0.
    if (bound == MainFramebuffer())
        return;
    // Detaching has to precede the bind, while the render texture framebuffer is still current.
    // Attaching render buffer 0 removes a texture attachment as well.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(MainFramebuffer()));
}
} // namespace

void ResetRenderTargetState()
{
    // Makes no GL calls: the old framebuffer name is dropped, not deleted. The next switch reads
    // the main framebuffer again and generates a new one for render textures.
    Targets() = RenderTargetState();
}

RenderSurface* TexturesGLES20::CreateRenderColorSurface(int textureID, int width, int height, int format,
                                                        std::uint32_t createFlags)
{
    const DeviceCaps& caps = GetGraphicsCaps();
    // The range test must come before the lookup, because format indexes the support table.
    // Callers get null for an unsupported format.
    if (!caps.hasRenderToTexture || format < 0 || format >= kRTFormatCount || !caps.supportsRenderTextureFormat[format])
        return nullptr;
    auto* surface = new RenderSurface{textureID, width, height, format, createFlags, {}, true};
    if (IsDepthFormat(format))
    {
        // The framebuffer still needs a colour buffer to be complete.
        surface->deviceBuffers[kRenderBuffer] = MakeRenderBuffer(GL_RGBA4, width, height);
        return surface;
    }
    GLES20Functions& gl = GLES2();
    const ColorTexelFormat texel = ColorTexelFormatOf(format);
    const bool cube = (createFlags & kSurfaceCubeMap) != 0;
    GetGfxDevice().SetTexture(0, textureID, cube ? kTexDimCUBE : kTexDim2D);
    if (cube)
    {
        // Cube faces must be square, so width serves for both sides and height is not used.
        for (int face = 0; face < 6; ++face)
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(texel.format), width, width, 0,
                          texel.format, texel.type, nullptr);
        return surface;
    }
    SetClampedFilter(GL_NEAREST);
    // ES 2.0 wants the internal format equal to the pixel format, hence the same value twice. The
    // null data only reserves storage, leaving the contents undefined.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(texel.format), width, height, 0, texel.format, texel.type, nullptr);
    if (createFlags & kSurfaceMipMaps)
    {
        ConsolePrintf("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    return surface;
}

RenderSurface* TexturesGLES20::CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                                        std::uint32_t createFlags)
{
    const DeviceCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return nullptr;
    auto* surface = new RenderSurface{textureID, width, height, depthFormat, createFlags, {}, false};
    const DepthStorageGL storage = ChooseDepthStorage(depthFormat);
    // A texture ID gives depth that can be sampled later; without one a render buffer is enough.
    // With neither a texture nor a depth format, the surface is still returned but has no storage.
    if (textureID != 0)
    {
        GetGfxDevice().SetTexture(0, textureID, kTexDim2D);
        GLES2().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.textureFormat), width, height, 0,
                           storage.textureFormat, storage.textureType, nullptr);
        SetClampedFilter(GL_LINEAR);
    }
    else if (depthFormat != kDepthFormatNone)
        surface->deviceBuffers[kRenderBuffer] = MakeRenderBuffer(storage.renderBuffer, width, height);
    return surface;
}

// Takes the pointer by reference so the caller's copy ends up null; a null surface is ignored.
void TexturesGLES20::DestroyRenderSurface(RenderSurface*& surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        GetGfxDevice().DeleteTexture(surface->textureID);
    RenderTargetState& state = Targets();
    if (surface == state.color || surface == state.depth)
    {
        LogConsoleMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0,
                          "Runtime/GfxDevice/opengles20/RenderTextureGLES20", 433, kLogWarning);
        RenderSurface* none = nullptr;
        // Must run before the delete below, because SetRenderTargets still reads the old colour
        // surface's flags and texture ID through the state.
        SetRenderTargets(1, &none, nullptr, -1);
    }
    if (surface->deviceBuffers[kRenderBuffer] != 0)
        GLES2().DeleteRenderbuffers(1, &surface->deviceBuffers[kRenderBuffer]);
    delete surface;
    surface = nullptr;
}

// Returns true only when something changed. Only colors[0] is used, and a count of 0 means no
// colour surface.
bool TexturesGLES20::SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face)
{
    RenderTargetState& state = Targets();
    RenderSurface* color = count > 0 ? colors[0] : nullptr;
    // Face is part of the comparison, so moving from face 0 to face 1 of the same cube map still
    // reattaches.
    if (color == state.color && depth == state.depth && face == state.face)
        return false;
    GLES20Functions& gl = GLES2();
    // Has to be read before the first bind below, which would otherwise hide the platform's
    // framebuffer. Later calls keep the saved value.
    if (state.mainFramebuffer == -1)
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &state.mainFramebuffer);
    GetGfxDevice().GetFrameStats().stateChanges.renderTexture++;

    // Both surfaces are required: with only one of them, drawing goes to the main framebuffer,
    // though the state still records what was passed.
    if (color != nullptr && depth != nullptr)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, RenderTextureFramebuffer());
        AttachColor(*color, face);
        AttachDepth(*depth);
        // Completeness is read for drivers that need it and otherwise not acted on.
        gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    else
        BindMainFramebuffer();

    // Rendering wrote only level 0 of the surface being left, so its smaller levels are rebuilt
    // now. This needs the old state, which is why the new targets are stored afterwards.
    if (state.color != nullptr && (state.color->flags & kSurfaceMipMaps) && state.color->textureID != 0)
    {
        GetGfxDevice().SetTexture(0, state.color->textureID, kTexDim2D);
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    state.color = color;
    state.depth = depth;
    state.face = face;
    return true;
}

RenderSurface* TexturesGLES20::GetActiveRenderColorSurface()
{
    return Targets().color;
}

RenderSurface* TexturesGLES20::GetActiveRenderDepthSurface()
{
    return Targets().depth;
}

// Copies from the framebuffer bound at the time of the call. x and y pick the source corner, and
// the result lands at 0, 0 of the texture's level 0. The depth surface is ignored.
bool TexturesGLES20::GrabIntoRenderTexture(RenderSurface* color, RenderSurface*, int x, int y, int width, int height)
{
    if (color == nullptr)
        return false;
    GetGfxDevice().SetTexture(0, color->textureID, kTexDim2D);
    GLES2().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    return true;
}

int GetMainRenderTargetFormat()
{
    GLES20Functions& gl = GLES2();
    return DetectMainRenderTargetFormat(gl, [&gl](GLenum target, GLenum name, GLint* value) {
        gl.GetRenderbufferParameteriv(target, name, value);
    });
}

int TexturesGLES20::GetDefaultRenderTextureFormat()
{
    // The device checks the result against the render-texture formats it supports.
    const RenderSurface* color = Targets().color;
    return color != nullptr ? color->format : GetMainRenderTargetFormat();
}

// False while the main framebuffer is active, since no colour surface is recorded then.
bool TexturesGLES20::IsActiveColorSurfaceDepth()
{
    const RenderSurface* color = Targets().color;
    return color != nullptr && IsDepthFormat(color->format);
}

bool TexturesGLES20::IsRenderTextureMsaaResolveNeeded()
{
    // Passes the stored name directly, so asking does not create the framebuffer; it is 0 until a
    // render texture has been bound.
    return InstalledHooks<AppShellHooks>::Get().IsMainMsaaResolveNeeded(Targets().renderTextureFramebuffer);
}
