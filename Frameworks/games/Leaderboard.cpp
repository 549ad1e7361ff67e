/*
 * Loads one category's scores from the store, filters them by time and player, ranks what remains
 * and passes the requested range to a handler. The load runs on the store's queue and reads the
 * settings there, so a setter called before the worker starts still affects it. mutex_ guards the
 * settings and the results of the last load; it is taken before the store's own mutex and released
 * before the handler runs.
 */
#include "Frameworks/games/Leaderboard.h"

#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"

#include <algorithm>
#include <chrono>

namespace games {

namespace {

constexpr double kDay = 24 * 60 * 60;

// Seconds with a fraction, on the same scale that reporting a score writes into its date.
double now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void Leaderboard::setCategory(std::string category)
{
    std::lock_guard lock(mutex_);
    category_ = std::move(category);
}

std::string Leaderboard::category() const
{
    std::lock_guard lock(mutex_);
    return category_;
}

void Leaderboard::setTimeScope(int scope)
{
    std::lock_guard lock(mutex_);
    timeScope_ = scope;
}

int Leaderboard::timeScope() const
{
    std::lock_guard lock(mutex_);
    return timeScope_;
}

void Leaderboard::setPlayerScope(int scope)
{
    std::lock_guard lock(mutex_);
    playerScope_ = scope;
}

int Leaderboard::playerScope() const
{
    std::lock_guard lock(mutex_);
    return playerScope_;
}

void Leaderboard::setRange(LeaderboardRange range)
{
    std::lock_guard lock(mutex_);
    range_ = range;
}

LeaderboardRange Leaderboard::range() const
{
    std::lock_guard lock(mutex_);
    return range_;
}

bool Leaderboard::isLoading() const
{
    std::lock_guard lock(mutex_);
    return loading_;
}

std::string Leaderboard::title() const
{
    std::lock_guard lock(mutex_);
    return title_;
}

int Leaderboard::maxRange() const
{
    std::lock_guard lock(mutex_);
    return maxRange_;
}

std::optional<Score> Leaderboard::localPlayerScore() const
{
    std::lock_guard lock(mutex_);
    return localPlayerScore_;
}

// The caller must hold mutex_, since the settings are read directly; calling the locking getters
// here would block on the same mutex.
std::vector<Score> Leaderboard::rankedScores() const
{
    const GameCenterStore& store = GameCenterStore::shared();
    const std::optional<PlayerRecord> local = store.localPlayer();
    std::vector<std::string> friends = local ? local->friends : std::vector<std::string>();
    // The local player counts among the friends, so a friends-only board includes their own
    // scores.
    if (local)
        friends.push_back(local->playerID);
    // Today means the last 24 hours, not since midnight, and a week is seven times that. Any other
    // scope sets the limit to 0.
    const double oldest = timeScope_ == LeaderboardTimeScopeToday  ? now() - kDay
                          : timeScope_ == LeaderboardTimeScopeWeek ? now() - 7 * kDay
                                                                   : 0;
    std::vector<Score> ranked;
    for (Score& score : store.scoresIn(category_)) {
        // An empty playerIDs_ means no restriction to certain players.
        if (score.date < oldest || (!playerIDs_.empty() && !contains(playerIDs_, score.playerID)) ||
            (playerScope_ == LeaderboardPlayerScopeFriendsOnly && !contains(friends, score.playerID)))
            continue;
        // Ranks are given after filtering and have no gaps: if 20 is filtered out of 30, 20, 10,
        // then 30 gets rank 1 and 10 gets rank 2. Equal scores get successive ranks.
        score.rank = static_cast<int>(ranked.size()) + 1;
        ranked.push_back(std::move(score));
    }
    return ranked;
}

void Leaderboard::loadScoresWithCompletionHandler(
    std::function<void(std::vector<Score>, std::optional<GameKitError>)> handler)
{
    {
        std::lock_guard lock(mutex_);
        loading_ = true;
    }
    GameCenterStore& store = GameCenterStore::shared();
    // Capturing self keeps the board alive until the worker is done; shared_from_this() needs the
    // board to be owned by a shared_ptr already.
    store.complete([self = shared_from_this(), &store, handler = std::move(handler)] {
        std::optional<GameKitError> error = store.failureFor("loadScores");
        if (!error && !LocalPlayer::localPlayer().isAuthenticated())
            error = notAuthenticatedError();
        std::vector<Score> shown;
        {
            std::lock_guard lock(self->mutex_);
            self->loading_ = false;
            // On an error the title, maximum range and local score of an earlier load are kept.
            if (!error) {
                const std::vector<Score> ranked = self->rankedScores();
                const std::string localID = LocalPlayer::localPlayer().playerID();
                self->localPlayerScore_.reset();
                // The scores come best first, so the first match is the player's best.
                for (const Score& score : ranked)
                    if (score.playerID == localID && !self->localPlayerScore_)
                        self->localPlayerScore_ = score;
                const LeaderboardRecord record = store.leaderboard(self->category_);
                self->title_ = record.title;
                self->maxRange_ = record.maxRange > 0 ? record.maxRange : static_cast<int>(ranked.size());
                // Turns the rank counted from 1 into an index. Location 11 and length 25 over 30
                // scores start at index 10 and give 20 scores; a location below 1 counts as 1, a
                // negative length as 0.
                const std::size_t first = static_cast<std::size_t>(std::max(self->range_.location, 1) - 1);
                const std::size_t count = static_cast<std::size_t>(std::max(self->range_.length, 0));
                for (std::size_t index = first; index < ranked.size() && index - first < count; ++index)
                    shown.push_back(ranked[index]);
            }
        }
        // Called without the lock, so the handler can use title() and the other getters, which
        // take it.
        handler(error ? std::vector<Score>() : std::move(shown), std::move(error));
    });
}

}  // namespace games
