/*
 * Keeps a provider function rather than a player, and calls it each time the player is asked for.
 */
#include "app/dialog/IMusicPlayer.h"

namespace quorva {

namespace {

IMusicPlayer::Provider& installedMusicPlayerProvider()
{
    static IMusicPlayer::Provider provider;
    return provider;
}

}  // namespace

std::shared_ptr<IMusicPlayer> IMusicPlayer::iPodMusicPlayer()
{
    const Provider& provider = installedMusicPlayerProvider();
    // Calling an empty std::function would throw, so no provider means a null player.
    return provider ? provider() : nullptr;
}

void IMusicPlayer::installIPodMusicPlayer(Provider provider)
{
    installedMusicPlayerProvider() = std::move(provider);
}

}  // namespace quorva
