/*
 * Owns the framebuffers the engine draws its screen image into and copies each finished frame to
 * the layer that the view shows. CreateSurface derives the pixel size and builds the buffers;
 * PresentSurface then resolves, captures, discards and reads back, in that order, and last applies
 * changed display settings. With multisampling, drawing goes to a second framebuffer that is
 * resolved into the plain one. The default framebuffer known to the graphics device must follow
 * whichever of the two is drawn into. The API version has to be set and a context current before
 * these GL calls are made.
 */
#include "Classes/iPhone_GlesSupport.h"

#include <cmath>

#include "Classes/GLFramebufferCalls.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/Utilities/Console.h"

// The do/while wrapper makes the macro a single statement, so it can stand in an unbraced if/else.
// The error is logged with the caller's file and line, and execution goes on.
#define GLES_CHK(expr)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        expr;                                                                                                          \
        CheckGLError(__FILE__, __LINE__);                                                                              \
    } while (false)

namespace
{
MainSurface gSurface;
int gApiVersion = 2;
bool gHasDiscardExtension = false;
bool gHasMultisampleExtension = false;
bool gSuppressPresent = false;
bool gAppPaused = false;
void (*gFramePresentedObserver)() = nullptr;

GLFramebufferCalls GL()
{
    return GLFramebufferCallsFor(gApiVersion);
}

GLuint Bound(GLenum binding)
{
    GLint name = 0;
    GL().getIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

void DeleteRenderbuffer(std::uint32_t& name)
{
    // Zero means "no object" throughout the surface; clearing the name after deletion makes a
    // second call harmless.
    if (name == 0)
        return;
    GLES_CHK(GL().deleteRenderbuffers(1, &name));
    name = 0;
}

void DeleteFramebuffer(std::uint32_t& name)
{
    if (name == 0)
        return;
    GLES_CHK(GL().deleteFramebuffers(1, &name));
    name = 0;
}

GLsizei PixelWidth(const MainSurface& surface)
{
    return static_cast<GLsizei>(surface.width);
}

GLsizei PixelHeight(const MainSurface& surface)
{
    return static_cast<GLsizei>(surface.height);
}

// The storage of the bound renderbuffer from the layer's drawable; a null
// layer detaches it. False when the context refused.
bool StorageFromDrawable(const MainSurface& surface, EAGLLayer* layer)
{
    const GLFramebufferCalls gl = GL();
    // Errors left by earlier calls are drained first, so that the check at the end speaks only for
    // the storage call.
    while (gl.getError() != GL_NO_ERROR)
    {
    }
    if (layer == nullptr)
        gl.renderbufferStorage(GL_RENDERBUFFER, surface.colorFormat, 0, 0);
    else
        gl.renderbufferStorage(GL_RENDERBUFFER, layer->drawableColorFormat, PixelWidth(surface), PixelHeight(surface));
    return gl.getError() == GL_NO_ERROR;
}

// The presented frame goes into the layer's picture, which the view draws.
bool PresentRenderbuffer(MainSurface& surface)
{
    EAGLLayer* layer = surface.layer;
    if (layer == nullptr || surface.framebuffer == 0)
        return false;
    const GLFramebufferCalls gl = GL();
    const GLuint previous = Bound(GL_FRAMEBUFFER_BINDING);
    const int width = PixelWidth(surface);
    const int height = PixelHeight(surface);
    // Four bytes per pixel for RGBA: 640 by 960 needs 2,457,600 bytes. The buffer is resized
    // before the read because GL writes straight into it.
    layer->image.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Reading uses the plain framebuffer, which holds the resolved image when multisampling is on.
    gl.bindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    gl.readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, layer->image.data());
    const bool presented = gl.getError() == GL_NO_ERROR;
    gl.bindFramebuffer(GL_FRAMEBUFFER, previous);
    gl.flush();
    // After a failed read the size is set to zero, so the layer doesn't claim a picture whose
    // pixels were not delivered.
    layer->imageWidth = presented ? width : 0;
    layer->imageHeight = presented ? height : 0;
    return presented;
}
} // namespace

MainSurface& GetMainSurface()
{
    return gSurface;
}

void SetSurfaceApiVersion(int apiVersion)
{
    gApiVersion = apiVersion;
}

void SetAppPaused(bool paused)
{
    gAppPaused = paused;
}

bool IsAppPaused()
{
    return gAppPaused;
}

void SetSuppressPresent(bool suppress)
{
    gSuppressPresent = suppress;
}

