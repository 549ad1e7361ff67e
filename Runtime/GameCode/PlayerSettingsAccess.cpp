/*
 * Routes settings reads and the one write through a replaceable pointer that falls back to
 * built-in defaults.
 */
#include "Runtime/GameCode/PlayerSettingsAccess.h"

namespace
{
class DefaultPlayerSettings final : public PlayerSettingsAccess
{
public:
    int GetDebugUnloadMode() const override { return 0; }
};

DefaultPlayerSettings gDefaultPlayerSettings;
PlayerSettingsAccess* gPlayerSettingsAccess = &gDefaultPlayerSettings;
} // namespace

void SetPlayerSettingsAccess(PlayerSettingsAccess* access)
{
    gPlayerSettingsAccess = access != nullptr ? access : &gDefaultPlayerSettings;
}

const PlayerSettingsAccess& GetPlayerSettingsAccess()
{
    return *gPlayerSettingsAccess;
}

void SetPlayerSettingsRunInBackground(bool run)
{
    // Uses the pointer directly because the public getter returns a const reference, which cannot
    // call the setter.
    gPlayerSettingsAccess->SetRunInBackground(run);
}
