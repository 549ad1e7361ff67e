/*
 * Carries script calls on two managed classes over to the installed GameCenterHooks object,
 * converting strings, arrays and booleans on the way. The boolean and string queries test
 * Supported() before asking the hook, and Send applies the same test to requests; Authenticate,
 * GetUserImage and ShowDefaultAchievementBanner go to the hooks directly. A leaderboard object
 * keeps its native record in a slot of its own, which LoadInto replaces, Loading reads and Dispose
 * releases. InstallGameCenterBindings hands the two tables to the registry under the class names.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OwnedRecordBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameCenterHooks.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of the game-centre classes GameCenterPlatform and
// GcLeaderboard. Requests only start the platform's work; their results reach
// scripts through the shell's callback queue. On a device without game centre
// the queries read false or "" and no request is sent.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GameCenterBindings
{
GameCenterHooks& GameCenter()
{
    return InstalledHooks<GameCenterHooks>::Get();
}

bool Supported()
{
    return GameCenter().IsSupported();
}

// A null array gives an empty vector, so callers cannot tell the two apart from the result.
std::vector<std::string> ManagedStrings(MonoArray* strings)
{
    std::vector<std::string> converted;
    // The length is read from the array object itself, so the null test has to come first.
    const std::size_t count = strings != nullptr ? mono_array_length(strings) : 0;
    for (std::size_t i = 0; i < count; ++i)
        converted.push_back(ManagedStringToStdString(mono_array_get(strings, MonoString*, i)));
    return converted;
}

// The shell answers an unsupported device itself, through the callback queue.
void Authenticate()
{
    GameCenter().Authenticate();
}

MonoBoolean GetAuthenticated()
{
    // The short circuit keeps the hook from being asked at all when there is no support.
    return Supported() && GameCenter().GetAuthenticated();
}

MonoString* GetUserName()
{
    // Both arms meet in one conversion, so an unsupported device takes the same path as an empty
    // name.
    return StdStringToManaged(Supported() ? GameCenter().GetUserName() : std::string());
}

MonoString* GetUserID()
{
    return StdStringToManaged(Supported() ? GameCenter().GetUserID() : std::string());
}

MonoBoolean GetUnderage()
{
    return Supported() && GameCenter().GetUnderage();
}

MonoObject* GetUserImage()
{
    return WrapNativeObject(GameCenter().GetUserImage());
}

// A request reaches the platform only where there is a game centre.
template <auto Request, class... Arguments>
void Send(Arguments&&... arguments)
{
    // The caller has already evaluated the arguments by now, so strings and arrays are converted
    // even for a request that is then dropped.
    if (Supported())
        (GameCenter().*Request)(std::forward<Arguments>(arguments)...);
}

void LoadFriends()
{
    Send<&GameCenterHooks::LoadFriends>();
}

void LoadUsers(MonoArray* playerIDs)
{
    // The converted list is a temporary that dies at the end of this statement; a hook that needs
    // the IDs once the call has returned must have its own copy.
    Send<&GameCenterHooks::LoadUsers>(ManagedStrings(playerIDs));
}

void ReportScore(std::int64_t score, MonoString* category)
{
    Send<&GameCenterHooks::ReportScore>(score, ManagedStringToStdString(category));
}

void ReportProgress(MonoString* achievementID, double percent)
{
    // The percentage is forwarded as given, with no range check at this level.
    Send<&GameCenterHooks::ReportProgress>(ManagedStringToStdString(achievementID), percent);
}

void LoadScores(MonoString* category)
{
    Send<&GameCenterHooks::LoadScores>(ManagedStringToStdString(category));
}

void LoadAchievements()
{
    Send<&GameCenterHooks::LoadAchievements>();
}

void LoadAchievementDescriptions()
{
    Send<&GameCenterHooks::LoadAchievementDescriptions>();
}

void ResetAllAchievements()
{
    Send<&GameCenterHooks::ResetAllAchievements>();
}

void ShowAchievementsUI()
{
    Send<&GameCenterHooks::ShowAchievementsUI>();
}

void ShowLeaderboardUI()
{
    Send<&GameCenterHooks::ShowLeaderboardUI>();
}

void ShowDefaultAchievementBanner(MonoBoolean show)
{
    // Any non-zero byte counts as true. This goes out without the Supported() test that Send makes
    // for the UI requests above.
    GameCenter().ShowDefaultAchievementBanner(show != 0);
}

// GcLeaderboard: the first field holds the record of its latest load.
void Dispose(MonoObject* leaderboard)
{
    // LoadInto calls this too, so it also runs on a leaderboard whose slot has not yet been given
    // a record by a load.
    ReleaseOwnedRecord<&GameCenterHooks::DisposeLeaderboard>(leaderboard);
}

// The previous load's record goes first, so a second load leaks nothing.
void LoadInto(MonoObject* leaderboard, const std::vector<std::string>* playerIDs, const std::string& category,
              int rangeStart, int rangeLength, int playerScope, int timeScope)
{
    // Tested before Dispose, so an unsupported device leaves the slot and its record as they were.
    if (!Supported())
        return;
    Dispose(leaderboard);
    // The list pointer is null when the script named no players. Otherwise it points at a local of
    // the calling function, good only until LoadInto returns.
    void* record = GameCenter().CreateLeaderboard(leaderboard, playerIDs);
    // Stored before the load starts, and stored even when null, so the slot names either the new
    // record or nothing.
    OwnedRecordSlot(leaderboard) = record;
    if (record != nullptr)
        GameCenter().LoadLeaderboardScores(record, category, rangeStart, rangeLength, playerScope, timeScope);
}

void LeaderboardLoadScores(MonoObject* leaderboard, MonoString* category, int rangeStart, int rangeLength,
                           int playerScope, int timeScope)
{
    LoadInto(leaderboard, nullptr, ManagedStringToStdString(category), rangeStart, rangeLength, playerScope,
             timeScope);
}

void LeaderboardLoadScoresWithUsers(MonoObject* leaderboard, MonoString* category, int timeScope,
                                    MonoArray* playerIDs)
{
    // The managed call passes no range or player scope, so they are fixed here: start 1 and length
    // 10 ask for entries 1 to 10.
    constexpr int kFirstRank = 1;
    constexpr int kScoreCount = 10;
    constexpr int kGlobalPlayerScope = 0;
    // Needs a name because LoadInto takes its address. A null or empty array still yields a
    // non-null pointer to an empty vector, unlike the nullptr of LeaderboardLoadScores.
    const std::vector<std::string> players = ManagedStrings(playerIDs);
    LoadInto(leaderboard, &players, ManagedStringToStdString(category), kFirstRank, kScoreCount, kGlobalPlayerScope,
             timeScope);
}

MonoBoolean Loading(MonoObject* leaderboard)
{
    return ReadOwnedRecord<&GameCenterHooks::GetLeaderboardLoading>(leaderboard);
}

// The stringized name joins the literal before it: PLATFORM_CALL(Internal_UserID, &GetUserID)
// registers GetUserID under the class prefix followed by "Internal_UserID".
#define PLATFORM_CALL(name, function) \
    RegisterBinding<"MirunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name, function>
#define LEADERBOARD_CALL(name, function) \
    RegisterBinding<"MirunEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #name, function>

// The first argument of a row is the managed name and the second the function here. They may
// differ, as with Internal_Authenticated and GetAuthenticated, so a function can be renamed freely
// but a managed name cannot.
constexpr InternalCallRegistration kPlatformRegistrations[] = {
    PLATFORM_CALL(Internal_Authenticate, &Authenticate),
    PLATFORM_CALL(Internal_Authenticated, &GetAuthenticated),
    PLATFORM_CALL(Internal_UserName, &GetUserName),
    PLATFORM_CALL(Internal_UserID, &GetUserID),
    PLATFORM_CALL(Internal_Underage, &GetUnderage),
    PLATFORM_CALL(Internal_UserImage, &GetUserImage),
    PLATFORM_CALL(Internal_LoadFriends, &LoadFriends),
    PLATFORM_CALL(Internal_LoadAchievementDescriptions, &LoadAchievementDescriptions),
    PLATFORM_CALL(Internal_LoadAchievements, &LoadAchievements),
    PLATFORM_CALL(Internal_ReportProgress, &ReportProgress),
    PLATFORM_CALL(Internal_ReportScore, &ReportScore),
    PLATFORM_CALL(Internal_LoadScores, &LoadScores),
    PLATFORM_CALL(Internal_ShowAchievementsUI, &ShowAchievementsUI),
    PLATFORM_CALL(Internal_ShowLeaderboardUI, &ShowLeaderboardUI),
    PLATFORM_CALL(Internal_LoadUsers, &LoadUsers),
    PLATFORM_CALL(Internal_ResetAllAchievements, &ResetAllAchievements),
    PLATFORM_CALL(Internal_ShowDefaultAchievementBanner, &ShowDefaultAchievementBanner),
};
constexpr InternalCallRegistration kLeaderboardRegistrations[] = {
    LEADERBOARD_CALL(Internal_LoadScores, &LeaderboardLoadScores),
    LEADERBOARD_CALL(Internal_LoadScoresWithUsers, &LeaderboardLoadScoresWithUsers),
    LEADERBOARD_CALL(Loading, &Loading),
    LEADERBOARD_CALL(Dispose, &Dispose),
};
#undef PLATFORM_CALL
#undef LEADERBOARD_CALL
} // namespace GameCenterBindings

void InstallGameCenterBindings()
{
    using namespace GameCenterBindings;
    // The class name repeats the prefix PLATFORM_CALL puts into each row, so a change to one has
    // to be made in the other.
    SetInternalCallRegistrations("MirunEngine.SocialPlatforms.GameCenter.GameCenterPlatform", kPlatformRegistrations);
    SetInternalCallRegistrations("MirunEngine.SocialPlatforms.GameCenter.GcLeaderboard", kLeaderboardRegistrations);
}
