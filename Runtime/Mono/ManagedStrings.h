#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoIncludes.h"

// Conversions between managed strings (UTF-16) and engine strings (UTF-8).

// Null gives "". ASCII strings, the common case for names and tags, are
// converted without the runtime.
std::string ManagedStringToStdString(MonoString* text);
std::string ManagedStringToStdStringCopy(MonoString* text);

// Names and tags fit: they are narrowed on the stack.
constexpr int kShortManagedStringUnits = 64;

// Copies the units to out, one byte each, when every unit is ASCII; false,
// with out partly written, otherwise. Four units at a time: names are short,
// too short for vector loops to pay for their set-up.
inline bool NarrowAsciiUnits(const mono_unichar2* units, int length, char* out)
{
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        std::uint64_t four;
        std::memcpy(&four, units + i, sizeof(four));
        if ((four & 0xFF80FF80FF80FF80u) != 0)
            return false;
        // Each unit's low byte, moved together: 0a0b0c0d -> abcd.
        four = (four | (four >> 8)) & 0x0000FFFF0000FFFFu;
        const auto bytes = static_cast<std::uint32_t>(four | (four >> 16));
        std::memcpy(out + i, &bytes, sizeof(bytes));
    }
    for (; i < length; ++i)
    {
        if (units[i] >= 128)
            return false;
        out[i] = static_cast<char>(units[i]);
    }
    return true;
}

// The same text as ManagedStringToStdString, for a lookup by name that only
// reads it: short ASCII text is narrowed into the object itself, so the
// common case copies nothing to the heap and builds no string. The view is
// valid while the object lives.
class ManagedStringView
{
public:
    explicit ManagedStringView(MonoString* text)
    {
        if (text == nullptr)
            return;
        const int length = ManagedStringLength(text);
        if (length <= kShortManagedStringUnits && NarrowAsciiUnits(ManagedStringUnits(text), length, m_Short))
            m_View = std::string_view(m_Short, static_cast<std::size_t>(length));
        else
            m_View = m_Long = ManagedStringToStdString(text);
    }
    ManagedStringView(const ManagedStringView&) = delete;
    ManagedStringView& operator=(const ManagedStringView&) = delete;

    std::string_view View() const { return m_View; }

private:
    char m_Short[kShortManagedStringUnits];
    std::string m_Long;
    std::string_view m_View;
};

// A new string in the current domain; never null: a null text or one that is
// not valid UTF-8 gives a new empty string.
MonoString* NewManagedString(const char* text);
MonoString* CStringToManaged(const char* text);
MonoString* StdStringToManaged(const std::string& text);
// The bytes need no terminator.
MonoString* NewManagedStringFromBytes(const char* bytes, std::size_t length);
// The same inside the caller's ManagedRuntimeRegion: entering a region costs
// as much as the allocation, even when the thread is in one already.
MonoString* NewManagedStringFromBytesInRegion(const char* bytes, std::size_t length);
MonoArray* NewManagedStringArray(const std::vector<std::string>& texts);
