/*
 * Keeps a process-wide list of played sound IDs, in order and with repeats; playing appends, and
 * every access locks one mutex.
 */
#include "Frameworks/media/SystemSound.h"

#include <mutex>

namespace media {

namespace {

struct PlayedSounds {
    std::mutex mutex;
    std::vector<SystemSoundID> sounds;
};

PlayedSounds& played()
{
    static PlayedSounds sounds;
    return sounds;
}

}  // namespace

void AudioServicesPlaySystemSound(SystemSoundID sound)
{
    std::lock_guard lock(played().mutex);
    played().sounds.push_back(sound);
}

std::vector<SystemSoundID> playedSystemSounds()
{
    std::lock_guard lock(played().mutex);
    // The copy is made before the lock is released, so callers can walk it freely.
    return played().sounds;
}

void forgetPlayedSystemSounds()
{
    std::lock_guard lock(played().mutex);
    played().sounds.clear();
}

}  // namespace media
