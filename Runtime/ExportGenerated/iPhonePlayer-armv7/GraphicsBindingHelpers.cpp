#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"

#include <string_view>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/FastPropertyName.h"

// A name ends at its first NUL, as the engine's C-string names do. Short
// ASCII names, all real ones, are narrowed on the stack.
int PropertyNameToID(MonoString* name)
{
    if (name == nullptr)
        return -1;
    const ManagedStringView text(name);
    const std::string_view view = text.View();
    FastPropertyName property;
    property.Init(view.substr(0, view.find('\0')));
    return property.index;
}
