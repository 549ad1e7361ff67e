/*
 * Null becomes the empty string in both directions, while the UTF-8 check is made only on the way
 * to the platform.
 */
#include "PlatformDependent/iPhonePlayer/StringConversions.h"

#include "Runtime/Utilities/Utf8.h"

std::string MakeNSString(const char* text)
{
    return text != nullptr ? MakeNSStringFromStdString(text) : std::string();
}

std::string MakeNSStringFromStdString(const std::string& text)
{
    return IsValidUtf8(text) ? text : std::string();
}

std::string MakeStdStringFromNSString(const std::string* text)
{
    return text != nullptr ? *text : std::string();
}
