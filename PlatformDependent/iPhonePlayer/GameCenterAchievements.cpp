// The achievement side of the game centre glue.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/games/Achievement.h"
#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"
#include "PlatformDependent/iPhonePlayer/GameCenterRecords.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/GameCenterTextures.h"
#include "PlatformDependent/iPhonePlayer/GameCenterWrappers.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Utilities/Console.h"

namespace
{
using AchievementCache = std::map<std::string, games::Achievement>;

void FillCache(const std::vector<games::Achievement>& achievements, bool logEach)
{
    AchievementCache cache;
    for (const games::Achievement& achievement : achievements)
    {
        if (logEach)
            ConsolePrintf("Adding to cache %s - %f\n", achievement.identifier.c_str(), achievement.percentComplete);
        cache[achievement.identifier] = achievement;
    }
    GameCenterSupport& support = GetGameCenterSupport();
    std::lock_guard<std::mutex> lock(support.mutex);
    support.achievementCache = std::move(cache);
}

// Counts one description's picture as handed on; the last one queues the trigger.
void DescriptionImageDone(int count)
{
    GameCenterSupport& support = GetGameCenterSupport();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(support.mutex);
        last = ++support.descriptionImagesDone == count;
        if (last)
            support.descriptionImagesDone = 0;
    }
    if (last)
        QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
}

void LoadDescriptionImage(const games::AchievementDescription& description, int index, int count)
{
    description.loadImageWithCompletionHandler(
        [index, count](std::shared_ptr<games::GameImage> image, std::optional<games::GameKitError> error) {
            if (error)
                ConsolePrintf("Failed to load achievement image nr %d\n", index);
            // Textures are made where a graphics context is: the main loop.
            foundation::RunLoop::postToMain([image = std::move(image), index, count] {
                if (image)
                {
                    MonoObject* texture = ScriptingWrapperOf(MakeGameCenterTexture(*image));
                    int at = index;
                    void* params[] = {texture, &at};
                    CallGameCenterPlatform("SetAchievementDescriptionImage", params);
                }
                DescriptionImageDone(count);
            });
        });
}

// The progress as the cache would take it, or nothing when there is nothing new to send.
std::optional<games::Achievement> ProgressToReport(const std::string& identifier, double percent)
{
    GameCenterSupport& support = GetGameCenterSupport();
    std::lock_guard<std::mutex> lock(support.mutex);
    AchievementCache& cache = *support.achievementCache;
    ConsolePrintf("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(cache.size()));
    const auto found = cache.find(identifier);
    if (found != cache.end())
    {
        games::Achievement& cached = found->second;
        if (cached.percentComplete >= 100 || !(cached.percentComplete < percent))
            return std::nullopt;
        cached.percentComplete = percent;
        return cached;
    }
    games::Achievement made;
    made.identifier = identifier;
    made.percentComplete = percent;
    if (GameCenterSystemVersionAtLeast("5.0"))
        made.showsCompletionBanner = support.showCompletionBanner;
    cache[identifier] = made;
    return made;
}

void ReportWithCache(const std::string& identifier, double percent)
{
    const std::optional<games::Achievement> progress = ProgressToReport(identifier, percent);
    if (!progress)
    {
        ConsolePrintf("Already reported %s\n", identifier.c_str());
        QueueGameCenterCallback("ProgressCallbackWrapper", 0);
        return;
    }
    ConsolePrintf("Reporting achievement %s, with %f\n", identifier.c_str(), percent);
    progress->reportAchievementWithCompletionHandler([](std::optional<games::GameKitError> error) {
        QueueGameCenterCallback("ProgressCallbackWrapper", error ? 0 : 1);
    });
}
} // namespace

void AchievementWrapper::loadAchievements()
{
    GetGameCenterSupport();
    games::Achievement::loadAchievementsWithCompletionHandler(
        [](std::vector<games::Achievement> achievements, std::optional<games::GameKitError> error) {
            if (error)
            {
                ConsolePrintf("Failed to load achievements %s\n", error->description.c_str());
            }
            else
            {
                ConsolePrintf("Achievements loaded %d\n", static_cast<int>(achievements.size()));
                FillCache(achievements, false);
                for (std::size_t i = 0; i < achievements.size(); ++i)
                    ConsolePrintf("Nr %d: %s - %d - %s\n", static_cast<int>(i), achievements[i].identifier.c_str(),
                                  static_cast<int>(achievements[i].percentComplete),
                                  achievements[i].isCompleted() ? "completed" : "not completed");
            }
            RunGameCenterScripts([&achievements] {
                void* params[] = {MakeAchievementRecords(achievements)};
                CallGameCenterPlatform("AchievementCallbackWrapper", params);
            });
        });
}

void AchievementWrapper::loadAchievementDescriptions()
{
    GetGameCenterSupport();
    games::AchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [](std::vector<games::AchievementDescription> descriptions, std::optional<games::GameKitError> error) {
            if (error)
            {
                ConsolePrintf("Failed to load achievement descriptions %s\n", error->description.c_str());
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            const int count = static_cast<int>(descriptions.size());
            CallGameCenterPlatform("ClearAchievementDescriptions", count);
            if (count == 0)
            {
                ConsolePrintf("Achievement description loading was successful but none were returned\n");
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            for (int i = 0; i < count; ++i)
            {
                RunGameCenterScripts([&] {
                    int index = i;
                    void* params[] = {mono_object_unbox(MakeAchievementDescriptionRecord(descriptions[i])), &index};
                    CallGameCenterPlatform("SetAchievementDescription", params);
                });
                LoadDescriptionImage(descriptions[i], i, count);
            }
        });
}

void AchievementWrapper::reportProgressWithIdentifier(double percent, const std::string& identifier)
{
    GameCenterSupport& support = GetGameCenterSupport();
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(support.mutex);
        cached = support.achievementCache.has_value();
    }
    if (cached)
    {
        ReportWithCache(identifier, percent);
        return;
    }
    games::Achievement::loadAchievementsWithCompletionHandler(
        [identifier, percent](std::vector<games::Achievement> achievements, std::optional<games::GameKitError> error) {
            if (error)
            {
                ConsolePrintf("Failed to populate achievement cache\n");
                return;
            }
            FillCache(achievements, true);
            ReportWithCache(identifier, percent);
        });
}

namespace GameCenterImpl
{
void LoadAchievements()
{
    AchievementWrapper::loadAchievements();
}

void LoadAchievementDescriptions()
{
    AchievementWrapper::loadAchievementDescriptions();
}

void ReportProgress(const std::string& identifier, double percent)
{
    AchievementWrapper::reportProgressWithIdentifier(percent, identifier);
}

void ResetAllAchievements()
{
    GetGameCenterSupport();
    games::Achievement::resetAchievementsWithCompletionHandler([](std::optional<games::GameKitError> error) {
        QueueGameCenterCallback("TriggerResetAchievementCallback", error ? 0 : 1);
    });
}

void ShowDefaultAchievementBanner(bool show)
{
    GameCenterSupport& support = GetGameCenterSupport();
    std::lock_guard<std::mutex> lock(support.mutex);
    support.showCompletionBanner = show;
}
} // namespace GameCenterImpl
