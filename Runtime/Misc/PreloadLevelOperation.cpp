/*
 * Loads a level, or just a list of assets, in two halves. LoadLevelAsync queues the operation;
 * Perform reads the objects from the files and records the instance IDs of the level's objects and
 * managers, and IntegrateMainThread then hands those lists to the level-loading code for the
 * chosen mode. The lists are the link between the halves, so Perform must have finished first.
 * With an empty level path, Perform completes the operation by itself.
 */
#include "Runtime/Misc/PreloadLevelOperation.h"

#include <atomic>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
constexpr float kThreadProgressShare = 0.9F;
constexpr int kLightmapSettingsClassID = 157;
constexpr std::int32_t kPreloadDataFileID = 1;
} // namespace

PreloadLevelOperation::PreloadLevelOperation(std::string levelPath, std::string sharedAssetsPath, int levelIndex,
                                             int loadMode, bool mustCompleteNextFrame)
    : m_LevelIndex(levelIndex), m_LevelPath(std::move(levelPath)), m_SharedAssetsPath(std::move(sharedAssetsPath)),
      m_LoadMode(loadMode), m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

// Appends the file IDs to load and, for each level manager, its index in that list. If the live
// IDs are 1 (global manager), 2 (level manager), 3 (plain object) and 4 (level manager), a
// replacing load gives pathIDs {2, 3, 4} and managerPositions {0, 2}. A level file that cannot be
// found adds nothing.
void PreloadLevelOperation::CollectLevelObjects(std::vector<std::int32_t>& pathIDs,
                                                std::vector<std::size_t>& managerPositions)
{
    PersistentManager& persistent = *GetPersistentManager();
    persistent.Lock();
    if (SerializedFile* file = persistent.GetSerializedFileOfPath(m_LevelPath))
    {
        std::vector<std::int32_t> livePathIDs;
        file->CollectLivePathIDs(livePathIDs);
        for (const std::int32_t pathID : livePathIDs)
        {
            const int classID = file->GetClassIDOfPath(pathID);
            if (IsDerivedFrom(classID, GlobalGameManager::kClassID))
                continue;
            if (IsDerivedFrom(classID, LevelGameManager::kClassID))
            {
                // An additive load keeps the managers of the running level, so the new level's are
                // left out, except its lightmap settings.
                if (m_LoadMode == kLoadLevelAdditive && classID != kLightmapSettingsClassID)
                    continue;
                // Taken before the push below, so it is the index this manager is about to get.
                managerPositions.push_back(pathIDs.size());
            }
            pathIDs.push_back(pathID);
        }
    }
    persistent.Unlock();
}

void PreloadLevelOperation::Perform()
{
    PersistentManager& persistent = *GetPersistentManager();
    if (!m_SharedAssetsPath.empty())
    {
        const int preloadID = persistent.GetInstanceIDFromPathAndFileID(m_SharedAssetsPath, kPreloadDataFileID);
        // Without preload data at that ID, the list keeps whatever it already holds.
        if (auto* preload = DynamicCast<PreloadData>(persistent.LoadObject(preloadID)))
        {
            m_PreloadList.clear();
            for (const PPtr<Object>& asset : preload->GetAssets())
                m_PreloadList.push_back(asset.GetInstanceID());
        }
    }
    std::vector<std::int32_t> pathIDs;
    std::vector<std::size_t> managerPositions;
    if (!m_LevelPath.empty())
        CollectLevelObjects(pathIDs, managerPositions);

    // One progress record is shared by all the loads below, so progress does not start over with
    // each. Its total counts the preload list and the level's own objects: 30 and 70 give 100.
    PersistentManager::LoadProgress progress;
    progress.output = &m_Progress;
    progress.scale = kThreadProgressShare;
    progress.total = static_cast<int>(pathIDs.size() + m_PreloadList.size());
    persistent.LoadObjects(m_PreloadList.data(), static_cast<int>(m_PreloadList.size()), &progress);

    // No level to integrate, so the whole range up to 1 is used up here.
    if (m_LevelPath.empty())
    {
        persistent.AllowIntegrationAndWait();
        m_Progress = 1.0F;
        SetDone();
        std::atomic_thread_fence(std::memory_order_release);
        return;
    }
    // Shared assets come before the level, whose objects may refer to them.
    persistent.LoadFileObjects(m_SharedAssetsPath, nullptr, nullptr, -1, false, &progress);
    persistent.AllowIntegrationAndWait();
    std::vector<int> instanceIDs(pathIDs.size());
    persistent.LoadFileObjects(m_LevelPath, pathIDs.data(), instanceIDs.data(), static_cast<int>(pathIDs.size()),
                               true, &progress);
    // Objects that were loaded already come back as 0; their IDs are still the level's.
    m_LevelObjects.clear();
    // Built in the order of pathIDs, which is what lets managerPositions index it below.
    for (const std::int32_t pathID : pathIDs)
        m_LevelObjects.push_back(persistent.GetInstanceIDFromPathAndFileID(m_LevelPath, pathID));
    m_LevelManagers.clear();
    for (const std::size_t position : managerPositions)
        m_LevelManagers.push_back(m_LevelObjects[position]);
    // Loading ends at 0.9 whatever was counted; the last tenth is added once the main thread has
    // integrated the level.
    m_Progress = kThreadProgressShare;
}

void PreloadLevelOperation::IntegrateMainThread()
{
    InstalledHooks<TextureUploadHooks>::Get().IntegrateThreadedUploads();
    // An additive load hands over all the level's objects, the other two just its managers. An
    // unknown mode integrates nothing, but the operation still completes, so nobody waits on it
    // forever.
    switch (m_LoadMode)
    {
    case kLoadLevelReplacing: LoadLevelIntegrate(m_LevelIndex, m_LevelPath, m_LevelManagers); break;
    case kLoadLevelAdditive: LoadLevelAdditiveIntegrate(m_LevelPath, m_LevelObjects); break;
    case kLoadFirstLevel: LoadFirstLevelIntegrate(m_LevelManagers); break;
    default: break;
    }
    m_Progress = 1.0F;
    SetDone();
}

// Returns the same object that was queued, so the caller can follow its progress; no loading
// happens in this call itself.
AsyncOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                               int loadMode, bool mustCompleteNextFrame)
{
    auto* operation =
        new PreloadLevelOperation(levelPath, sharedAssetsPath, levelIndex, loadMode, mustCompleteNextFrame);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
