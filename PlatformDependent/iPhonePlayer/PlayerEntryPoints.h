#pragma once

#include <string>
#include <vector>

class GfxDevice;

// The plain functions through which the app shell drives the engine:
// start-up, one frame, pause, quit, the first level, the graphics device and
// its present. All run on the main thread.

// main hands the argument count over before anything else runs.
int PlayerStartHook(int argumentCount);
// Starts the engine on the bundle's "Data" folder. Returns only on success:
// any failure prints its line and ends the process with status 1.
void PlayerStart(const std::string& bundlePath);
// The engine's graphics start-up asks for its device here: the shell makes
// window and context, the device of the context's GL ES version follows.
// Null when the shell could not make a context or the version is unknown.
GfxDevice* CreatePlatformGfxDevice();
void PlayerLoadFirstLevel();
bool PlayerIsFirstLevelLoaded();
// One pass of the player loop unless paused; ends the process with status 0
// after quitting when a script asked to quit.
void PlayerRunFrame();
// Both GL ES devices present through here.
void PlayerPresentFrame();
void PlayerGfxFinish();
// Pauses (as the system does) or resumes, then saves the preferences.
void PlayerSetPaused(bool paused);
void PlayerQuit();
// The window the shell made for the engine, or null.
void* PlayerGetMainWindow();

// The engine's start-up steps PlayerStart and PlayerLoadFirstLevel run,
// replaceable so the shell can be started without data or a GPU.
struct PlayerEngineSteps
{
    PlayerEngineSteps();
    int (*initializeScriptingRuntime)(const std::vector<std::string>& paths, const std::string& configFolder);
    bool (*initEngineNoGraphics)(const std::string& dataFolder, const std::string& applicationFolder);
    bool (*initializeGfxDevice)();
    bool (*initEngineGraphics)();
    // Touch slots, acceleration and the input frame counter start afresh.
    void (*resetDeviceInput)();
    void (*loadFirstLevel)();
};
// The entry points as before start-up, running the given steps.
void ResetPlayerEntryPoints(const PlayerEngineSteps& steps = PlayerEngineSteps());
