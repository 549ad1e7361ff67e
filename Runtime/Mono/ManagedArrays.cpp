/*
 * Creates managed arrays and reads or changes their lengths. One-dimensional creation goes through
 * a cache of array vtables keyed by element class, which saves the runtime's lookup on repeated
 * calls; rectangular arrays look up their class each time.
 */
#include "Runtime/Mono/ManagedArrays.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Mono/ThreadFrontedMetadataCache.h"

namespace
{
// A one-dimensional array: the object header (class and lock words), the
// null bounds pointer, then the element count.
constexpr std::size_t kLengthFieldOffset = 3 * sizeof(void*);

// Rank is deduced from the lengths array, so the two cannot disagree. The null lower bounds make
// every dimension start at 0.
template <std::size_t Rank> MonoArray* NewRectangularArray(MonoClass* elementClass, std::uintptr_t (&lengths)[Rank])
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, Rank);
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
}

// The table of an element class's one-dimensional array class, and the
// domain it belongs to.
struct ArrayTable
{
    MonoDomain* domain;
    MonoVTable* table;
};

ThreadFrontedMetadataCache<MonoClass*, ArrayTable, 16>& ArrayTables()
{
    // Allocated once and not deleted, so no destructor runs at exit while another thread may still
    // use it.
    static auto* tables = new ThreadFrontedMetadataCache<MonoClass*, ArrayTable, 16>;
    return *tables;
}

ArrayTable MakeArrayTable(MonoClass* elementClass)
{
    MonoDomain* domain = mono_domain_get();
    return {domain, mono_class_vtable(domain, mono_array_class_get(elementClass, 1))};
}
} // namespace

std::uintptr_t ManagedArrayLength(MonoArray* array)
{
    return mono_array_length(array);
}

std::uintptr_t ManagedArrayLengthOrZero(MonoArray* array)
{
    return array != nullptr ? ManagedArrayLength(array) : 0;
}

// Reads the count straight from memory, which holds only for the one-dimensional layout; with
// 8-byte pointers it lies at byte 24.
std::uintptr_t ManagedArrayLengthField(MonoArray* array)
{
    std::uintptr_t length = 0;
    std::memcpy(&length, reinterpret_cast<const unsigned char*>(array) + kLengthFieldOffset, sizeof length);
    return length;
}

// Changes only the count, not the storage. Managed bounds checks rely on it, so it must not exceed
// the allocated length.
void SetManagedArrayLengthField(MonoArray* array, std::uintptr_t length)
{
    std::memcpy(reinterpret_cast<unsigned char*>(array) + kLengthFieldOffset, &length, sizeof length);
}

MonoArray* NewManagedArray2D(std::uintptr_t length0, std::uintptr_t length1, MonoClass* elementClass)
{
    std::uintptr_t lengths[] = {length0, length1};
    return NewRectangularArray(elementClass, lengths);
}

MonoArray* NewManagedArray3D(std::uintptr_t length0, std::uintptr_t length1, std::uintptr_t length2,
                             MonoClass* elementClass)
{
    std::uintptr_t lengths[] = {length0, length1, length2};
    return NewRectangularArray(elementClass, lengths);
}

MonoArray* NewManagedArray(MonoClass* elementClass, std::uintptr_t length)
{
    const ArrayTable& known = ArrayTables().Get(elementClass, MakeArrayTable);
    // The engine runs in one domain; another takes the runtime's own lookup.
    MonoDomain* domain = mono_domain_get();
    // A table serves only the domain it was made in; a failed lookup also goes this way.
    if (known.table == nullptr || known.domain != domain)
        return mono_array_new(domain, elementClass, length);
    return mono_array_new_specific(known.table, length);
}

// Cached tables are raw runtime pointers, so they must be dropped before their domain's memory
// goes away.
void ForgetManagedArrayTables()
{
    ArrayTables().Forget();
}
