#include "Classes/GLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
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
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return EGL_NO_DISPLAY;
    return display;
}

class GLSurfaceDeviceHooks final : public PlatformGfxDeviceHooks, public GLES20PresentHooks
{
public:
    GfxDevice* CreatePlatformGfxDevice() override
    {
        surface = GLSurface::Create(2, width, height);
        if (surface == nullptr)
            return nullptr;
        // Only the phone's iPad 2 on early systems needs the colour-mask workaround.
        return CreateGfxDeviceGLES20(false);
    }
    void PresentFrame() override
    {
        if (surface != nullptr)
            surface->Present();
    }

    int width = 0;
    int height = 0;
    std::unique_ptr<GLSurface> surface;
};

GLSurfaceDeviceHooks gHooks;
} // namespace

std::unique_ptr<GLSurface> GLSurface::Create(int apiVersion, int width, int height)
{
    if (apiVersion != 2)
        return nullptr;
    std::unique_ptr<GLSurface> surface(new GLSurface());
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    surface->m_Display = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE ||
        eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount == 0)
        return nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    surface->m_Context = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        return nullptr;
    const char* missing = nullptr;
    if (!LoadGLES20Functions(GLES2(), LookupGLProc, &missing))
    {
        ConsolePrintf("GL ES 2.0 entry point %s is missing\n", missing);
        return nullptr;
    }
    // Surfaceless contexts have no default framebuffer: the picture goes into
    // renderbuffers of our own.
    GLES20Functions& gl = GLES2();
    surface->m_Width = width;
    surface->m_Height = height;
    gl.GenFramebuffers(1, &surface->m_Framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface->m_Framebuffer);
    gl.GenRenderbuffers(1, &surface->m_ColorBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface->m_ColorBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->m_ColorBuffer);
    gl.GenRenderbuffers(1, &surface->m_DepthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface->m_DepthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->m_DepthBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->m_DepthBuffer);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return nullptr;
    gl.Viewport(0, 0, width, height);
    return surface;
}

GLSurface::~GLSurface()
{
    if (m_Context != nullptr)
    {
        GLES20Functions& gl = GLES2();
        if (m_Framebuffer != 0)
        {
            gl.DeleteFramebuffers(1, &m_Framebuffer);
            gl.DeleteRenderbuffers(1, &m_ColorBuffer);
            gl.DeleteRenderbuffers(1, &m_DepthBuffer);
        }
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
    }
    if (m_Display != nullptr)
        eglTerminate(m_Display);
}

void GLSurface::BindMainFramebuffer()
{
    GLES2().BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void GLSurface::Present()
{
    GLES2().Flush();
}

void InstallGLSurfaceDevice(int width, int height)
{
    gHooks.width = width;
    gHooks.height = height;
    InstalledHooks<PlatformGfxDeviceHooks>::Install(&gHooks);
    InstalledHooks<GLES20PresentHooks>::Install(&gHooks);
}

void UninstallGLSurfaceDevice()
{
    InstalledHooks<PlatformGfxDeviceHooks>::Install(nullptr);
    InstalledHooks<GLES20PresentHooks>::Install(nullptr);
    gHooks.surface.reset();
}

GLSurface* GetMainGLSurface()
{
    return gHooks.surface.get();
}
