/*
 * Passes an address to the system only if its form is that of a URL; whether anything can open it
 * is not checked.
 */
#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"

#include "Frameworks/ui/Application.h"

namespace
{
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A scheme ("letter *(letter / digit / + / - / .)" then ':') and only
// printable ASCII without spaces after it.
bool IsURL(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !IsAsciiLetter(text[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
    {
        const char c = text[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}
} // namespace

void ApplicationImpl::OpenURL(const std::string& url)
{
    if (IsURL(url))
        ui::Application::shared().openURL(url);
}
