#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <type_traits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

// What every binding unit shares: turning managed engine objects into native
// ones, the receiver rule, and the x86_64 forms of values crossing the call.
//
// A managed bool arrives as a MonoBoolean (one byte; the rest of its register
// is undefined) and goes back as one. Value types arrive by pointer in their
// managed layout, read as the engine's own types:
static_assert(sizeof(Vector3f) == 12, "MirunEngine.Vector3 is three floats");
static_assert(sizeof(Quaternionf) == 16, "MirunEngine.Quaternion is four floats");
static_assert(sizeof(Matrix4x4f) == 64, "MirunEngine.Matrix4x4 is sixteen floats, column by column");
static_assert(sizeof(ColorRGBAf) == 16, "MirunEngine.Color is four floats");
static_assert(sizeof(Rectf) == 16, "MirunEngine.Rect is four floats");
static_assert(sizeof(AABB) == 24, "MirunEngine.Bounds is a centre and extents");

// A value of floats that a managed method copied just before passing it on by
// reference: the JIT writes the copy four bytes at a time, and a wider load
// of it waits until those stores are written back (about as long as the whole
// call). Read a float at a time, each load takes its store's value at once.
template <class T>
T ReadJustCopiedFloats(const T* value)
{
    static_assert(sizeof(T) % sizeof(float) == 0 && std::is_trivially_copyable_v<T>);
    constexpr std::size_t kCount = sizeof(T) / sizeof(float);
    const volatile float* from = reinterpret_cast<const volatile float*>(value);
    std::array<float, kCount> floats;
    for (std::size_t i = 0; i < kCount; ++i)
        floats[i] = from[i];
    return std::bit_cast<T>(floats);
}

// A unit's registration entry for one call: its full name
// ("MirunEngine.Class::Method") and its native function, behind the
// exception boundary. A unit lists them in its class's declaration order.
template <std::size_t Size>
struct InternalCallName
{
    constexpr InternalCallName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
    char text[Size];
};

template <InternalCallName Name, auto Function>
void RegisterBinding()
{
    RegisterInternalCall<Function>(Name.text);
}

// The native object of classID (or a class derived from it) that a managed
// engine object names; null for null, never-bound and destroyed objects and
// for an object of another class. The cached native pointer is trusted as it
// stands (only the bind step writes it); without one the instance ID is
// resolved, loading an object from its file when needed, and the object found
// is not cached.
Object* ResolveManagedByInstanceID(MonoObject* managed, int classID);
inline Object* ManagedToNativeOfClassID(MonoObject* managed, int classID)
{
    if (managed == nullptr)
        return nullptr;
    if (Object* cached = GetWrapperCachedPointer(managed))
        return cached;
    return ResolveManagedByInstanceID(managed, classID);
}

template <class T>
T* ManagedToNative(MonoObject* managed)
{
    return static_cast<T*>(ManagedToNativeOfClassID(managed, T::kClassID));
}

// Names a unit's converter after its class: ManagedToNativeTransform ...
#define DEFINE_MANAGED_TO_NATIVE(Class)                                                                      \
    inline Class* ManagedToNative##Class(MonoObject* managed)                                                \
    {                                                                                                        \
        return ManagedToNative<Class>(managed);                                                              \
    }

// The receiver rule: a receiver (or an argument the call cannot do without)
// that converts to null raises System.NullReferenceException with an empty
// message before the call has any effect.
template <class Native>
Native& RequireNative(Native* converted)
{
    if (converted == nullptr)
        RaiseNullReferenceException();
    return *converted;
}

// An engine object stored as a reference travels by the instance ID in its
// managed twin, unconverted: a destroyed object's ID is stored as it is.
inline int InstanceIDOfManaged(MonoObject* managed)
{
    return managed != nullptr ? GetWrapperInstanceID(managed) : 0;
}

// A required array, enumerator or argument without a message of its own.
template <class Pointer>
Pointer RequireArgument(Pointer argument)
{
    if (argument == nullptr)
        RaiseNullReferenceExceptionFormatted("(null)");
    return argument;
}

// The elements of a managed array of value type T (they start 32 bytes into
// the array object on this runtime, not 16).
template <class T>
T* ManagedArrayElements(MonoArray* array)
{
    return reinterpret_cast<T*>(mono_array_addr_with_size(array, sizeof(T), 0));
}

// A new array of elementClass holding the wrappers of the objects in order;
// an object that cannot be wrapped leaves its element null. References go in
// through the collector's write barrier.
MonoArray* NewArrayOfWrappers(MonoClass* elementClass, std::span<Object* const> objects);
