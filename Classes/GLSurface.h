#pragma once

#include <memory>

class GfxDevice;

// The app's GL surface on Linux: an EGL context on Mesa's surfaceless
// platform with an offscreen framebuffer standing in for the phone's render
// buffer. No display is needed, so it runs the same on a developer's machine
// and on CI.
class GLSurface
{
public:
    // Makes the context for GL ES apiVersion (1 for ES 1.1, 2 for ES 2.0),
    // loads the matching device's entry points and makes a width x height
    // colour and depth-stencil framebuffer, bound and current. Null when EGL
    // or the context cannot be had.
    static std::unique_ptr<GLSurface> Create(int apiVersion, int width, int height);
    ~GLSurface();
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    unsigned GetFramebuffer() const { return m_Framebuffer; }
    // Binds the main framebuffer again (after rendering into textures).
    void BindMainFramebuffer();
    // Finishes the frame; the picture stays in the framebuffer for read-back.
    void Present();

private:
    GLSurface() = default;

    int m_ApiVersion = 2;
    void* m_Display = nullptr;
    void* m_Context = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    unsigned m_Framebuffer = 0;
    unsigned m_ColorBuffer = 0;
    unsigned m_DepthBuffer = 0;
};

// Installs the platform-device hook that makes the surface and its device at
// graphics start-up: ES 2.0 where the platform has it, else ES 1.1;
// glesVersion 1 forces ES 1.1. The surface lives until UninstallGLSurfaceDevice.
void InstallGLSurfaceDevice(int width, int height, int glesVersion = 2);
void UninstallGLSurfaceDevice();
// The surface made at start-up, or null.
GLSurface* GetMainGLSurface();
