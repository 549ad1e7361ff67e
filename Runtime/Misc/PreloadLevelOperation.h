#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"

enum LevelLoadMode
{
    kLoadLevelReplacing = 0,
    kLoadLevelAdditive = 1,
    kLoadFirstLevel = 2,
    kLoadAssetBundleEntry = 3
};

// Reads a level's (or an asset-bundle entry's) objects on the preload thread;
// the main thread then installs the level by its load mode.
class PreloadLevelOperation final : public PreloadManagerOperation
{
public:
    PreloadLevelOperation(std::string levelPath, std::string sharedAssetsPath, int levelIndex, int loadMode,
                          bool mustCompleteNextFrame);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool GetMustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    // The assets loaded before the level's own objects.
    void SetPreloadList(std::vector<int> instanceIDs) { m_PreloadList = std::move(instanceIDs); }
    const std::vector<int>& GetLevelManagers() const { return m_LevelManagers; }
    const std::vector<int>& GetLevelObjects() const { return m_LevelObjects; }

private:
    // Under the persistent manager's lock: the level file's objects to load,
    // without global managers, and without level managers in additive loads
    // (but for lightmap settings).
    void CollectLevelObjects(std::vector<std::int32_t>& pathIDs, std::vector<std::size_t>& managerPositions);

    std::vector<int> m_PreloadList;
    int m_LevelIndex;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int m_LoadMode;
    bool m_MustCompleteNextFrame;
    std::vector<int> m_LevelManagers;
    std::vector<int> m_LevelObjects;
};

// Queues the load; the caller owns the returned reference.
AsyncOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                               int loadMode, bool mustCompleteNextFrame);