void CheckGLError(const char* file, int line)
{
    // One error is fetched per check; getError also clears the one it returns.
    const GLenum error = GL().getError();
    if (error != GL_NO_ERROR)
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

void InitGLSurface(MainSurface& surface, EAGLLayer& layer, std::uint32_t colorFormat, std::uint32_t depthFormat,
                   int samples)
{
    // Starting from an empty surface drops any GL names it held without deleting them, so a
    // surface in use must go through DestroySurface first.
    surface = MainSurface();
    surface.colorFormat = colorFormat;
    surface.depthFormat = depthFormat;
    surface.layer = &layer;
    // The sample count stays 0 until CheckGLESExtensions has found the multisample extension.
    // ApplySurfaceSettingChanges picks up the player's count after a later present.
    surface.samples = gHasMultisampleExtension && samples > 0 ? static_cast<std::uint32_t>(samples) : 0;
    surface.use32bitColor = colorFormat == kSurfaceColorRGBA8;
    CreateSurface(surface, layer);
}

void CreateSurface(MainSurface& surface, EAGLLayer& layer)
{
    // A surface is tied to the layer given to InitGLSurface; any other layer is logged and leaves
    // the surface as it was.
    if (surface.layer != &layer)
    {
        ConsolePrintf("Assertion failed: eaglLayer == [view layer]\n");
        return;
    }
    // Bounds are rounded to whole points first, and the scaled result is rounded again to whole
    // pixels: 320.4 becomes 320, then 640 at scale 2.
    float width = std::round(layer.boundsWidth);
    float height = std::round(layer.boundsHeight);
    const int targetResolution = PlayerGetTargetResolution();
    if ((targetResolution == 0 || targetResolution == 2) && layer.viewSupportsContentScale && layer.screenScale > 0.0f)
    {
        layer.contentScaleFactor = layer.screenScale;
        PlayerSetScreenScale(layer.screenScale);
        width = std::round(width * layer.screenScale);
        height = std::round(height * layer.screenScale);
    }
    // The size must be stored before the buffers are built, since their storage is allocated from
    // these fields.
    surface.width = width;
    surface.height = height;
    CreateMainFramebuffer(surface);
    // Building the depth or multisample buffers leaves another renderbuffer bound, so the colour
    // one is bound again.
    GLES_CHK(GL().bindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer));
}

void InitEAGLLayer(EAGLLayer& layer, bool use32bitColor)
{
    layer.opaque = true;
    layer.retainedBacking = false;
    layer.drawableColorFormat = use32bitColor ? kSurfaceColorRGBA8 : kSurfaceColorRGB565;
}

void CreateMainFramebuffer(MainSurface& surface)
{
    const GLFramebufferCalls gl = GL();
    // The earlier binding is remembered only for the failure path; on success the new buffers stay
    // bound.
    const GLuint previousRenderbuffer = Bound(GL_RENDERBUFFER_BINDING);
    // Releasing first makes this call usable for a rebuild too; on a new surface all names are
    // zero and nothing happens.
    DestroyMainFramebuffer(surface);
    if (surface.layer == nullptr)
        return;
    // The layer's format is derived from use32bitColor and then copied back, so the layer, the
    // surface and later multisample storage agree.
    InitEAGLLayer(*surface.layer, surface.use32bitColor);
    surface.colorFormat = surface.layer->drawableColorFormat;

    GLES_CHK(gl.genRenderbuffers(1, &surface.colorRenderbuffer));
    GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer));
    // Without storage the surface keeps framebuffer 0, which PresentRenderbuffer reports as a
    // failed present.
    if (!StorageFromDrawable(surface, surface.layer))
    {
        DeleteRenderbuffer(surface.colorRenderbuffer);
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, previousRenderbuffer));
        ConsolePrintf("FAILED allocating render buffer storage from gles context\n");
        return;
    }
    GLES_CHK(gl.genFramebuffers(1, &surface.framebuffer));
    GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer));
    // The graphics device learns the new name here; CreateMsaaAndDepthBuffers replaces it with the
    // multisample framebuffer when one is made.
    SetGLDefaultFramebuffer(surface.framebuffer);
    GLES_CHK(gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                        surface.colorRenderbuffer));
    CreateMsaaAndDepthBuffers(surface);
}

void DestroyMainFramebuffer(MainSurface& surface)
{
    if (surface.colorRenderbuffer != 0)
    {
        const GLFramebufferCalls gl = GL();
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer));
        // The drawable's storage is given up while the renderbuffer is still bound, since the call
        // works on the current binding; only then is the name deleted.
        StorageFromDrawable(surface, nullptr);
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(surface.colorRenderbuffer);
    }
    DeleteFramebuffer(surface.framebuffer);
    DestroyMsaaAndDepthBuffers(surface);
}

