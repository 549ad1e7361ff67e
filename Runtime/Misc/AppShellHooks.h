#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// What the player hands to the platform's shell: the messages the app queued
// for scene objects, game-centre callbacks, resuming after a pause, the
// display link's pace, rotation, and the window, GL view and main surface the
// shell owns. Windows, views and controllers are the shell's own objects and
// stay opaque here.
class AppShellHooks
{
public:
    virtual ~AppShellHooks() = default;
    virtual void DeliverQueuedObjectMessages() {}
    // At most one per pass.
    virtual void DispatchOneGameCenterCallback() {}
    // Stays empty on this platform: the phone's shell has nothing to wake
    // when the player resumes.
    virtual void PlatformResume() {}
    // The application's target frame rate changed to framesPerSecond (as a
    // script set it, unclamped); the display link derives its interval from it.
    virtual void SetDisplayLinkFrameInterval(int /*framesPerSecond*/) {}
    // The orientations the app may rotate to changed.
    virtual void RequestAutorotationAttempt() {}

    // Makes the window, GL view, controller and GL context; false when no
    // context could be made current. Fills the drawable size in pixels and the
    // GL ES version of the context.
    virtual bool CreateWindowAndContext(void*& window, int& width, int& height, int& apiVersion)
    {
        window = nullptr;
        width = height = apiVersion = 0;
        return false;
    }
    virtual void* GetMainGLView() { return nullptr; }
    virtual void* GetMainViewController() { return nullptr; }
    virtual void PresentMainSurface() {}
    // Resolves the main multisample buffer into a render texture's
    // framebuffer; false when no resolve was needed. A zero texture or
    // renderbuffer attaches nothing of that kind.
    virtual bool ResolveMainMsaaIntoTarget(unsigned, unsigned, unsigned, unsigned, unsigned) { return false; }
    virtual bool IsMainMsaaResolveNeeded(unsigned) { return false; }
    virtual void SetMoviePresented(bool) {}
};
