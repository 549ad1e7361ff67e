#pragma once

// The player's process-wide state beside the loop: the pause state, the
// target frame rate and whether it runs in the background.
enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 1,
    // The app resigned active or went to the background.
    kPlayerPausedBySystem = 2
};

int GetPlayerPauseState();
// Pauses or resumes audio and time and tells every game object
// ("OnApplicationPause"). Nothing happens before the engine has started, and
// a plain pause does not override one by the system.
void SetPlayerPause(int state);

// -1 means no target: the pass runs as often as it is called.
int GetTargetFrameRate();
// Also tells the shell, which ticks the display link to match.
void SetTargetFrameRate(int rate);
// The cap the frame-rate limiter works to, 1..1000: the target frame rate,
// or the screen's refresh rate divided by the quality level's vSync count.
int GetEffectiveTargetFrameRate();

bool GetRunInBackground();
// Turning it on resumes a paused player.
void SetRunInBackground(bool run);
