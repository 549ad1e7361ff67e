#pragma once

#include <string>

#include "Runtime/Utilities/StringUtility.h"

namespace Glazier
{
// Names, light modes and queue names of the shader language compare in upper
// case (ASCII only).
inline std::string UpperCased(std::string text)
{
    for (char& c : text)
        c = ::ToUpper(c);
    return text;
}
} // namespace Glazier
