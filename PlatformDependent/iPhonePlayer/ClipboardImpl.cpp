/*
 * Keeps the text in one function-local string, empty until first set and used without a lock.
 */
#include "PlatformDependent/iPhonePlayer/ClipboardImpl.h"

namespace
{
std::string& CopyBuffer()
{
    static std::string buffer;
    return buffer;
}
} // namespace

std::string ClipboardImpl::GetSystemCopyBuffer()
{
    return CopyBuffer();
}

void ClipboardImpl::SetSystemCopyBuffer(const std::string& text)
{
    CopyBuffer() = text;
}
