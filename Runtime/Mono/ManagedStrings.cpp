#include "Runtime/Mono/ManagedStrings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedRuntimeRegion.h"

namespace
{
std::string Utf8Of(MonoString* text)
{
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

bool IsAscii(const char* bytes, std::size_t length)
{
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        std::uint64_t eight;
        std::memcpy(&eight, bytes + i, sizeof(eight));
        if ((eight & 0x8080808080808080u) != 0)
            return false;
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

std::string LongText(MonoString* text, const mono_unichar2* units, int length)
{
    std::string result(static_cast<std::size_t>(length), '\0');
    return NarrowAsciiUnits(units, length, result.data()) ? result : Utf8Of(text);
}
} // namespace

// The layout is read directly and ASCII, the common case, narrowed without the
// runtime; other text goes through the runtime's converter.
std::string ManagedStringToStdString(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    const int length = ManagedStringLength(text);
    const mono_unichar2* units = ManagedStringUnits(text);
    if (length > kShortManagedStringUnits)
        return LongText(text, units, length);
    char narrow[kShortManagedStringUnits];
    if (NarrowAsciiUnits(units, length, narrow))
        return std::string(narrow, static_cast<std::size_t>(length));
    return Utf8Of(text);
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
    return NewManagedStringFromBytes(text.data(), text.size());
}

// ASCII, the common case for engine-made texts, is widened in place; only
// other text goes through the runtime's UTF-8 conversion. The test reads
// eight bytes at a time and the widening has no exit, so the compiler
// vectorises it: a third fewer instructions than one byte loop doing both.
// The sized allocation makes no state switch of its own: the caller's region
// lets it start a collection from any attached thread.
MonoString* NewManagedStringFromBytesInRegion(const char* bytes, std::size_t length)
{
    if (!IsAscii(bytes, length))
        return NewManagedString(std::string(bytes, length).c_str());
    MonoString* result = mono_string_new_size(mono_domain_get(), static_cast<std::int32_t>(length));
    auto* units = const_cast<mono_unichar2*>(ManagedStringUnits(result));
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<unsigned char>(bytes[i]);
    return result;
}

MonoString* NewManagedStringFromBytes(const char* bytes, std::size_t length)
{
    const ManagedRuntimeRegion region;
    return NewManagedStringFromBytesInRegion(bytes, length);
}

MonoArray* NewManagedStringArray(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, StdStringToManaged(texts[i]));
    return array;
}
