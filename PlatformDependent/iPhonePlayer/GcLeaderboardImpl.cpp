/*
 * Loads scores from a platform leaderboard and passes them to a managed owner. A GcLeaderboard
 * record ties the two together: create it, set its owner, load, and dispose of it at the end. The
 * load's handler shares the leaderboard and the owner but not the record, so the record may go
 * while a load runs. The owner's lock keeps a release on one thread from cutting into a delivery
 * on another.
 */
#include "PlatformDependent/iPhonePlayer/GcLeaderboardImpl.h"

#include <optional>

#include "Frameworks/games/Leaderboard.h"
#include "PlatformDependent/iPhonePlayer/GameCenterRecords.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Utilities/Console.h"

namespace
{
// A one-argument method of the owner; argument as the runtime takes it (the
// object itself, or a pointer to a value).
void CallOwner(MonoObject* owner, const char* methodName, void* argument)
{
    // A class without the method is passed over silently, and an exception ends in the log, so one
    // failing call doesn't stop those that follow.
    MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(owner), methodName, 1);
    if (method == nullptr)
        return;
    void* params[] = {argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, owner, params, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

void DeliverScores(GcLeaderboardOwner& owner, const games::Leaderboard& leaderboard,
                   const std::vector<games::Score>& scores)
{
    const std::optional<games::Score> local = leaderboard.localPlayerScore();
    if (!local)
        ConsolePrintf("No local player score found\n");
    const int maxRange = leaderboard.maxRange();
    const std::string title = leaderboard.title();
    RunGameCenterScripts([&] {
        // The target is null after Release, and also once the collector has taken the owner, as
        // the handle is weak.
        owner.With([&](MonoObject* target) {
            if (target == nullptr)
                return;
            CallOwner(target, "SetScores", MakeScoreRecords(scores));
            if (local)
                CallOwner(target, "SetLocalScore", mono_object_unbox(MakeScoreRecord(*local)));
            int range = maxRange;
            CallOwner(target, "SetMaxRange", &range);
            CallOwner(target, "SetTitle", mono_string_new(mono_domain_get(), title.c_str()));
        });
    });
}
} // namespace

// Weak: the owner frees this record from its finalizer, which a strong
// handle would keep from ever running.
GcLeaderboardOwner::GcLeaderboardOwner(MonoObject* owner) : m_Handle(mono_gchandle_new_weakref(owner, false))
{
}

GcLeaderboardOwner::~GcLeaderboardOwner()
{
    Release();
}

void GcLeaderboardOwner::With(const std::function<void(MonoObject*)>& calls)
{
    // Held during the calls, so a release from another thread waits for them. It is recursive so
    // that a script called here can release the owner on the same thread without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    calls(m_Handle != 0 ? mono_gchandle_get_target(m_Handle) : nullptr);
}

void GcLeaderboardOwner::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Zero marks a released handle, so the destructor can follow an explicit Release without
    // freeing the handle twice.
    if (m_Handle != 0)
        mono_gchandle_free(m_Handle);
    m_Handle = 0;
}

namespace GcLeaderboardImpl
{
GcLeaderboard* CreateLeaderboard()
{
    GetGameCenterSupport();
    return new GcLeaderboard{std::make_shared<games::Leaderboard>(), nullptr};
}

GcLeaderboard* CreateLeaderboardForPlayers(const std::vector<std::string>& playerIDs)
{
    GetGameCenterSupport();
    return new GcLeaderboard{std::make_shared<games::Leaderboard>(playerIDs), nullptr};
}

void SetOwner(GcLeaderboard& record, MonoObject* owner)
{
    // Released first, so a load still running for the old owner finds it null. The new owner gets
    // an object of its own and receives only loads started after this.
    Clear(record);
    record.owner = std::make_shared<GcLeaderboardOwner>(owner);
}

void Clear(GcLeaderboard& record)
{
    if (record.owner != nullptr)
        record.owner->Release();
    record.owner.reset();
}

void LoadScores(GcLeaderboard& record, const std::string& category, int rangeStart, int rangeLength,
                int playerScope, int timeScope)
{
    games::Leaderboard& leaderboard = *record.leaderboard;
    leaderboard.setCategory(category);
    leaderboard.setTimeScope(timeScope);
    leaderboard.setPlayerScope(playerScope);
    leaderboard.setRange({rangeStart, rangeLength});
    leaderboard.loadScoresWithCompletionHandler(
        [board = record.leaderboard, owner = record.owner](std::vector<games::Score> scores,
                                                           std::optional<games::GameKitError> error) {
            if (error)
            {
                ConsolePrintf("Failed to load scores %s\n", error->description.c_str());
                QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
                return;
            }
            if (owner != nullptr)
                DeliverScores(*owner, *board, scores);
            // With no owner the scores are dropped, but the load still counts as a success.
            QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
        });
}

bool Loading(const GcLeaderboard& record)
{
    return record.leaderboard->isLoading();
}

void Dispose(GcLeaderboard* record)
{
    if (record == nullptr)
        return;
    // Deleting the record alone wouldn't be enough: the handler of a running load shares the owner
    // and would still deliver to it.
    Clear(*record);
    delete record;
}
} // namespace GcLeaderboardImpl
