#pragma once

#include <string>

namespace ApplicationImpl
{
// Hands url to the system, which opens it in the application registered for
// it. Text that is no URL opens nothing; nothing is reported either way.
void OpenURL(const std::string& url);
// The user's first preferred language as the engine numbers languages (10
// English, 15 German, ...), 40 for one it does not know or none; read once.
int GetSystemLanguage();
} // namespace ApplicationImpl
