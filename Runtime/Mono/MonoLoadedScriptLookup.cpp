/*
 * Looks up a script by class name, namespace and assembly through the scripting manager, and hands
 * back its properties hash and full class name. One static instance is installed as the hook, and
 * removal installs null in its place.
 */
#include "Runtime/Mono/MonoLoadedScriptLookup.h"

#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
class MonoLoadedScriptLookup final : public LoadedScriptLookupHooks
{
public:
    bool FindScript(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                    std::uint32_t& propertiesHash, std::string& fullClassName) override
    {
        ScriptingManager* manager = GetScriptingManager();
        MonoScript* script =
            manager != nullptr ? manager->FindScriptByFullName(className, nameSpace, assemblyName) : nullptr;
        // With no manager or no match the output arguments are left untouched, so callers must
        // check the result before using them.
        if (script == nullptr)
            return false;
        propertiesHash = script->GetPropertiesHash();
        fullClassName = script->GetFullClassName();
        return true;
    }
};

MonoLoadedScriptLookup gMonoLoadedScriptLookup;
} // namespace

void InstallMonoLoadedScriptLookup()
{
    InstalledHooks<LoadedScriptLookupHooks>::Install(&gMonoLoadedScriptLookup);
}

void RemoveMonoLoadedScriptLookup()
{
    InstalledHooks<LoadedScriptLookupHooks>::Install(nullptr);
}
