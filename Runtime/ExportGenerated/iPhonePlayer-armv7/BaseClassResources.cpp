/*
 * Lets scripts find assets by path or type and release them again. Load and LoadAll resolve the
 * requested type first, then go through entries of the resource manager's container and let
 * SearchHitID turn each entry's instance ID into the ID of a matching object, or 0. Dependencies
 * are loaded by the entry's ID, while the result is built from the hit's ID. The remaining calls
 * convert their arguments and pass them to engine helpers. Scripts reach these functions only
 * after InstallBaseClassResourceBindings has handed over the table.
 */
#include <cctype>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetSearchMatching.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OperationHandles.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Mono/ScriptObjectQueries.h"

// The internal calls of MirunEngine.Resources: the player's resource
// container searched by path, every loaded object of a type, the built-in
// resources, and unloading.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ResourcesBindings
{
// Whether the entry path lies at or under the request path: the request is a
// case-insensitive prefix that ends at the entry's end or at a "/", or is empty.
bool IsUnderRequestPath(const std::string& entry, const std::string& request)
{
    if (entry.size() < request.size())
        return false;
    for (std::size_t i = 0; i < request.size(); ++i)
    {
        // std::tolower is undefined for negative values other than EOF, so bytes above 127 must go
        // through unsigned char first. The size check above keeps entry[i] in range.
        if (std::tolower(static_cast<unsigned char>(entry[i])) != std::tolower(static_cast<unsigned char>(request[i])))
            return false;
    }
    // With request "ui/icons", the entry "UI/Icons/Sword" has "/" at index 8 and matches, while
    // "UI/IconsOld" has "O" there and does not. The size comparison comes first, so the index is
    // used only when the entry is longer.
    return entry.size() == request.size() || request.empty() || entry[request.size()] == '/';
}

MonoObject* Load(MonoString* path, MonoReflectionType* type)
{
    MonoClass* klass = RequireSearchClass(type);
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const auto [begin, end] = resources->EqualRange(ManagedStringToStdString(path));
    // Several entries can share one path; the first whose object fits the type wins, and the rest
    // are not looked at.
    for (auto entry = begin; entry != end; ++entry)
    {
        const int entryID = entry->second.GetInstanceID();
        if (const int hitID = SearchHitID(entryID, klass))
        {
            resources->LoadDependencies(entryID);
            return WrapperOfID(hitID);
        }
    }
    return nullptr;
}

MonoArray* LoadAll(MonoString* path, MonoReflectionType* type)
{
    MonoClass* klass = RequireSearchClass(type);
    std::vector<int> hits;
    if (ResourceManager* resources = GetResourceManager())
    {
        const std::string request = ManagedStringToStdString(path);
        // Every entry is tested, so the cost grows with the whole container and not with the
        // number of hits.
        for (const auto& [entryPath, reference] : resources->GetContainer())
        {
            if (!IsUnderRequestPath(entryPath, request))
                continue;
            if (const int hitID = SearchHitID(reference.GetInstanceID(), klass))
            {
                hits.push_back(hitID);
                resources->LoadDependencies(reference.GetInstanceID());
            }
        }
    }
    // Without a resource manager or a match the list is empty, and the array is made from that
    // empty list. Hits are not deduplicated and keep the container's order.
    return NewObjectArrayOfIDs(hits);
}

MonoArray* FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(ClassOfSystemType(type), kFindAllObjectsIncludingHidden);
}

MonoObject* GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    return GetBuiltinResourceOfType(ClassOfSystemType(type), ManagedStringToStdString(path).c_str());
}

// The player has no asset database.
MonoObject* LoadAssetAtPath(MonoString*, MonoReflectionType*)
{
    return nullptr;
}

void UnloadAsset(MonoObject* asset)
{
    UnloadAssetObject(ManagedToNativeOfClassID(asset, Object::kClassID));
}

MonoObject* UnloadUnusedAssets()
{
    // The operation is started here, and the script gets a managed AsyncOperation made for it.
    return NewOperationHandle(GetCommonScriptingClass(kCommonAsyncOperation), UnloadUnusedAssetsAsync());
}

constexpr InternalCallRegistration kResourcesRegistrations[] = {
    RegisterBinding<"MirunEngine.Resources::FindObjectsOfTypeAll", &FindObjectsOfTypeAll>,
    RegisterBinding<"MirunEngine.Resources::Load", &Load>,
    RegisterBinding<"MirunEngine.Resources::LoadAll", &LoadAll>,
    RegisterBinding<"MirunEngine.Resources::GetBuiltinResource", &GetBuiltinResource>,
    RegisterBinding<"MirunEngine.Resources::LoadAssetAtPath", &LoadAssetAtPath>,
    RegisterBinding<"MirunEngine.Resources::UnloadAsset", &UnloadAsset>,
    RegisterBinding<"MirunEngine.Resources::UnloadUnusedAssets", &UnloadUnusedAssets>,
};
} // namespace ResourcesBindings

void InstallBaseClassResourceBindings()
{
    SetInternalCallRegistrations("MirunEngine.Resources", ResourcesBindings::kResourcesRegistrations);
}
