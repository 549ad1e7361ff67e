#include "Runtime/Mono/ManagedArrays.h"

#include <cstddef>
#include <cstring>

namespace
{
// A one-dimensional array: the object header (class and lock words), the
// null bounds pointer, then the element count.
constexpr std::size_t kLengthFieldOffset = 3 * sizeof(void*);

template <std::size_t Rank> MonoArray* NewRectangularArray(MonoClass* elementClass, std::uintptr_t (&lengths)[Rank])
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, Rank);
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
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

std::uintptr_t ManagedArrayLengthField(MonoArray* array)
{
    std::uintptr_t length = 0;
    std::memcpy(&length, reinterpret_cast<const unsigned char*>(array) + kLengthFieldOffset, sizeof length);
    return length;
}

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
