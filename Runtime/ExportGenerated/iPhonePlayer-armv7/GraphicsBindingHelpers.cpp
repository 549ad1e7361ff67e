#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/FastPropertyName.h"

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

bool Remembers(const RememberedName& slot, MonoString* name, const mono_unichar2* units, int length)
{
    return slot.string == name && slot.length == length && slot.generation == FastPropertyName::GetGeneration() &&
           std::memcmp(slot.units.data(), units, static_cast<std::size_t>(length) * sizeof(mono_unichar2)) == 0;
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
} // namespace

int PropertyNameToID(MonoString* name)
{
    if (name == nullptr)
        return -1;
    const int length = ManagedStringLength(name);
    const mono_unichar2* units = ManagedStringUnits(name);
    RememberedName& slot = SlotOf(name);
    if (Remembers(slot, name, units, length))
        return slot.id;
    const int id = InternName(name);
    if (length <= kRememberedNameUnits)
    {
        slot.string = name;
        slot.generation = FastPropertyName::GetGeneration();
        slot.length = length;
        slot.id = id;
        std::memcpy(slot.units.data(), units, static_cast<std::size_t>(length) * sizeof(mono_unichar2));
    }
    return id;
}
