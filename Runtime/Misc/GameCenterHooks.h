#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

class Texture2D;

// The scripts' game centre. Requests only start work: results reach the
// managed GameCenterPlatform (or a leaderboard's owner) later, through the
// shell's callback queue. Without the shell there is no game centre.
class GameCenterHooks
{
public:
    virtual ~GameCenterHooks() = default;

    // The first ask on an unsupported device tells the console so.
    virtual bool IsSupported() { return false; }
    virtual void Authenticate() {}
    virtual bool GetAuthenticated() { return false; }
    virtual bool GetUnderage() { return false; }
    virtual std::string GetUserName() { return {}; }
    virtual std::string GetUserID() { return {}; }
    virtual Texture2D* GetUserImage() { return nullptr; }
    virtual void LoadFriends() {}
    virtual void LoadUsers(const std::vector<std::string>& /*playerIDs*/) {}
    virtual void ReportScore(std::int64_t /*score*/, const std::string& /*category*/) {}
    virtual void ReportProgress(const std::string& /*achievementID*/, double /*percent*/) {}
    // The category's best score, tied to no script leaderboard.
    virtual void LoadScores(const std::string& /*category*/) {}
    virtual void LoadAchievements() {}
    virtual void LoadAchievementDescriptions() {}
    virtual void ResetAllAchievements() {}
    virtual void ShowAchievementsUI() {}
    virtual void ShowLeaderboardUI() {}
    virtual void ShowDefaultAchievementBanner(bool /*show*/) {}

    // A script leaderboard's record, opaque here, telling owner what its
    // loads find; owner is held weakly, so it can still be finalised. With
    // playerIDs the scores are those players' only.
    virtual void* CreateLeaderboard(MonoObject* /*owner*/, const std::vector<std::string>* /*playerIDs*/)
    {
        return nullptr;
    }
    virtual void LoadLeaderboardScores(void* /*record*/, const std::string& /*category*/, int /*rangeStart*/,
                                       int /*rangeLength*/, int /*playerScope*/, int /*timeScope*/)
    {
    }
    virtual bool GetLeaderboardLoading(void* /*record*/) { return false; }
    // Also from a script object's finalizer thread.
    virtual void DisposeLeaderboard(void* /*record*/) {}
};
