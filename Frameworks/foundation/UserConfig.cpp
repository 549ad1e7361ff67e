#include "Frameworks/foundation/UserConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace foundation {

namespace {

std::string userHomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

}  // namespace

std::string userConfigDirectory() {
    // Relative values are ignored so the folder never depends on the working directory.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : userHomeDirectory() + "/.config";
    return base + "/quorva";
}

}  // namespace foundation
