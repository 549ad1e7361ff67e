/*
 * Passes the engine's game-centre calls on to the static functions of GameCenterImpl and
 * GcLeaderboardImpl, keeping no state of its own. Leaderboards cross the hook interface as void
 * pointers to GcLeaderboard records. The engine gets such a pointer from CreateLeaderboard, hands
 * it back to load scores and to ask whether loading is still going on, and gives it up through
 * DisposeLeaderboard.
 */
#include "PlatformDependent/iPhonePlayer/PlayerGameCenterHooks.h"

#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/GcLeaderboardImpl.h"
#include "Runtime/Misc/GameCenterHooks.h"

namespace
{
// The cast is unchecked and the result is dereferenced at once, so the pointer must be a non-null
// one from CreateLeaderboard that has not been disposed of.
GcLeaderboard& Leaderboard(void* record)
{
    return *static_cast<GcLeaderboard*>(record);
}

class PlayerGameCenter final : public GameCenterHooks
{
public:
    bool IsSupported() override { return GetGameCenterSupport().supported; }
    void Authenticate() override { GameCenterImpl::Authenticate(); }
    bool GetAuthenticated() override { return GameCenterImpl::GetAuthenticated(); }
    bool GetUnderage() override { return GameCenterImpl::GetUnderage(); }
    std::string GetUserName() override { return GameCenterImpl::GetUserName(); }
    std::string GetUserID() override { return GameCenterImpl::GetUserID(); }
    Texture2D* GetUserImage() override { return GameCenterImpl::GetUserImage(); }
    void LoadFriends() override { GameCenterImpl::LoadFriends(); }
    void LoadUsers(const std::vector<std::string>& playerIDs) override { GameCenterImpl::LoadUsers(playerIDs); }
    void ReportScore(std::int64_t score, const std::string& category) override
    {
        GameCenterImpl::ReportScore(score, category);
    }
    void ReportProgress(const std::string& achievementID, double percent) override
    {
        GameCenterImpl::ReportProgress(achievementID, percent);
    }
    void LoadScores(const std::string& category) override { GameCenterImpl::LoadScores(category); }
    void LoadAchievements() override { GameCenterImpl::LoadAchievements(); }
    void LoadAchievementDescriptions() override { GameCenterImpl::LoadAchievementDescriptions(); }
    void ResetAllAchievements() override { GameCenterImpl::ResetAllAchievements(); }
    void ShowAchievementsUI() override { GameCenterImpl::ShowAchievementsUI(); }
    void ShowLeaderboardUI() override { GameCenterImpl::ShowLeaderboardUI(); }
    void ShowDefaultAchievementBanner(bool show) override { GameCenterImpl::ShowDefaultAchievementBanner(show); }

    void* CreateLeaderboard(MonoObject* owner, const std::vector<std::string>* playerIDs) override
    {
        // Only a null list selects the general leaderboard. An empty list still counts as a list
        // of players and goes to CreateLeaderboardForPlayers.
        GcLeaderboard* record = playerIDs != nullptr ? GcLeaderboardImpl::CreateLeaderboardForPlayers(*playerIDs)
                                                     : GcLeaderboardImpl::CreateLeaderboard();
        // The owner is set before the record is returned, so no load can start on a record without
        // its scripting object.
        GcLeaderboardImpl::SetOwner(*record, owner);
        return record;
    }
    void LoadLeaderboardScores(void* record, const std::string& category, int rangeStart, int rangeLength,
                               int playerScope, int timeScope) override
    {
        GcLeaderboardImpl::LoadScores(Leaderboard(record), category, rangeStart, rangeLength, playerScope, timeScope);
    }
    bool GetLeaderboardLoading(void* record) override { return GcLeaderboardImpl::Loading(Leaderboard(record)); }
    // Casts directly instead of using Leaderboard, because Dispose takes a pointer and nothing
    // needs to be dereferenced here.
    void DisposeLeaderboard(void* record) override { GcLeaderboardImpl::Dispose(static_cast<GcLeaderboard*>(record)); }
};
} // namespace

void InstallPlayerGameCenterHooks()
{
    // Built on the first install and kept until the process exits, so the installed address stays
    // valid and a later install reuses the same object.
    static PlayerGameCenter gameCenter;
    InstalledHooks<GameCenterHooks>::Install(&gameCenter);
}

void UninstallPlayerGameCenterHooks()
{
    InstalledHooks<GameCenterHooks>::Install(nullptr);
}
