#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Frameworks/games/Achievement.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"

class Texture2D;

// What the game centre glue keeps for the whole process, made on first use
// (on the main thread, whose script domain it remembers).
struct GameCenterSupport
{
    // The platform's local player class exists and the system is 4.1 or later.
    bool supported = false;
    MonoDomain* domain = nullptr;
    // Guards what follows; never held across a call into scripts.
    std::mutex mutex;
    // The local player's picture; null until authenticated or asked for.
    PPtr<Texture2D> image;
    // The local player's achievements by identifier; none until loaded.
    std::optional<std::map<std::string, games::Achievement>> achievementCache;
    // Pictures handed on so far of the descriptions, and of the users or
    // friends, being loaded.
    int descriptionImagesDone = 0;
    int userImagesDone = 0;
    // New achievements show the platform's banner when completed (systems from 5.0).
    bool showCompletionBanner = false;
};

GameCenterSupport& GetGameCenterSupport();
// The next use makes the record again, as at a new start (tests play other
// systems); nothing may be using the old one.
void ForgetGameCenterSupport();
// Whether the system version compares (numerically) not below version.
bool GameCenterSystemVersionAtLeast(const char* version);

// The argument of a queued callback that has none.
constexpr int kGameCenterNoArgument = -1000;
// Any thread: the callback is delivered by a later frame, after those queued before it.
void QueueGameCenterCallback(const char* methodName, int argument = kGameCenterNoArgument);
// The player loop's call, once a frame: the oldest queued callback, if any.
void DispatchOneGameCenterCallback();

// Any thread: runs calls into scripts with the calling thread attached to the
// script runtime when it is not the main thread, one such run at a time, so
// the runtime's few slots for outside threads are never exhausted. Nothing
// runs when the thread cannot be attached.
void RunGameCenterScripts(const std::function<void()>& calls);
// True when the calling thread had to be attached (and detaches afterwards);
// false on the main thread. attachedOrMain says whether scripts may be called.
bool AttachScriptThreadIfNotMain(bool& attachedOrMain);
// A static method of GameCenterPlatform, by name; params as the runtime takes them.
void CallGameCenterPlatform(const char* methodName, void** params);
void CallGameCenterPlatform(const char* methodName, int argument);
