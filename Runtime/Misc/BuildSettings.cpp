/*
 * Turns the build's level list into data file names and answers lookups by level name, index or
 * class ID. FinishLoad must run after the levels or the version change, since the file names and
 * the numeric version are derived there. Lookups that miss return -1, an empty string or 0.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kDefaultVersion = "1.6.0";
constexpr const char* kMainDataFileName = "mainData";

std::string ShortLevelName(const std::string& levelPath)
{
    return DeletePathNameExtension(GetLastPathNameComponent(levelPath));
}

bool IsIndexOf(int index, const std::vector<std::string>& list)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}
} // namespace

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version(kDefaultVersion),
      m_NumericVersion(VersionStringToNumber(kDefaultVersion))
{
}

void BuildSettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_LevelFileNames = m_Levels;
    if (m_LevelFileNames.empty())
    {
        m_LevelFileNames.push_back(kMainDataFileName);
        // The unnamed entry keeps both lists the same length, so GetLevelCount answers 1.
        m_Levels.emplace_back();
    }
    else
    {
        m_LevelFileNames[0] = kMainDataFileName;
        // Three levels get mainData, level0 and level1: the number in the name is one below the
        // index.
        for (std::size_t level = 1; level < m_LevelFileNames.size(); ++level)
            m_LevelFileNames[level] = FormatString("level%zu", level - 1);
    }
    // The constructor's number fits only the default version; loading may have replaced the
    // string.
    m_NumericVersion = VersionStringToNumber(m_Version.c_str());
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (std::size_t level = 0; level < m_Levels.size(); ++level)
    {
        // Only the stored path is shortened: "Scenes/Intro.unity" matches "intro", but not a name
        // passed with its folder or extension.
        if (CompareStringNoCase(ShortLevelName(m_Levels[level]).c_str(), name.c_str()) == 0)
            return static_cast<int>(level);
    }
    return -1;
}

std::string BuildSettings::GetLevelName(int index) const
{
    return IsIndexOf(index, m_Levels) ? ShortLevelName(m_Levels[index]) : std::string();
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    return IsIndexOf(index, m_LevelFileNames) ? m_LevelFileNames[index] : std::string();
}

std::uint32_t BuildSettings::GetRuntimeClassHash(int classID) const
{
    const auto found = m_RuntimeClassHashes.find(classID);
    return found != m_RuntimeClassHashes.end() ? found->second : 0;
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsSlot));
}
