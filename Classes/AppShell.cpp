/*
 * Connects the engine's shell hooks to the window, surface, message queue and Game Center
 * functions of the application. One static object forwards the calls and is registered by
 * InstallAppShell, which has to run before the engine needs a window, and UninstallAppShell takes
 * it out again. The movie flag is the only state kept here.
 */
#include "Classes/AppShell.h"

#include "Classes/EAGLView.h"
#include "Classes/FrameDriving.h"
#include "Classes/MainWindow.h"
#include "Classes/ScreenOrientation.h"
#include "Classes/iPhone_GlesSupport.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "Runtime/Misc/AppShellHooks.h"

namespace
{
bool gMoviePresented = false;

class AppShell final : public AppShellHooks
{
public:
    bool CreateWindowAndContext(void*& window, int& width, int& height, int& apiVersion) override
    {
        // The leading :: is essential: the member has the same name as the free function, and
        // without it the call would find the member itself.
        return ::CreateWindowAndContext(window, width, height, apiVersion);
    }
    void* GetMainGLView() override { return ::GetMainGLView(); }
    void* GetMainViewController() override { return ::GetMainViewController(); }
    void DeliverQueuedObjectMessages() override { ::DeliverQueuedObjectMessages(GetObjectMessageQueue()); }
    void DispatchOneGameCenterCallback() override { ::DispatchOneGameCenterCallback(); }
    void RequestAutorotationAttempt() override { ::RequestAutorotationAttempt(); }
    void SetDisplayLinkFrameInterval(int framesPerSecond) override { ::SetDisplayLinkFrameInterval(framesPerSecond); }
    void PresentMainSurface() override { PresentSurface(GetMainSurface()); }
    bool ResolveMainMsaaIntoTarget(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                                   unsigned depthTexture, unsigned depthRenderbuffer) override
    {
        return ::ResolveMainMsaaIntoTarget(framebuffer, colorTexture, colorRenderbuffer, depthTexture,
                                           depthRenderbuffer);
    }
    bool IsMainMsaaResolveNeeded(unsigned framebuffer) override { return ::IsMainMsaaResolveNeeded(framebuffer); }
    void SetMoviePresented(bool presented) override { gMoviePresented = presented; }
};

// Static, so the pointer given to Install stays valid for as long as it is registered.
AppShell gAppShell;
} // namespace

void InstallAppShell()
{
    InstalledHooks<AppShellHooks>::Install(&gAppShell);
}

void UninstallAppShell()
{
    InstalledHooks<AppShellHooks>::Install(nullptr);
}

bool IsMoviePresented()
{
    // False until the engine first reports a movie; uninstalling the shell does not reset it.
    return gMoviePresented;
}
