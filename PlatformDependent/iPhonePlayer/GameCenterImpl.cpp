#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"

#include <memory>
#include <optional>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/games/Leaderboard.h"
#include "Frameworks/games/LocalPlayer.h"
#include "PlatformDependent/iPhonePlayer/GameCenterRecords.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/GameCenterTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Console.h"

namespace
{
games::LocalPlayer& Player()
{
    return games::LocalPlayer::localPlayer();
}

bool SignedIn()
{
    return GetGameCenterSupport().supported && Player().isAuthenticated();
}

void SetPlayerImage(Texture2D* texture)
{
    GameCenterSupport& support = GetGameCenterSupport();
    std::lock_guard<std::mutex> lock(support.mutex);
    support.image = texture;
}

void Authenticated()
{
    if (GameCenterSystemVersionAtLeast("5.0"))
    {
        ConsolePrintf("User authenticated (>iOS5)\n");
        Player().loadPhotoForSize([](std::shared_ptr<games::GameImage> photo, std::optional<games::GameKitError> error) {
            TakeGameCenterPhoto(std::move(photo), error, [](Texture2D* texture) {
                SetPlayerImage(texture);
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
            });
        });
        return;
    }
    ConsolePrintf("User authenticated\n");
    foundation::RunLoop::postToMain([] {
        SetPlayerImage(MakeGameCenterPlaceholder());
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
    });
}
} // namespace

namespace GameCenterImpl
{
void Authenticate()
{
    if (!GetGameCenterSupport().supported)
    {
        CallGameCenterPlatform("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (Player().isAuthenticated())
    {
        CallGameCenterPlatform("AuthenticateCallbackWrapper", 1);
        return;
    }
    Player().authenticateWithCompletionHandler([](std::optional<games::GameKitError> error) {
        if (!error)
        {
            Authenticated();
            return;
        }
        ConsolePrintf("Failed to authenticate local user %s\n", error->description.c_str());
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
    });
}

bool GetAuthenticated()
{
    return SignedIn();
}

bool GetUnderage()
{
    return SignedIn() && Player().isUnderage();
}

std::string GetUserName()
{
    return SignedIn() ? Player().alias() : std::string();
}

std::string GetUserID()
{
    return SignedIn() ? Player().playerID() : std::string();
}

Texture2D* GetUserImage()
{
    GameCenterSupport& support = GetGameCenterSupport();
    {
        std::lock_guard<std::mutex> lock(support.mutex);
        if (Texture2D* image = support.image; image != nullptr && SignedIn())
            return image;
    }
    Texture2D* placeholder = MakeGameCenterPlaceholder();
    SetPlayerImage(placeholder);
    return placeholder;
}

void ReportScore(std::int64_t value, const std::string& category)
{
    GetGameCenterSupport();
    games::Score score;
    score.category = category;
    score.value = value;
    score.reportScoreWithCompletionHandler([](std::optional<games::GameKitError> error) {
        QueueGameCenterCallback("ScoreCallbackWrapper", error ? 0 : 1);
    });
}

void LoadScores(const std::string& category)
{
    GetGameCenterSupport();
    auto leaderboard = std::make_shared<games::Leaderboard>();
    leaderboard->setCategory(category);
    leaderboard->setTimeScope(games::LeaderboardTimeScopeAllTime);
    leaderboard->setRange({1, 1});
    leaderboard->loadScoresWithCompletionHandler(
        [](std::vector<games::Score> scores, std::optional<games::GameKitError> error) {
            if (error)
                ConsolePrintf("Failed to load scores %s\n", error->description.c_str());
            for (std::size_t i = 0; i < scores.size(); ++i)
                ConsolePrintf("Nr %d: %s - %s - %s\n", static_cast<int>(i), scores[i].playerID.c_str(),
                              scores[i].formattedValue.c_str(), scores[i].category.c_str());
            RunGameCenterScripts([&scores] {
                void* params[] = {MakeScoreRecords(scores)};
                CallGameCenterPlatform("ScoreLoaderCallbackWrapper", params);
            });
        });
}
} // namespace GameCenterImpl