void CreateMsaaAndDepthBuffers(MainSurface& surface)
{
    const GLFramebufferCalls gl = GL();
    auto bindMain = [&] {
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer));
        GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer));
    };
    bindMain();
    // The device is pointed at the plain framebuffer before the old multisample one is deleted, so
    // it never keeps the name of a deleted object from here.
    SetGLDefaultFramebuffer(surface.framebuffer);
    DestroyMsaaAndDepthBuffers(surface);
    bindMain();

    const GLsizei width = PixelWidth(surface);
    const GLsizei height = PixelHeight(surface);
    // A count of 0 or 1 means no multisampling. The function pointer is tested too, because the
    // table may lack the call.
    if (surface.samples > 1 && gl.renderbufferStorageMultisample != nullptr)
    {
        const auto samples = static_cast<GLsizei>(surface.samples);
        GLES_CHK(gl.genRenderbuffers(1, &surface.msaaColorRenderbuffer));
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRenderbuffer));
        GLES_CHK(gl.genFramebuffers(1, &surface.msaaFramebuffer));
        GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, surface.msaaFramebuffer));
        // From now on the engine's drawing to the screen lands in the multisample framebuffer,
        // which is also left bound.
        SetGLDefaultFramebuffer(surface.msaaFramebuffer);
        GLES_CHK(gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, surface.colorFormat, width, height));
        GLES_CHK(gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                            surface.msaaColorRenderbuffer));
        // Depth must have the same sample count as colour for the framebuffer to be complete, so
        // it gets a multisample buffer of its own.
        if (surface.depthFormat != 0)
        {
            GLES_CHK(gl.genRenderbuffers(1, &surface.msaaDepthRenderbuffer));
            GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.msaaDepthRenderbuffer));
            GLES_CHK(gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, width, height));
            GLES_CHK(gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                                surface.msaaDepthRenderbuffer));
        }
    }
    else if (surface.depthFormat != 0)
    {
        // Here the plain framebuffer is still bound from bindMain, so the depth buffer attaches to
        // it directly.
        GLES_CHK(gl.genRenderbuffers(1, &surface.depthRenderbuffer));
        GLES_CHK(gl.bindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer));
        GLES_CHK(gl.renderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, width, height));
        GLES_CHK(gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                            surface.depthRenderbuffer));
    }
}

void DestroyMsaaAndDepthBuffers(MainSurface& surface)
{
    // Zero names are skipped, so this works whichever of the two layouts was built.
    DeleteRenderbuffer(surface.depthRenderbuffer);
    DeleteRenderbuffer(surface.msaaDepthRenderbuffer);
    DeleteRenderbuffer(surface.msaaColorRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

void CheckGLESExtensions()
{
    // The answers are cached, because they are consulted on each present. Until this runs, both
    // features count as absent.
    gHasDiscardExtension = PlayerHasGLESExtension("GL_EXT_discard_framebuffer");
    gHasMultisampleExtension = PlayerHasGLESExtension("GL_APPLE_framebuffer_multisample");
}

bool IsMultisampleActive(const MainSurface& surface)
{
    return gHasMultisampleExtension && surface.samples > 1;
}

void ResolveAndDiscardBeforePresent(MainSurface& surface)
{
    const GLFramebufferCalls gl = GL();
    const bool multisample = IsMultisampleActive(surface);
    if (multisample)
    {
        // The resolve copies from the read binding to the draw binding, so both are set first.
        GLES_CHK(gl.bindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, surface.msaaFramebuffer));
        GLES_CHK(gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, surface.framebuffer));
        GLES_CHK(gl.resolveMultisampleFramebuffer());
    }
    // The screenshot comes after the resolve, so it sees the finished image, and before the
    // discard, so nothing it may read has been given up.
    if (PlayerIsScreenshotPending())
    {
        const GLuint previous = Bound(GL_FRAMEBUFFER_BINDING);
        GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer));
        PlayerCaptureScreenshot();
        GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, previous));
    }
    if (gHasDiscardExtension && gl.discardFramebuffer != nullptr)
    {
        GLenum attachments[3];
        GLsizei count = 0;
        // After the resolve the multisample colour is no longer needed. Without multisampling,
        // colour is the picture about to be presented and must be kept.
        if (multisample)
            attachments[count++] = GL_COLOR_ATTACHMENT0;
        if (surface.depthFormat != 0)
            attachments[count++] = GL_DEPTH_ATTACHMENT;
        // The list holds one to three entries: three with multisampling and depth, only stencil
        // with neither.
        attachments[count++] = GL_STENCIL_ATTACHMENT;
        // With multisampling the read binding still names the multisample framebuffer, so its
        // contents are dropped and the resolved image is left alone.
        GLES_CHK(gl.discardFramebuffer(multisample ? GL_READ_FRAMEBUFFER_APPLE : GL_FRAMEBUFFER, count, attachments));
    }
}

