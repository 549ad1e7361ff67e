#include "Runtime/Mono/ManagedStrings.h"

namespace
{
constexpr int kShortStringUnits = 256;

// Fills buffer when every unit is ASCII; the length is returned, or -1 when
// the string is too long or holds any other unit.
int CopyShortAsciiString(MonoString* text, char (&buffer)[kShortStringUnits])
{
    const int length = mono_string_length(text);
    if (length > kShortStringUnits)
        return -1;
    const mono_unichar2* units = mono_string_chars(text);
    for (int i = 0; i < length; ++i)
    {
        if (units[i] >= 128)
            return -1;
        buffer[i] = static_cast<char>(units[i]);
    }
    return length;
}
} // namespace

std::string ManagedStringToStdString(MonoString* text)
{
    if (text == nullptr)
        return {};
    char buffer[kShortStringUnits];
    const int length = CopyShortAsciiString(text, buffer);
    if (length >= 0)
        return std::string(buffer, static_cast<std::size_t>(length));
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

std::string ManagedStringToStdStringCopy(MonoString* text)
{
    return ManagedStringToStdString(text);
}

MonoString* NewManagedString(const char* text)
{
    // The runtime crashes on a null text and returns null for invalid UTF-8.
    MonoString* result = text != nullptr ? mono_string_new_wrapper(text) : nullptr;
    return result != nullptr ? result : mono_string_new_len(mono_domain_get(), "", 0);
}

MonoString* CStringToManaged(const char* text)
{
    return NewManagedString(text);
}

MonoString* StdStringToManaged(const std::string& text)
{
    return NewManagedString(text.c_str());
}

MonoString* NewManagedStringFromBytes(const char* bytes, std::size_t length)
{
    return NewManagedString(std::string(bytes, length).c_str());
}

MonoArray* NewManagedStringArray(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, StdStringToManaged(texts[i]));
    return array;
}
