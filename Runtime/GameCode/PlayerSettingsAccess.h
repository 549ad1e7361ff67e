#pragma once

// The player settings that engine-core code reads. The player settings
// manager installs itself here when it is loaded; until then every setting
// has its default.
class PlayerSettingsAccess
{
public:
    virtual ~PlayerSettingsAccess() = default;
    // Verbosity of the unused-asset pass: 0 prints its summary only, above 0
    // also an overview, above 1 also a line per visited and unloaded object.
    virtual int GetDebugUnloadMode() const = 0;
    // Whether the player keeps running while the app is not in front.
    virtual bool GetRunInBackground() const { return false; }
    virtual void SetRunInBackground(bool) {}
    // The colour space rendering works in: 0 gamma, 1 linear.
    virtual int GetEffectiveColorSpace() const { return 0; }
    // Whether the player's audio silences the music of other apps.
    virtual bool GetOverrideIPodMusic() const { return false; }
};

// Null restores the defaults.
void SetPlayerSettingsAccess(PlayerSettingsAccess* access);
const PlayerSettingsAccess& GetPlayerSettingsAccess();
// Writes through to the installed settings; without them nothing changes.
void SetPlayerSettingsRunInBackground(bool run);