void PresentSurface(MainSurface& surface)
{
    // Returning here also postpones the setting changes, so buffers are not replaced during
    // suppressed frames or while the app is paused.
    if (gSuppressPresent || gAppPaused)
        return;
    ResolveAndDiscardBeforePresent(surface);
    GLES_CHK(GL().bindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer));
    // The observer hears only of frames that reached the layer; a failure is logged and the frame
    // is dropped.
    if (!PresentRenderbuffer(surface))
        ConsolePrintf("failed to present renderbuffer (%s:%i)\n", __FILE__, __LINE__);
    else if (gFramePresentedObserver != nullptr)
        gFramePresentedObserver();
    // Settings change only once the current frame is out, since rebuilding the buffers would lose
    // its contents; the next frame uses them.
    ApplySurfaceSettingChanges(surface);
}

void SetFramePresentedObserver(void (*observer)())
{
    gFramePresentedObserver = observer;
}

void ApplySurfaceSettingChanges(MainSurface& surface)
{
    const bool use32bitColor = PlayerUse32BitDisplayBuffer();
    if (use32bitColor != surface.use32bitColor)
    {
        // The flag must be updated before the rebuild, which reads it to choose the colour format.
        // The pixel size stays the same.
        surface.use32bitColor = use32bitColor;
        CreateMainFramebuffer(surface);
    }
    if (!gHasMultisampleExtension)
        return;
    const auto samples = static_cast<std::uint32_t>(PlayerGetMsaaSampleCount(0));
    // A change from 0 to 4 replaces the plain depth buffer with multisample colour and depth; a
    // change back to 0 does the reverse. The main colour buffer is kept.
    if (samples != surface.samples)
    {
        surface.samples = samples;
        CreateMsaaAndDepthBuffers(surface);
    }
    if (IsMultisampleActive(surface))
    {
        // Presenting left the plain framebuffer in use for the resolve, so the multisample one is
        // bound again for the next frame's drawing.
        GLES_CHK(GL().bindFramebuffer(GL_FRAMEBUFFER, surface.msaaFramebuffer));
        SetGLDefaultFramebuffer(surface.msaaFramebuffer);
    }
}

void DestroySurface(MainSurface& surface)
{
    // The engine's pending drawing is finished first, because it may still use the buffers deleted
    // next.
    PlayerGfxFinish();
    DestroyMainFramebuffer(surface);
}

bool IsMainMsaaResolveNeeded(std::uint32_t framebuffer)
{
    // Neither of the main surface's own framebuffers counts as a target: one is the source of the
    // resolve, the other is filled when presenting.
    return IsMultisampleActive(gSurface) && framebuffer != gSurface.framebuffer &&
           framebuffer != gSurface.msaaFramebuffer;
}

bool ResolveMainMsaaIntoTarget(std::uint32_t framebuffer, std::uint32_t colorTexture, std::uint32_t colorRenderbuffer,
                               std::uint32_t depthTexture, std::uint32_t depthRenderbuffer)
{
    if (!IsMainMsaaResolveNeeded(framebuffer))
        return false;
    const GLFramebufferCalls gl = GL();
    const GLuint previous = Bound(GL_FRAMEBUFFER_BINDING);
    GLES_CHK(gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, framebuffer));
    // A texture takes precedence over a renderbuffer. When both names are 0, the attachment the
    // target already has is left as it is; depth follows the same rule.
    if (colorTexture != 0)
        GLES_CHK(gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture,
                                         0));
    else if (colorRenderbuffer != 0)
        GLES_CHK(gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                            colorRenderbuffer));
    if (depthTexture != 0)
        GLES_CHK(gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture,
                                         0));
    else if (depthRenderbuffer != 0)
        GLES_CHK(gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                            depthRenderbuffer));
    // The source is bound to the read side only, leaving the target on the draw side for the
    // resolve.
    GLES_CHK(gl.bindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, gSurface.msaaFramebuffer));
    GLES_CHK(gl.resolveMultisampleFramebuffer());
    // Binding GL_FRAMEBUFFER sets both the read and the draw side, so the caller gets a single
    // framebuffer back for both.
    GLES_CHK(gl.bindFramebuffer(GL_FRAMEBUFFER, previous));
    // True means that the resolve was issued; GL errors on the way are logged and don't change the
    // result.
    return true;
}
