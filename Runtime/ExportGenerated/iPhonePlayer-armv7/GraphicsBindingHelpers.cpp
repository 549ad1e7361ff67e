#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"

#include <cstring>
#include <string_view>

#include "Runtime/Mono/ManagedStrings.h"

namespace GraphicsPropertyNames
{
std::array<RememberedName, kRememberedNames> gRememberedNames;

namespace
{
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

// Out of line, so that a remembered name's lookup needs no stack frame for
// the narrowed text.
int InternAndRemember(MonoString* name)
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
} // namespace GraphicsPropertyNames
