#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

// The native side of the scripts' game centre platform: requests go to the
// platform, results come back to GameCenterPlatform's static methods, data at
// once from the completion threads, completion signals through the queue one
// frame at a time. Entry points are called on the main thread.
namespace GameCenterImpl
{
void Authenticate();
// False or empty while unsupported or not signed in.
bool GetAuthenticated();
bool GetUnderage();
std::string GetUserName();
std::string GetUserID();
// The player's picture when signed in and one is known; otherwise a new
// placeholder, which is kept.
Texture2D* GetUserImage();

// The friends, then the users of the identifiers: each to "SetFriends" or
// "SetUser", their photos to "SetFriendImage" or "SetUserImage", then the
// trigger is queued.
void LoadFriends();
void LoadUsers(const std::vector<std::string>& playerIDs);

void ReportScore(std::int64_t value, const std::string& category);
// The category's best score, to "ScoreLoaderCallbackWrapper".
void LoadScores(const std::string& category);

// The player's achievements (kept as the cache), to "AchievementCallbackWrapper".
void LoadAchievements();
// Each description to "SetAchievementDescription", its picture to
// "SetAchievementDescriptionImage", then the trigger is queued.
void LoadAchievementDescriptions();
// Sends progress only where it is new, filling the cache first when there is none.
void ReportProgress(const std::string& identifier, double percent);
// The cache is kept.
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
// The platform's screens, over the engine until the player leaves them.
void ShowAchievementsUI();
void ShowLeaderboardUI();
} // namespace GameCenterImpl
