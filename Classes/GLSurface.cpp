/*
 * Makes an offscreen GL ES context with its own framebuffer and offers it to the graphics start-up
 * through hooks. InstallGLSurfaceDevice stores the wanted size and version and registers gHooks;
 * when the device is asked for, the hooks create the surface, load the function table and return
 * the matching device. Later presents come back through the same object, which owns the surface.
 * Uninstalling removes the hooks and then destroys the surface, so pointers from GetMainGLSurface
 * end there.
 */
#include "Classes/GLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Classes/GLFramebufferCalls.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/Console.h"

namespace
{
void* LookupGLProc(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLDisplay OpenSurfacelessDisplay()
{
    // The call belongs to an EGL extension, so it is looked up at run time and may be absent.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return EGL_NO_DISPLAY;
    return display;
}

// Fills the device's own table for the context; false (logged) when an
// entry point the surface or device needs is missing.
bool LoadFunctions(int apiVersion)
{
    const char* missing = nullptr;
    const bool loaded = apiVersion == 1 ? LoadGLESFunctions(GLES1(), LookupGLProc, &missing)
                                        : LoadGLES20Functions(GLES2(), LookupGLProc, &missing);
    if (!loaded)
    {
        ConsolePrintf("GL ES %s entry point %s is missing\n", apiVersion == 1 ? "1.1" : "2.0", missing);
        return false;
    }
    // In ES 1.1 framebuffer objects are an extension, so the table can load without them; the
    // surface cannot be built then.
    if (apiVersion == 1 && GLES1().GenFramebuffersOES == nullptr)
    {
        ConsolePrintf("GL ES 1.1 context has no framebuffer objects\n");
        return false;
    }
    return true;
}

// One object serves both hooks, so the present hook finds the surface that device creation made.
class GLSurfaceDeviceHooks final : public PlatformGfxDeviceHooks, public GLES20PresentHooks
{
public:
    // ES 2.0 where the platform has it, else ES 1.1; version 1 asks for ES 1.1 only.
    GfxDevice* CreatePlatformGfxDevice() override
    {
        // If the ES 2.0 attempt fails, surface is null and control drops to the ES 1.1 attempt
        // below, which opens the display afresh.
        if (glesVersion != 1)
        {
            surface = GLSurface::Create(2, width, height);
            // Only the phone's iPad 2 on early systems needs the colour-mask workaround.
            if (surface != nullptr)
                return CreateGfxDeviceGLES20(false);
        }
        surface = GLSurface::Create(1, width, height);
        return surface != nullptr ? CreateGfxDeviceGLES() : nullptr;
    }
    void PresentFrame() override
    {
        if (surface != nullptr)
            surface->Present();
    }

    int width = 0;
    int height = 0;
    int glesVersion = 2;
    std::unique_ptr<GLSurface> surface;
};

GLSurfaceDeviceHooks gHooks;
} // namespace

std::unique_ptr<GLSurface> GLSurface::Create(int apiVersion, int width, int height)
{
    if (apiVersion != 1 && apiVersion != 2)
        return nullptr;
    // Each handle is stored in the surface as soon as it exists, so an early return lets the
    // destructor release just what was made.
    std::unique_ptr<GLSurface> surface(new GLSurface());
    surface->m_ApiVersion = apiVersion;
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    surface->m_Display = display;
    const EGLint renderable = apiVersion == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT;
    // The renderable bit must match the version asked for, or the context could not be created
    // from the chosen config.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE ||
        eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount == 0)
        return nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, apiVersion, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    surface->m_Context = context;
    // The order matters: the context is made current first, then its functions are loaded, and
    // only after that may the GL calls below be fetched.
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE || !LoadFunctions(apiVersion))
        return nullptr;
    // Surfaceless contexts have no default framebuffer: the picture goes into
    // renderbuffers of our own.
    const GLFramebufferCalls gl = GLFramebufferCallsFor(apiVersion);
    surface->m_Width = width;
    surface->m_Height = height;
    gl.genFramebuffers(1, &surface->m_Framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, surface->m_Framebuffer);
    gl.genRenderbuffers(1, &surface->m_ColorBuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, surface->m_ColorBuffer);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->m_ColorBuffer);
    gl.genRenderbuffers(1, &surface->m_DepthBuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, surface->m_DepthBuffer);
    // One packed buffer holds 24 bits of depth and 8 of stencil, which is why it is attached at
    // both points below.
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->m_DepthBuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->m_DepthBuffer);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return nullptr;
    // With no window surface there is no size for the context to take its viewport from, so it is
    // set here.
    gl.viewport(0, 0, width, height);
    return surface;
}

// Undoes Create in reverse, from any stage it reached. The GL deletes act on the current context,
// so this surface's context must still be current when it is destroyed.
GLSurface::~GLSurface()
{
    if (m_Context != nullptr)
    {
        // Zero means creation ended before the framebuffer was made, perhaps with no functions
        // loaded, so no GL call is made.
        if (m_Framebuffer != 0)
        {
            const GLFramebufferCalls gl = GLFramebufferCallsFor(m_ApiVersion);
            gl.deleteFramebuffers(1, &m_Framebuffer);
            gl.deleteRenderbuffers(1, &m_ColorBuffer);
            gl.deleteRenderbuffers(1, &m_DepthBuffer);
        }
        // Released first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
    }
    if (m_Display != nullptr)
        eglTerminate(m_Display);
}

void GLSurface::BindMainFramebuffer()
{
    // The functions are fetched on each call; the surface stores only its version, not the
    // pointers.
    GLFramebufferCallsFor(m_ApiVersion).bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void GLSurface::Present()
{
    const GLFramebufferCalls calls = GLFramebufferCallsFor(m_ApiVersion);
    // A requested screenshot is taken from the finished frame, read from the main framebuffer.
    if (IsScreenshotRequested())
    {
        // The engine may have a texture's framebuffer bound at this point; its binding is noted
        // and put back, so the capture leaves no trace in the GL state.
        GLint previous = 0;
        calls.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        calls.bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        CaptureRequestedScreenshot();
        calls.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    // There is no window to swap to, so presenting only sends the queued commands on and does not
    // wait for them.
    calls.flush();
}

void InstallGLSurfaceDevice(int width, int height, int glesVersion)
{
    // Only stored here; the surface is made later, when CreatePlatformGfxDevice is called, so the
    // values must be in place before the hooks are.
    gHooks.width = width;
    gHooks.height = height;
    gHooks.glesVersion = glesVersion;
    InstalledHooks<PlatformGfxDeviceHooks>::Install(&gHooks);
    InstalledHooks<GLES20PresentHooks>::Install(&gHooks);
}

void UninstallGLSurfaceDevice()
{
    // The hooks go first, so that no present or device request arrives through them while the
    // surface is being destroyed.
    InstalledHooks<PlatformGfxDeviceHooks>::Install(nullptr);
    InstalledHooks<GLES20PresentHooks>::Install(nullptr);
    gHooks.surface.reset();
}

GLSurface* GetMainGLSurface()
{
    // The hooks keep ownership; the caller must not delete the surface.
    return gHooks.surface.get();
}
