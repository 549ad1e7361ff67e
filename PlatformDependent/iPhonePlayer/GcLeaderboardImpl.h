#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

namespace games
{
class Leaderboard;
}

// The managed GcLeaderboard that receives a load's results, held through a weak GC
// handle; shared with the load's handler, so releasing it while a load runs
// leaves the handler nobody to tell.
class GcLeaderboardOwner
{
public:
    explicit GcLeaderboardOwner(MonoObject* owner);
    ~GcLeaderboardOwner();
    GcLeaderboardOwner(const GcLeaderboardOwner&) = delete;
    GcLeaderboardOwner& operator=(const GcLeaderboardOwner&) = delete;

    // Runs calls with the owner (null once released), under the owner's lock.
    void With(const std::function<void(MonoObject*)>& calls);
    void Release();

private:
    std::recursive_mutex m_Mutex;
    std::uint32_t m_Handle;
};

// The native side of one GcLeaderboard: the platform leaderboard and its owner.
struct GcLeaderboard
{
    std::shared_ptr<games::Leaderboard> leaderboard;
    std::shared_ptr<GcLeaderboardOwner> owner;
};

namespace GcLeaderboardImpl
{
GcLeaderboard* CreateLeaderboard();
// Limited to the scores of these players.
GcLeaderboard* CreateLeaderboardForPlayers(const std::vector<std::string>& playerIDs);
void SetOwner(GcLeaderboard& record, MonoObject* owner);
// Lets go of the owner: a load under way then tells nobody.
void Clear(GcLeaderboard& record);
// The owner gets "SetScores", "SetLocalScore", "SetMaxRange" and "SetTitle",
// then "LeaderboardCallbackWrapper" is queued with 1; with 0 on failure.
void LoadScores(GcLeaderboard& record, const std::string& category, int rangeStart, int rangeLength,
                int playerScope, int timeScope);
bool Loading(const GcLeaderboard& record);
// Releases the platform leaderboard and the record.
void Dispose(GcLeaderboard* record);
} // namespace GcLeaderboardImpl
