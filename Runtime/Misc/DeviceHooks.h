#pragma once

#include <string>

#include "Runtime/Misc/InstalledHooks.h"

// What scripts and the graphics set-up ask of the host about the device
// itself: which device and system it is, whether the screen may darken, and
// the copy buffer. The shell fills these; without it the device is of no
// known generation, every text is empty, the screen may darken and nothing
// is copied.
class DeviceHooks
{
public:
    virtual ~DeviceHooks() = default;

    // 0 for a device the engine does not know.
    virtual int GetDeviceGeneration() { return 0; }
    virtual std::string GetDeviceName() { return std::string(); }
    virtual std::string GetDeviceModel() { return std::string(); }
    virtual std::string GetSystemName() { return std::string(); }
    virtual std::string GetSystemVersion() { return std::string(); }
    // 32 lower-case hex digits, or empty when the device cannot be identified.
    virtual std::string GetDeviceUniqueIdentifier() { return std::string(); }
    virtual std::string GetOperatingSystem() { return std::string(); }
    virtual std::string GetProcessorType() { return std::string(); }
    // Whether the system version is at least min and below max, compared as numbers.
    virtual bool IsSystemVersionInRange(const std::string& /*min*/, const std::string& /*max*/) { return false; }

    virtual bool GetScreenCanDarken() { return true; }
    virtual void SetScreenCanDarken(bool) {}
    virtual std::string GetSystemCopyBuffer() { return std::string(); }
    virtual void SetSystemCopyBuffer(const std::string&) {}
};
