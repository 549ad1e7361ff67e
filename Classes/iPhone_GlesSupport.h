#pragma once

#include <cstdint>
#include <vector>

// The app's main render surface: a colour renderbuffer whose storage is the
// GL view's drawable, an optional depth buffer and, with the multisample
// extension, a multisample framebuffer the frame is drawn into and resolved
// from. All of it runs on the main thread with the app's context current.

inline constexpr std::uint32_t kSurfaceColorRGBA8 = 0x8058;
inline constexpr std::uint32_t kSurfaceColorRGB565 = 0x8D62;
inline constexpr std::uint32_t kSurfaceDepth16 = 0x81A5;

// The GL view's layer as the surface sees it: the view's bounds in points,
// the scales of view and screen, its drawable's properties and the picture
// last presented into it (RGBA, bottom row first, as GL reads it).
struct EAGLLayer
{
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    bool viewSupportsContentScale = true;
    float contentScaleFactor = 1.0f;
    // 0 when the screen has no scale.
    float screenScale = 1.0f;
    bool opaque = false;
    bool retainedBacking = true;
    std::uint32_t drawableColorFormat = kSurfaceColorRGBA8;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint8_t> image;
};

// The one main surface; GL names are 0 while they do not exist.
struct MainSurface
{
    std::uint32_t colorFormat = kSurfaceColorRGBA8;
    std::uint32_t depthFormat = kSurfaceDepth16;
    std::uint32_t framebuffer = 0;
    // 0: the surface must be created.
    std::uint32_t colorRenderbuffer = 0;
    std::uint32_t depthRenderbuffer = 0;
    std::uint32_t samples = 0;
    std::uint32_t msaaFramebuffer = 0;
    std::uint32_t msaaColorRenderbuffer = 0;
    std::uint32_t msaaDepthRenderbuffer = 0;
    float width = 0.0f;
    float height = 0.0f;
    EAGLLayer* layer = nullptr;
    bool use32bitColor = false;
};

MainSurface& GetMainSurface();
// The GL ES version of the app's context (1 or 2): which table the surface calls.
void SetSurfaceApiVersion(int apiVersion);

// Frames and presents stop while the app is inactive.
void SetAppPaused(bool paused);
bool IsAppPaused();
// Set while a rebuilt surface runs frames that must not be shown.
void SetSuppressPresent(bool suppress);

void InitGLSurface(MainSurface& surface, EAGLLayer& layer, std::uint32_t colorFormat, std::uint32_t depthFormat,
                   int samples);
void CreateSurface(MainSurface& surface, EAGLLayer& layer);
void InitEAGLLayer(EAGLLayer& layer, bool use32bitColor);
void CreateMainFramebuffer(MainSurface& surface);
void DestroyMainFramebuffer(MainSurface& surface);
void CreateMsaaAndDepthBuffers(MainSurface& surface);
void DestroyMsaaAndDepthBuffers(MainSurface& surface);
// Once the first level is loaded: which of the two extensions the context has.
void CheckGLESExtensions();
bool IsMultisampleActive(const MainSurface& surface);
void ResolveAndDiscardBeforePresent(MainSurface& surface);
void PresentSurface(MainSurface& surface);
// Called after each frame that reached the layer (null: none), so a host can
// keep what the screen shows.
void SetFramePresentedObserver(void (*observer)());
void ApplySurfaceSettingChanges(MainSurface& surface);
void DestroySurface(MainSurface& surface);
bool ResolveMainMsaaIntoTarget(std::uint32_t framebuffer, std::uint32_t colorTexture, std::uint32_t colorRenderbuffer,
                               std::uint32_t depthTexture, std::uint32_t depthRenderbuffer);
bool IsMainMsaaResolveNeeded(std::uint32_t framebuffer);

// Prints the GL error, if any, with where it was found; the caller goes on.
void CheckGLError(const char* file, int line);
