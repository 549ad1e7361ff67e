#pragma once

#include <string>

// What the device's system version allows, set once as the engine starts.
// Each flag holds when the version is not lower than its own, compared as
// numbers ("10.0" is after "5.1").
struct SystemVersionFlags
{
    // 3.0: the view controller may ask for a full-screen layout.
    bool atLeast30 = false;
    // 3.1: frames are driven by a display link.
    bool atLeast31 = false;
    // 4.3: consulted by nothing.
    bool atLeast43 = false;
    // 5.0: the system may be asked to attempt a rotation.
    bool atLeast50 = false;

    static SystemVersionFlags For(const std::string& systemVersion);
};

SystemVersionFlags& GetSystemVersionFlags();
bool IsSystemVersionAtLeast(const std::string& systemVersion, const std::string& minimum);
