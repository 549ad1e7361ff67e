/*
 * Sets up a running build that disagrees with a bundle about one run-time class and one script, so
 * that tests can watch the bundle being refused. While an OtherBuildVersions object lives, its own
 * build settings and its script lookup stand in for the real ones. MarkBuiltAgainstOthers then
 * writes conflicting hashes into a bundle before it is serialized, and the message builders give
 * the texts to compare with. The object has to stay alive until the load under test has ended.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Utilities/StringUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

// One loaded script, Game.Player of Assembly-CSharp with hash 0x1234.
class OneLoadedScript final : public LoadedScriptLookupHooks
{
public:
    bool FindScript(const std::string& className, const std::string& nameSpace, const std::string& assembly,
                    std::uint32_t& hash, std::string& fullName) override
    {
        if (className != "Player" || nameSpace != "Game" || assembly != "Assembly-CSharp")
            return false;
        hash = 0x1234;
        fullName = "Game.Player";
        return true;
    }
};

// For one test, a build whose PreloadData class and Game.Player script are of
// other versions than those a marked bundle was built against.
class OtherBuildVersions
{
public:
    OtherBuildVersions() : m_Previous(GetGlobalManager(kBuildSettingsSlot))
    {
        m_Settings->SetRuntimeClassHash(PreloadData::kClassID, 0x1111u);
        SetGlobalManager(kBuildSettingsSlot, m_Settings);
    }
    // The earlier settings go back into the slot before m_Settings is destroyed, so the global
    // table does not point at a destroyed object. Members end in reverse order, so
    // m_InstalledScripts goes before the m_Scripts it points at.
    ~OtherBuildVersions()
    {
        SetGlobalManager(kBuildSettingsSlot, m_Previous);
        DestroyObjectLocked(m_Settings);
    }
    // The destructor destroys m_Settings and rewrites the global slot, so a copy would do both
    // twice.
    OtherBuildVersions(const OtherBuildVersions&) = delete;
    OtherBuildVersions& operator=(const OtherBuildVersions&) = delete;

    static void MarkBuiltAgainstOthers(AssetBundle& bundle)
    {
        // Both entries conflict on purpose: 0x2222 against the 0x1111 set in the constructor, and
        // 0x99 against the 0x1234 that OneLoadedScript reports.
        bundle.GetClassCompatibility().push_back({PreloadData::kClassID, 0x2222u});
        bundle.GetScriptCompatibility().push_back({"Player", "Game", "Assembly-CSharp", 0x99u});
    }
    static std::string ClassMessage(const std::string& name)
    {
        return FormatString("The asset bundle '%s' couldn't be loaded because it contains run-time classes of "
                            "incompatible version. Rebuild the AssetBundle to fix this error.",
                            name.c_str());
    }
    static std::string ScriptMessage(const std::string& name)
    {
        return FormatString("The asset bundle '%s' couldn't be loaded because it references scripts that are not "
                            "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                            name.c_str());
    }

private:
    Object* m_Previous;
    BuildSettings* m_Settings = NewTestObject<BuildSettings>();
    OneLoadedScript m_Scripts;
    ScopedHooks<LoadedScriptLookupHooks> m_InstalledScripts{&m_Scripts};
};
