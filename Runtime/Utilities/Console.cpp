/*
 * Prints formatted text and line-split text to one chosen stream, with standard output as the
 * fallback.
 */
#include "Runtime/Utilities/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
FILE* gConsole = nullptr;
} // namespace

void SetConsoleStream(FILE* stream)
{
    gConsole = stream;
}

void ConsolePrintf(const char* format, ...)
{
    FILE* console = gConsole != nullptr ? gConsole : stdout;
    if (console == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(console, format, arguments);
    va_end(arguments);
    std::fflush(console);
}

void PrintLinesToConsole(const char* text)
{
    const char* const kLineBreaks = "\r\n";
    // Skipping whole runs of break characters is what drops empty lines: "a\r\n\nb" prints just a
    // and b.
    const char* position = text + std::strspn(text, kLineBreaks);
    while (*position != '\0')
    {
        const std::size_t lineLength = std::strcspn(position, kLineBreaks);
        // The precision ends the output at the line break, and percent signs in the text stay
        // plain characters.
        ConsolePrintf("%.*s\n", static_cast<int>(lineLength), position);
        position += lineLength;
        position += std::strspn(position, kLineBreaks);
    }
}
