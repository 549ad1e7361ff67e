#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/BytesEqual.h"

namespace
{
// Scripts pass the same literal names call after call, and interning one
// costs several times the material call itself. The last names seen are
// kept by their managed string, a few direct-mapped by address; a hit also
// compares the text, since a string the collector moved or freed may leave
// its address to another.
constexpr int kRememberedNameUnits = 32;
constexpr std::size_t kRememberedNames = 8;

struct RememberedName
{
    MonoString* string = nullptr;
    unsigned generation = 0;
    int length = 0;
    int id = -1;
    std::array<mono_unichar2, kRememberedNameUnits> units{};
};

std::array<RememberedName, kRememberedNames> gRememberedNames;

RememberedName& SlotOf(MonoString* name)
{
    // Objects are at least 8-byte aligned.
    return gRememberedNames[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kRememberedNames];
}

// Null when the name is not remembered. The length's bound, true of every
// slot, lets the comparison stay inline with nothing to save around a call.
const RememberedName* Remembered(MonoString* name)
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

// A name ends at its first NUL, as the engine's C-string names do. Short
// ASCII names, all real ones, are narrowed on the stack.
int InternName(MonoString* name)
{
    const ManagedStringView text(name);
    const std::string_view view = text.View();
    FastPropertyName property;
    property.Init(view.substr(0, view.find('\0')));
    return property.index;
}

// Out of line, so that a remembered name's lookup needs no stack frame for
// the narrowed text.
[[gnu::noinline]] int InternAndRemember(MonoString* name)
{
    const int id = InternName(name);
    RememberedName& slot = SlotOf(name);
    const int length = ManagedStringLength(name);
    if (length <= kRememberedNameUnits)
    {
        slot.string = name;
        slot.generation = FastPropertyName::GetGeneration();
        slot.length = length;
        slot.id = id;
        std::memcpy(slot.units.data(), ManagedStringUnits(name),
                    static_cast<std::size_t>(length) * sizeof(mono_unichar2));
    }
    return id;
}
} // namespace

int PropertyNameToID(MonoString* name)
{
    if (name == nullptr)
        return -1;
    const RememberedName* remembered = Remembered(name);
    return remembered != nullptr ? remembered->id : InternAndRemember(name);
}
