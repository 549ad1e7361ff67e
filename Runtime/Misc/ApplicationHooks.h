#pragma once

#include <string>

#include "Runtime/Misc/InstalledHooks.h"

// What scripts ask of the host about the device: its language, how the
// network is reached, and opening URLs. The shell fills these; without it the
// device speaks an unknown language, is offline and opens nothing.
class ApplicationHooks
{
public:
    // The managed SystemLanguage values; only the one the engine answers by
    // itself is named here.
    static constexpr int kSystemLanguageUnknown = 40;

    virtual ~ApplicationHooks() = default;
    virtual int GetSystemLanguage() { return kSystemLanguageUnknown; }
    // 0 not reachable, 1 through the carrier's data network, 2 through a local network.
    virtual int GetInternetReachability() { return 0; }
    virtual void OpenURL(const std::string&) {}
};
