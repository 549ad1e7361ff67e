#pragma once
// Where the app keeps its per-user files: "$XDG_CONFIG_HOME/quorva", or
// "~/.config/quorva" when that variable is unset or not an absolute path.

#include <string>

namespace foundation {

std::string userConfigDirectory();

}  // namespace foundation
