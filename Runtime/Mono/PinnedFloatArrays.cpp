#include "Runtime/Mono/PinnedFloatArrays.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// The collector sizes a young object by its element count, so an array whose
// count is lowered there would lend its tail to new objects. Arrays larger
// than its biggest small object (8000 bytes) live where the allocated size is
// kept apart from the count.
constexpr std::size_t kLargeObjectFloats = 2048;
} // namespace

PinnedFloatArray NewPinnedFloatArray(std::size_t capacity)
{
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return {};
    MonoClass* single = mono_class_from_name(mono_get_corlib(), "System", "Single");
    const std::size_t allocated = std::max(capacity, kLargeObjectFloats);
    MonoArray* array = mono_array_new(domain, single, allocated);
    // The element count is rewritten in place; a runtime that keeps it
    // elsewhere gets no script audio rather than a corrupted heap.
    if (ManagedArrayLengthField(array) != allocated)
        return {};
    PinnedFloatArray pinned;
    pinned.handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    pinned.array = reinterpret_cast<ScriptingObject*>(array);
    pinned.elements = reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
    pinned.capacity = allocated;
    SetFloatArrayLength(pinned, capacity);
    return pinned;
}

void FreePinnedFloatArray(const PinnedFloatArray& pinned)
{
    if (pinned.handle != 0)
        mono_gchandle_free(pinned.handle);
}

void SetFloatArrayLength(const PinnedFloatArray& pinned, std::size_t length)
{
    if (pinned.array != nullptr && length <= pinned.capacity)
        SetManagedArrayLengthField(reinterpret_cast<MonoArray*>(pinned.array), length);
}
