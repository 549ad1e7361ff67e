/*
 * Ties the lifetime of a native path to its script object and copies its status and corners out to
 * scripts. Construct stores a new NavMeshPathData in the managed object's field, later calls reach
 * it through Path, and DestroyNavMeshPath takes it out again and queues DeletePath.
 * RequireNativePath gives the agent and mesh bindings the same checked access.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

// The internal calls of MirunEngine.NavMeshPath. The path's native object is
// made by its constructor and given back by its finalizer, which may run on
// the collector's thread, so the release is queued for the main thread.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NavMeshPathBindings
{
ManagedNavMeshPathMirror& Mirror(MonoObject* self)
{
    return *reinterpret_cast<ManagedNavMeshPathMirror*>(self);
}

NavMeshPathData& Path(MonoObject* self)
{
    // The field is empty once the path has been taken by DestroyNavMeshPath, so each use goes
    // through this check.
    return RequireNative(Mirror(self).nativePath);
}

void Construct(MonoObject* self)
{
    Mirror(self).nativePath = new NavMeshPathData;
    Mirror(self).corners = nullptr;
    // Paired with the decrement in DeletePath, so a path still waiting in the release queue counts
    // as live.
    ++LiveScriptNavMeshPaths();
}

void DeletePath(void* path)
{
    delete static_cast<NavMeshPathData*>(path);
    --LiveScriptNavMeshPaths();
}

// The field is cleared as the path is taken, so a second call frees nothing.
void DestroyNavMeshPath(MonoObject* self)
{
    QueueManagedRecordRelease(TakeManagedRecord(self), &DeletePath);
}

int GetStatus(MonoObject* self)
{
    return Path(self).status;
}

// A count of 0 gives an empty array, not null, and corners is then never read, so it may be null.
MonoArray* NewVector3Array(const Vector3f* corners, int count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonVector3), count);
    for (int index = 0; index < count; ++index)
        ManagedArrayElements<Vector3f>(array)[index] = corners[index];
    return array;
}

Vector3f* AlignedCorners(void* buffer)
{
    const auto address = reinterpret_cast<std::uintptr_t>(buffer);
    // Rounds up to the next multiple of 16: an address ending in 0x4 moves on 12 bytes, and one
    // ending in 0x0 stays. At most 15 bytes are skipped, the spare that CornerBufferBytes adds.
    return reinterpret_cast<Vector3f*>((address + 15) & ~std::uintptr_t{15});
}

MonoArray* CalculateCornersInternal(MonoObject* self)
{
    const NavMeshPathData& path = Path(self);
    const NavMeshSettings* settings = GetNavMeshSettings();
    const NavMesh* mesh = settings != nullptr ? settings->GetNavMesh() : nullptr;
    const int polygonCount = path.polygonCount;
    if (mesh == nullptr || polygonCount <= 0)
        return NewVector3Array(nullptr, 0);

    // With 12-byte vectors, 163 polygons need 165 * 12 + 15 = 1995 bytes and fit on the stack; 164
    // need 2007 and are allocated.
    const std::size_t bytes = CornerBufferBytes(polygonCount);
    const bool onStack = bytes <= kLargestStackCornerBuffer;
    alignas(16) char stackBuffer[kLargestStackCornerBuffer];
    void* buffer = onStack ? stackBuffer : MallocWithLabel(bytes, 16, kMemDefaultTemp);
    Vector3f* corners = AlignedCorners(buffer);
    const int count = mesh->CalculatePathCorners(path, corners, polygonCount + 2);
    MonoArray* result = NewVector3Array(corners, count);
    // The corners are already copied into the managed array. The pointer given back is buffer, as
    // allocated, not the aligned one.
    if (!onStack)
        FreeWithLabel(buffer, kMemDefaultTemp);
    return result;
}

constexpr InternalCallRegistration kNavMeshPathRegistrations[] = {
    RegisterBinding<"MirunEngine.NavMeshPath::.ctor", &Construct>,
    RegisterBinding<"MirunEngine.NavMeshPath::DestroyNavMeshPath", &DestroyNavMeshPath>,
    RegisterBinding<"MirunEngine.NavMeshPath::get_status", &GetStatus>,
    RegisterBinding<"MirunEngine.NavMeshPath::CalculateCornersInternal", &CalculateCornersInternal>,
};
} // namespace NavMeshPathBindings

NavMeshPathData& RequireNativePath(MonoObject* path)
{
    // Path reads a field of the object, so null has to be ruled out first.
    RequireArgument(path);
    return NavMeshPathBindings::Path(path);
}

void InstallNavMeshPathBindings()
{
    SetInternalCallRegistrations("MirunEngine.NavMeshPath", NavMeshPathBindings::kNavMeshPathRegistrations);
}
