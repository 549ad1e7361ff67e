/*
 * Forwards script calls to the caching manager. Calls about space, expiry and readiness act on
 * whichever cache is current at that moment, while calls that give a URL or a cache name go to the
 * manager itself. Nothing is stored here, so a change of the current cache shows in the next call.
 * The index call is the one that builds data: it copies a few figures of each cache into a managed
 * array of records.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/CachingBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Streams/CachingManager.h"

// The internal calls of MirunEngine.Caching: the disk cache of downloaded
// bundles, its current cache's figures and the entries by URL and version.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace CachingBindings
{
// Looked up anew by each caller and returned by reference, so setters change the live cache and
// not a copy.
NamedCache& CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}

MonoBoolean GetEnabled()
{
    return GetCachingManager().GetEnabled();
}

void SetEnabled(MonoBoolean enabled)
{
    // A managed boolean arrives as a number, and a nonzero value counts as true.
    GetCachingManager().SetEnabled(enabled != 0);
}

MonoBoolean GetReady()
{
    return CurrentCache().IsReady();
}

int GetExpirationDelay()
{
    return CurrentCache().GetExpirationDelay();
}

void SetExpirationDelay(int seconds)
{
    CurrentCache().SetExpirationDelay(seconds);
}

std::int64_t GetSpaceUsed()
{
    return CurrentCache().GetBytesOccupied();
}

// Negative when the cache is over its maximum.
std::int64_t GetSpaceAvailable()
{
    NamedCache& cache = CurrentCache();
    // Both figures come from the same cache reference. With a maximum of 100 and 130 bytes
    // occupied the result is -30; it is not clamped to 0.
    return cache.GetMaximumSpace() - cache.GetBytesOccupied();
}

std::int64_t GetMaximumAvailableDiskSpace()
{
    return CurrentCache().GetMaximumSpace();
}

void SetMaximumAvailableDiskSpace(std::int64_t bytes)
{
    CurrentCache().SetMaximumSpace(bytes);
}

MonoBoolean CleanCache()
{
    // Empties the current cache only; CleanNamedCache reaches one by its name.
    return CurrentCache().Clean();
}

MonoBoolean CleanNamedCache(MonoString* name)
{
    return GetCachingManager().CleanNamedCache(ManagedStringToStdString(name));
}

MonoBoolean IsVersionCached(MonoString* url, int version)
{
    return GetCachingManager().IsVersionCached(ManagedStringToStdString(url), version);
}

MonoBoolean MarkAsUsed(MonoString* url, int version)
{
    return GetCachingManager().MarkAsUsed(ManagedStringToStdString(url), version);
}

void SetNoBackupFlag(MonoString* url, int version)
{
    // This call and ResetNoBackupFlag share one manager setter and differ only in the final
    // argument, true here and false there.
    GetCachingManager().SetNoBackupFlag(ManagedStringToStdString(url), version, true);
}

void ResetNoBackupFlag(MonoString* url, int version)
{
    GetCachingManager().SetNoBackupFlag(ManagedStringToStdString(url), version, false);
}

// Scripts cannot delete single entries on this player.
MonoBoolean DeleteFromCache(MonoString*)
{
    return false;
}

int GetVersionFromCache(MonoString*)
{
    // The URL is not looked at: the answer is -1 for each one, cached or not. IsVersionCached is
    // the call that asks about a given version.
    return -1;
}

MonoArray* GetIndex()
{
    // A reference to the manager's own list, not a copy.
    const std::vector<std::unique_ptr<NamedCache>>& caches = GetCachingManager().GetCacheIndex();
    // One element per cache; with no caches the script gets an empty array rather than null.
    MonoArray* index = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonCacheIndex), caches.size());
    for (std::size_t i = 0; i < caches.size(); ++i)
    {
        // The records lie in the array itself, one after another, so the address is computed from
        // sizeof(ScriptCacheIndex). That size and the field layout have to match the managed type,
        // or the writes land in the wrong fields.
        auto* element =
            reinterpret_cast<ScriptCacheIndex*>(mono_array_addr_with_size(index, sizeof(ScriptCacheIndex), i));
        // The name is a managed reference stored from native code. The write barrier tells the
        // collector about it; with a plain assignment a generational collector could miss the
        // reference and free or move the string.
        mono_gc_wbarrier_generic_store(&element->cacheName,
                                       reinterpret_cast<MonoObject*>(StdStringToManaged(caches[i]->GetName())));
        // Keeps the low 32 bits of the byte count, because the record's field is a 32-bit integer.
        // A cache of 3221225472 bytes (3 GiB) reads as -1073741824, and one of 4 GiB plus 5 bytes
        // reads as 5. The space getters return the full 64-bit figure.
        element->usedBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(caches[i]->GetBytesOccupied()));
        element->expirationTime = caches[i]->GetExpirationTime();
    }
    return index;
}

// Some functions serve two managed names: GetSpaceAvailable answers spaceFree and spaceAvailable,
// and GetSpaceUsed answers spaceOccupied and spaceUsed. A change to either function shows in both
// properties.
constexpr InternalCallRegistration kCachingRegistrations[] = {
    RegisterBinding<"MirunEngine.Caching::CleanCache", &CleanCache>,
    RegisterBinding<"MirunEngine.Caching::CleanNamedCache", &CleanNamedCache>,
    RegisterBinding<"MirunEngine.Caching::DeleteFromCache", &DeleteFromCache>,
    RegisterBinding<"MirunEngine.Caching::GetVersionFromCache", &GetVersionFromCache>,
    RegisterBinding<"MirunEngine.Caching::IsVersionCached", &IsVersionCached>,
    RegisterBinding<"MirunEngine.Caching::MarkAsUsed", &MarkAsUsed>,
    RegisterBinding<"MirunEngine.Caching::get_index", &GetIndex>,
    RegisterBinding<"MirunEngine.Caching::get_spaceFree", &GetSpaceAvailable>,
    RegisterBinding<"MirunEngine.Caching::get_maximumAvailableDiskSpace", &GetMaximumAvailableDiskSpace>,
    RegisterBinding<"MirunEngine.Caching::set_maximumAvailableDiskSpace", &SetMaximumAvailableDiskSpace>,
    RegisterBinding<"MirunEngine.Caching::get_spaceOccupied", &GetSpaceUsed>,
    RegisterBinding<"MirunEngine.Caching::get_spaceAvailable", &GetSpaceAvailable>,
    RegisterBinding<"MirunEngine.Caching::get_spaceUsed", &GetSpaceUsed>,
    RegisterBinding<"MirunEngine.Caching::get_expirationDelay", &GetExpirationDelay>,
    RegisterBinding<"MirunEngine.Caching::set_expirationDelay", &SetExpirationDelay>,
    RegisterBinding<"MirunEngine.Caching::get_enabled", &GetEnabled>,
    RegisterBinding<"MirunEngine.Caching::set_enabled", &SetEnabled>,
    RegisterBinding<"MirunEngine.Caching::get_ready", &GetReady>,
    RegisterBinding<"MirunEngine.Caching::SetNoBackupFlag", &SetNoBackupFlag>,
    RegisterBinding<"MirunEngine.Caching::ResetNoBackupFlag", &ResetNoBackupFlag>,
};
} // namespace CachingBindings

void InstallUtilsCachingBindings()
{
    SetInternalCallRegistrations("MirunEngine.Caching", CachingBindings::kCachingRegistrations);
}
