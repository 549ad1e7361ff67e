#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// What went into the built player: its levels in build order with the data
// file of each, the engine version that built the data, the serialization
// hash of each runtime class and two build switches.
class BuildSettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 141;
    static constexpr const char* kClassName = "BuildSettings";
    static constexpr bool kIsAbstract = false;

    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Derives the level file names: the first level lives in "mainData", level
    // i in "level<i-1>"; a build without levels has one, the main data.
    void FinishLoad(int awakeMode) override;

    // By the level's file name without folder and extension, ignoring ASCII
    // case; the first match wins. -1 when no level has that name.
    int GetLevelIndex(const std::string& name) const;
    // Empty for an index outside the levels.
    std::string GetLevelName(int index) const;
    std::string GetLevelFileName(int index) const;
    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
    // 0 when the build recorded no hash for the class.
    std::uint32_t GetRuntimeClassHash(int classID) const;
    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    bool GetIsDebugBuild() const { return m_IsDebugBuild; }
    const std::string& GetVersion() const { return m_Version; }
    std::uint32_t GetNumericVersion() const { return m_NumericVersion; }

    // For the tools that write a player's data.
    void SetLevels(std::vector<std::string> levels) { m_Levels = std::move(levels); }
    void SetEnableDynamicBatching(bool enabled) { m_EnableDynamicBatching = enabled; }
    void SetVersion(const std::string& version) { m_Version = version; }
    void SetRuntimeClassHash(int classID, std::uint32_t hash) { m_RuntimeClassHashes[classID] = hash; }

private:
    std::vector<std::string> m_Levels;
    std::vector<std::string> m_LevelFileNames;
    std::map<int, std::uint32_t> m_RuntimeClassHashes;
    bool m_EnableDynamicBatching = true;
    bool m_IsDebugBuild = true;
    std::string m_Version;
    std::uint32_t m_NumericVersion;
};

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Levels, "levels");
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
}

// Null until the manager is loaded or made.
BuildSettings* GetBuildSettings();
