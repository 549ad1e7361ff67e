#pragma once
// Platform classes by name, as code that must also run on older systems asks
// for them before using one. Each stand-in registers its name; tests remove a
// name to play a system without it.

#include <string_view>

namespace foundation {

void registerClassName(std::string_view name);
void removeClassName(std::string_view name);
bool classNamed(std::string_view name);

}  // namespace foundation
