#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Start-up and shutdown steps that belong to subsystems built above the engine
// core: the graphics device, shaders, render textures, the screen manager,
// the GUI, renderers, text meshes and screenshots. Each fills its steps when
// it lands; until then they do nothing.
class EngineLifecycleHooks
{
public:
    virtual ~EngineLifecycleHooks() = default;

    // Before any graphics context exists.
    virtual void CreateRenderBufferPool() {}
    virtual void CreateScreenManager() {}
    // The GUI dispatcher and the GUI clip state.
    virtual void CreateGUIState() {}

    // Once the graphics device exists: the hidden transform of renderers that have none.
    virtual void CreateRendererSharedTransform() {}

    // Shutdown, in the order the engine calls them.
    virtual void FinishRendering() {}
    virtual void ClearTextMeshGenerators() {}
    virtual void CleanupRenderers() {}
    // Stays empty on this platform: materials keep no keyword state of their
    // own, and the keyword table goes with the shader globals at shutdown.
    virtual void ReleaseMaterialKeywords() {}
    virtual void WaitForScreenshotWriter() {}
    virtual void DestroyRenderBufferPool() {}
    virtual void DestroyGUIDispatcher() {}
    virtual void DestroyGUIClipState() {}
    virtual void DestroyScreenManager() {}
};

// What quitting asks of the subsystems that keep outside state: video
// textures, networking, the cursor, the preferences and the device's input.
class PlayerQuitHooks
{
public:
    virtual ~PlayerQuitHooks() = default;
    virtual void QuitVideoTextures() {}
    virtual void QuitNetworking() {}
    // Cursor shown, outside the window, unlocked and not lockable.
    virtual void ReleaseCursor() {}
    virtual void SavePlayerPreferences() {}
    // The touch table and orientation notifications.
    virtual void ShutdownDeviceInput() {}
};
