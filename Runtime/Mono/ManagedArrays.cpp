#include "Runtime/Mono/ManagedArrays.h"

namespace
{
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
