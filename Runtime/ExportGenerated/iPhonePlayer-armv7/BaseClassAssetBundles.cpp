/*
 * Serves the script calls on asset bundles by turning managed arguments into native ones, running
 * the engine call and handing back a managed result. Synchronous searches share one path: Load
 * passes the range of one name and LoadAll the whole container to CollectHits, which returns
 * instance IDs, and wrappers are made from those IDs afterwards. LoadAsync and CreateFromMemory
 * return a managed handle around a native operation instead, and GetAssetBundle later takes the
 * bundle out of the creation handle. Scripts reach these functions through the two tables that
 * InstallBaseClassAssetBundleBindings registers.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/AssetBundles/AssetBundleFile.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetBundleBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetSearchMatching.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OperationHandles.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.AssetBundle and of the request that makes
// a bundle from bytes.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AssetBundleBindings
{
// Supplies ManagedToNativeAssetBundle; its result goes through RequireNative wherever a bundle is
// the receiver.
DEFINE_MANAGED_TO_NATIVE(AssetBundle)

// The hits of the entries in order, each entry's preload slice loaded before
// it counts; the first only when stopAtFirst.
std::vector<int> CollectHits(AssetBundle& bundle, AssetBundle::ContainerRange range, MonoClass* klass,
                             bool stopAtFirst)
{
    std::vector<int> hits;
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // An ID of 0 means that the entry is no hit for klass; such an entry is skipped before its
        // preload slice costs anything.
        const int hitID = SearchHitID(entry->second.asset.GetInstanceID(), klass);
        if (hitID == 0)
            continue;
        bundle.PreloadEntry(entry->second);
        hits.push_back(hitID);
        // Leaving here spares the preloads of later matches: with entries A (no hit), B and C
        // (both hits), B alone is preloaded and the result is {B}.
        if (stopAtFirst)
            break;
    }
    return hits;
}

MonoObject* CreateFromFile(MonoString* path)
{
    return WrapNativeObject(CreateAssetBundleFromFile(ManagedStringToStdString(path)));
}

// The request copies the bytes before it returns: the script may drop the array.
MonoObject* CreateFromMemory(MonoArray* bytes)
{
    // Must come before the length is read, since mono_array_length looks inside the array. The
    // script gets null, not an exception.
    if (bytes == nullptr)
        return nullptr;
    const auto length = static_cast<int>(mono_array_length(bytes));
    // Element size 1 and index 0 give the address of the first byte inside the managed array; no
    // copy is made at this point.
    const auto* data = reinterpret_cast<const std::uint8_t*>(mono_array_addr_with_size(bytes, 1, 0));
    MonoClass* klass = GetMonoManager() != nullptr
                           ? GetMonoManager()->GetEngineClass("AssetBundleCreateRequest", true)
                           : nullptr;
    return NewOperationHandle(klass, AssetBundleCreateRequest::Create(data, length));
}

// The managed getter has checked the receiver already.
MonoObject* GetAssetBundle(MonoObject* self)
{
    // The native pointer is read straight out of the first instance field, so the managed class
    // must keep its request pointer there; a field declared ahead of it would make this cast read
    // something else.
    auto* request = *static_cast<AssetBundleCreateRequest**>(FirstInstanceFieldAddress(self));
    return request != nullptr ? WrapNativeObject(request->GetAssetBundle()) : nullptr;
}

MonoObject* GetMainAsset(MonoObject* self)
{
    return WrapNativeObject(RequireNative(ManagedToNativeAssetBundle(self)).GetMainAsset());
}

MonoBoolean Contains(MonoObject* self, MonoString* name)
{
    AssetBundle& bundle = RequireNative(ManagedToNativeAssetBundle(self));
    const auto [begin, end] = bundle.EqualRange(ManagedStringToStdString(name));
    // The asset's class plays no part and nothing is loaded, so true does not promise that Load
    // finds a hit for a given type.
    return begin != end;
}

MonoObject* Load(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    // The type is resolved before the receiver, so a bad type is dealt with first when both are
    // bad.
    MonoClass* klass = RequireSearchClass(type);
    AssetBundle& bundle = RequireNative(ManagedToNativeAssetBundle(self));
    // One name can cover several entries; the first in container order that fits the class wins.
    const std::vector<int> hits = CollectHits(bundle, bundle.EqualRange(ManagedStringToStdString(name)), klass, true);
    return hits.empty() ? nullptr : WrapperOfID(hits.front());
}

MonoArray* LoadAll(MonoObject* self, MonoReflectionType* type)
{
    MonoClass* klass = RequireSearchClass(type);
    AssetBundle& bundle = RequireNative(ManagedToNativeAssetBundle(self));
    const AssetBundle::Container& container = bundle.GetContainer();
    // CollectHits drops no duplicates: an asset entered under two names contributes its ID twice.
    return NewObjectArrayOfIDs(CollectHits(bundle, {container.begin(), container.end()}, klass, false));
}

MonoObject* LoadAsync(MonoObject* self, MonoString* name, MonoReflectionType* type)
{
    AssetBundle& bundle = RequireNative(ManagedToNativeAssetBundle(self));
    // The native operation is given the name alone. The type is neither resolved nor checked here,
    // it is just stored in the handle below.
    MonoObject* request = NewOperationHandle(GetCommonScriptingClass(kCommonAssetBundleRequest),
                                             LoadAssetBundleAsync(bundle, ManagedStringToStdString(name)));
    if (request == nullptr)
        return nullptr;
    // The mirror struct overlays the managed object, so its fields must keep the order and sizes
    // of the managed class.
    auto* fields = reinterpret_cast<ManagedAssetBundleRequestMirror*>(request);
    // References stored into a managed object from native code need the write barrier; with a
    // plain assignment a generational collector could miss them and free the targets.
    mono_gc_wbarrier_set_field(request, &fields->assetBundle, self);
    mono_gc_wbarrier_set_field(request, &fields->path, reinterpret_cast<MonoObject*>(name));
    mono_gc_wbarrier_set_field(request, &fields->type, reinterpret_cast<MonoObject*>(type));
    return request;
}

void Unload(MonoObject* self, MonoBoolean unloadAllLoadedObjects)
{
    RequireNative(ManagedToNativeAssetBundle(self)).Unload(unloadAllLoadedObjects != 0);
}

// The text is the managed name that Mono looks up, so it must match the script declaration letter
// for letter, and the function's parameters must match that method's.
constexpr InternalCallRegistration kAssetBundleRegistrations[] = {
    RegisterBinding<"MirunEngine.AssetBundle::CreateFromMemory", &CreateFromMemory>,
    RegisterBinding<"MirunEngine.AssetBundle::CreateFromFile", &CreateFromFile>,
    RegisterBinding<"MirunEngine.AssetBundle::get_mainAsset", &GetMainAsset>,
    RegisterBinding<"MirunEngine.AssetBundle::Contains", &Contains>,
    RegisterBinding<"MirunEngine.AssetBundle::Load", &Load>,
    RegisterBinding<"MirunEngine.AssetBundle::LoadAsync", &LoadAsync>,
    RegisterBinding<"MirunEngine.AssetBundle::LoadAll", &LoadAll>,
    RegisterBinding<"MirunEngine.AssetBundle::Unload", &Unload>,
};
constexpr InternalCallRegistration kCreateRequestRegistrations[] = {
    RegisterBinding<"MirunEngine.AssetBundleCreateRequest::get_assetBundle", &GetAssetBundle>,
};
} // namespace AssetBundleBindings

// A new table has no effect until it is registered here under the class its names begin with.
void InstallBaseClassAssetBundleBindings()
{
    SetInternalCallRegistrations("MirunEngine.AssetBundle", AssetBundleBindings::kAssetBundleRegistrations);
    SetInternalCallRegistrations("MirunEngine.AssetBundleCreateRequest",
                                 AssetBundleBindings::kCreateRequestRegistrations);
}
