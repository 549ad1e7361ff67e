/*
 * Locale-independent helpers for ASCII case, formatting, number parsing, searching and replacing,
 * plus packing a version string into a comparable number. Most work directly on zero-terminated
 * text and expect non-null pointers; the word search and the version parser accept null. The
 * version parser moves one cursor through the text, with helpers that read a field and leave the
 * cursor behind it.
 */
#include "Runtime/Utilities/StringUtility.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char ToLower(char c)
{
    // Upper and lower case differ only in bit 0x20: 'A' is 0x41 and 'a' is 0x61.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c & ~0x20) : c;
}

int CompareStringNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const int left = static_cast<signed char>(ToLower(*a));
        const int right = static_cast<signed char>(ToLower(*b));
        // A shorter string also leaves here, since its terminator differs from the other's next
        // byte. Neither pointer therefore runs past its end.
        if (left != right)
            return left - right;
        if (left == 0)
            return 0;
    }
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

std::string FormatStringV(const char* format, va_list arguments)
{
    char buffer[kFormatStringBufferSize];
    // Keeps the result an empty string if vsnprintf fails before writing anything.
    buffer[0] = '\0';
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    return std::string(buffer);
}

std::string IntToString(int32_t value)
{
    char buffer[255];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return std::string(buffer);
}

int32_t StringToInt(const char* text)
{
    // long is 64 bits here; clamp so out-of-range text behaves as it would
    // with a 32-bit long instead of wrapping.
    const long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float ParseSimpleFloat(const char* text, int* consumed)
{
    const char* position = text;
    bool negative = false;
    if (*position == '+' || *position == '-')
    {
        negative = *position == '-';
        ++position;
    }

    // Sums in double and narrows once at the end. "-1.25x" builds 1, 1.2, 1.25, returns -1.25 and
    // reports 5 bytes consumed. Text without digits gives zero.
    double value = 0.0;
    while (*position >= '0' && *position <= '9')
    {
        value = value * 10.0 + (*position - '0');
        ++position;
    }

    if (*position == '.')
    {
        ++position;
        double factor = 0.1;
        while (*position >= '0' && *position <= '9')
        {
            value += (*position - '0') * factor;
            factor *= 0.1;
            ++position;
        }
    }

    if (consumed)
        *consumed = static_cast<int>(position - text);
    return static_cast<float>(negative ? -value : value);
}

bool BeginsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool BeginsWith(const std::string& text, const char* prefix)
{
    return BeginsWith(text.c_str(), prefix);
}

bool FindWordInList(const char* list, const char* word)
{
    if (!list || !word || *word == '\0' || strchr(word, ' '))
        return false;

    const std::size_t wordLength = strlen(word);
    const char* searchFrom = list;
    while (const char* found = strstr(searchFrom, word))
    {
        const char* end = found + wordLength;
        // The order matters: found[-1] is read only when the match is not at the start of the
        // list.
        const bool startsItem = found == list || found[-1] == ' ';
        const bool endsItem = *end == '\0' || *end == ' ';
        if (startsItem && endsItem)
            return true;
        // Skipping the whole match loses nothing. The word holds no blank, so no item can start
        // inside it. Looking for "ab" in "ab_c ab" rejects the first match at '_' and accepts the
        // second.
        searchFrom = end;
    }
    return false;
}

void ReplaceAllInString(std::string& target, const std::string& from, const std::string& to, std::size_t start)
{
    if (from.empty())
        return;
    // The search resumes behind the inserted text, whose length may differ from that of the text
    // it replaced.
    for (std::size_t position = target.find(from, start); position != std::string::npos;
         position = target.find(from, position + to.size()))
    {
        target.replace(position, from.size(), to);
    }
}

std::string ConcatStrings(const char* a, const char* b)
{
    const std::size_t lengthA = strlen(a);
    const std::size_t lengthB = strlen(b);
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

namespace
{
// Malformed bytes still give a value in 0-9, so every field stays in its nibble.
uint32_t VersionDigit(char c)
{
    // The subtraction may go negative and wraps as unsigned before the remainder is taken; 'a'
    // gives 49 % 10 = 9.
    return static_cast<uint32_t>(static_cast<unsigned char>(c) - '0') % 10u;
}

uint32_t ReleaseKind(char letter)
{
    switch (letter)
    {
    case 'd': case 'D': return 1;
    case 'a': case 'A': return 2;
    case 'b': case 'B': return 3;
    case 'f': case 'F': case 'r': case 'R': return 4;
    // An unknown letter ranks below the known kinds when the numbers before it are equal.
    default: return 0;
    }
}

// At a '.' followed by a digit, takes the digit; at the end (or a lone
// trailing '.') reports a final release; any other byte is the release letter.
bool ReadVersionField(const char*& position, uint32_t& digit, char& letter)
{
    if (*position == '\0' || (position[0] == '.' && position[1] == '\0'))
    {
        letter = 'r';
        // Moving to the terminator, past a lone '.', leaves the build loop nothing to read.
        position += strlen(position);
        return false;
    }
    if (*position == '.')
    {
        digit = VersionDigit(position[1]);
        position += 2;
        return true;
    }
    letter = *position++;
    return false;
}
} // namespace

uint32_t VersionStringToNumber(const char* text)
{
    if (!text || *text == '\0')
        return 0;

    const char* position = text;
    uint32_t majorTens = 0;
    uint32_t majorUnits = VersionDigit(*position++);
    // A second digit makes the first one the tens, so "10.2" has major 10 rather than 1.
    if (*position >= '0' && *position <= '9')
    {
        majorTens = majorUnits;
        majorUnits = VersionDigit(*position++);
    }

    uint32_t minor = 0;
    uint32_t patch = 0;
    char letter = 'r';
    // The && stops at the first field that is not a digit, having already set the letter. Only
    // after both minor and patch were read is the letter still to be taken here.
    if (ReadVersionField(position, minor, letter) && ReadVersionField(position, patch, letter))
        letter = *position == '\0' ? 'r' : *position++;

    uint32_t build = 0;
    // Takes at most three characters and ignores what follows. They are not checked for being
    // digits; the remainders below keep each part within its nibble.
    for (int digits = 0; digits < 3 && *position != '\0'; ++digits)
        build = build * 10 + static_cast<uint32_t>(static_cast<unsigned char>(*position++) - '0');

    // From the top: two major digits, minor, patch, release kind from bit 13, then three build
    // digits. "10.2.0b12" packs to 0x10206012, where kind 3 shifted by 13 gives the 0x6000.
    return (majorTens << 28) | (majorUnits << 24) | (minor << 20) | (patch << 16) | (ReleaseKind(letter) << 13) |
           ((build / 100 % 10) << 8) | ((build / 10 % 10) << 4) | (build % 10);
}
