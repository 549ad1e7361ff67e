#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"

#include <algorithm>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
int Intern(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}
} // namespace

int PropertyNameToID(MonoString* name)
{
    if (name == nullptr)
        return -1;
    constexpr int kStackBufferSize = 256;
    const int length = ManagedStringLength(name);
    const mono_unichar2* units = ManagedStringUnits(name);
    if (length < kStackBufferSize && std::all_of(units, units + length, [](mono_unichar2 unit) { return unit < 128; }))
    {
        char buffer[kStackBufferSize];
        std::copy(units, units + length, buffer);
        buffer[length] = '\0';
        return Intern(buffer);
    }
    char* utf8 = mono_string_to_utf8(name);
    const int id = Intern(utf8);
    mono_free(utf8);
    return id;
}
