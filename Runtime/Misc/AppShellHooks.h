#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// What the player hands to the platform's shell: the messages the app queued
// for scene objects, game-centre callbacks, resuming after a pause, the
// frame rate the display link should tick at and the orientations the app may rotate to.
class AppShellHooks
{
public:
    virtual ~AppShellHooks() = default;
    virtual void DeliverQueuedObjectMessages() {}
    // At most one per pass.
    virtual void DispatchOneGameCenterCallback() {}
    virtual void PlatformResume() {}
    virtual void SetDisplayLinkFrameRate(int) {}
    // Before the screen manager sets or clears an orientation the app may rotate to.
    virtual void AllowedOrientationChanging(int, bool) {}
};
