#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/BytesEqual.h"

// What the graphics unit's files share.

namespace GraphicsPropertyNames
{
// Scripts pass the same literal names call after call, and interning one
// costs several times the material call itself. The last names seen are
// kept by their managed string, a few direct-mapped by address; a hit also
// compares the text, since a string the collector moved or freed may leave
// its address to another.
constexpr int kRememberedNameUnits = 32;
constexpr std::size_t kRememberedNames = 8;

// A slot fills a power of two, so that finding one is a mask and a shift.
struct alignas(128) RememberedName
{
    MonoString* string = nullptr;
    unsigned generation = 0;
    int length = 0;
    int id = -1;
    std::array<mono_unichar2, kRememberedNameUnits> units{};
};

extern std::array<RememberedName, kRememberedNames> gRememberedNames;

inline RememberedName& SlotOf(MonoString* name)
{
    // Objects are at least 8-byte aligned.
    return gRememberedNames[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kRememberedNames];
}

// Interns a name not remembered and remembers it when it is short.
[[gnu::noinline]] int InternAndRemember(MonoString* name);

// The remembered slot of a non-null name, or null. The length's bound, true
// of every slot, keeps the comparison inline with nothing to save around a
// call.
inline const RememberedName* Remembered(MonoString* name)
{
    const RememberedName& slot = SlotOf(name);
    const int length = ManagedStringLength(name);
    const auto units = static_cast<std::size_t>(static_cast<unsigned>(length));
    const bool same = slot.string == name && slot.length == length &&
                      units <= static_cast<std::size_t>(kRememberedNameUnits) &&
                      slot.generation == FastPropertyName::GetGeneration() &&
                      BytesEqual(slot.units.data(), ManagedStringUnits(name), units * sizeof(mono_unichar2));
    return same ? &slot : nullptr;
}
} // namespace GraphicsPropertyNames

// The property ID of a managed name: -1 for null. Short ASCII names are
// interned from a stack copy, every other name from its UTF-8 form; both
// give the ID the engine gets for the same bytes. The last few short names
// are remembered with their IDs until the engine's names are cleared.
// Inline, so that a remembered name costs its caller no call.
inline int PropertyNameToID(MonoString* name)
{
    using namespace GraphicsPropertyNames;
    if (name == nullptr)
        return -1;
    const RememberedName* remembered = Remembered(name);
    return remembered != nullptr ? remembered->id : InternAndRemember(name);
}
