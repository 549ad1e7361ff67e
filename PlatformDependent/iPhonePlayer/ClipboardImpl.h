#pragma once

#include <string>

// The copy buffer scripts cut to and paste from: kept in the process, never
// shared with other applications through the system's pasteboard.
namespace ClipboardImpl
{
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
} // namespace ClipboardImpl
