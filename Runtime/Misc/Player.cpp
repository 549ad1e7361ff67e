/*
 * Keeps the pause state and the target frame rate in process-wide variables and passes changes on
 * to audio, time, the screen and the shell. SetPlayerPause is the one place where the pause state
 * changes, and SetRunInBackground resumes through it. The frame-rate cap is worked out afresh on
 * each request, so a changed vSync count or refresh rate counts at once.
 */
#include "Runtime/Misc/Player.h"

#include <algorithm>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/AudioHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Misc/ScreenManagerHooks.h"

namespace
{
constexpr int kMaximumFrameRate = 1000;
constexpr int kAssumedRefreshRate = 60;

int gPauseState = kPlayerRunning;
int gTargetFrameRate = -1;

void TellEveryGameObjectAboutPause(bool paused)
{
    MessageData data = MessageData::FromBool(paused);
    SendMessageToAllGameObjects(kOnApplicationPause, data);
}
} // namespace

int GetPlayerPauseState()
{
    return gPauseState;
}

void SetPlayerPause(int state)
{
    // A system pause can only be left by resuming: from 2, a request for 1 is dropped and 0 is
    // accepted. Going from 1 to 2 is allowed.
    if (state == gPauseState || (gPauseState == kPlayerPausedBySystem && state == kPlayerPaused))
        return;
    // The build settings are among the first managers read: without them the engine has not started.
    if (GetGlobalManager(kBuildSettingsSlot) == nullptr)
        return;

    InstalledHooks<AudioHooks>::Get().SetPause(state != kPlayerRunning);
    if (TimeManager* time = GetTimeManager())
        time->SetPauseResync();
    if (state == kPlayerPausedBySystem)
    {
        ScreenManagerHooks& screen = InstalledHooks<ScreenManagerHooks>::Get();
        screen.SetCursorInsideWindow(false);
        screen.SetAllowCursorLock(false);
        // Stored before the message goes out, so a handler that asks for the state reads the new
        // one, and one that requests the same state again returns early.
        gPauseState = state;
        TellEveryGameObjectAboutPause(true);
    }
    else if (state == kPlayerRunning)
    {
        InstalledHooks<AppShellHooks>::Get().PlatformResume();
        gPauseState = state;
        TellEveryGameObjectAboutPause(false);
    }
    else
    {
        // A plain pause stops audio and resyncs time but sends no message to the game objects.
        gPauseState = state;
    }
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    InstalledHooks<AppShellHooks>::Get().SetDisplayLinkFrameInterval(rate);
}

// A positive vSync count replaces the target altogether: 60 Hz with a count of 2 gives 30, even if
// the target is 100. With a count of 0 and a target of -1 the result is 1000.
int GetEffectiveTargetFrameRate()
{
    int rate = gTargetFrameRate;
    const int vSyncCount = InstalledHooks<QualitySettingsHooks>::Get().GetVSyncCount();
    if (vSyncCount > 0)
    {
        const int refreshRate = InstalledHooks<ScreenManagerHooks>::Get().GetCurrentRefreshRate();
        // A refresh rate below 1 is taken as 60. The division is whole-numbered, so 75 Hz with a
        // count of 2 gives 37.
        rate = (refreshRate < 1 ? kAssumedRefreshRate : refreshRate) / vSyncCount;
    }
    return rate < 1 ? kMaximumFrameRate : std::min(rate, kMaximumFrameRate);
}

bool GetRunInBackground()
{
    return GetPlayerSettingsAccess().GetRunInBackground();
}

void SetRunInBackground(bool run)
{
    // Read before the setting is written, since only a change from off to on resumes the player.
    const bool wasRunning = GetRunInBackground();
    SetPlayerSettingsRunInBackground(run);
    if (run && !wasRunning)
        SetPlayerPause(kPlayerRunning);
}
