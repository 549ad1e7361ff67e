#pragma once

#include <string>

namespace ApplicationImpl
{
// Hands url to the system, which opens it in the application registered for
// it. Text that is no URL opens nothing; nothing is reported either way.
void OpenURL(const std::string& url);
} // namespace ApplicationImpl
