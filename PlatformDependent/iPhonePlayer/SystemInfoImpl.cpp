/*
 * Joins the system's name and version from the device settings on each call; the processor type is
 * a constant.
 */
#include "PlatformDependent/iPhonePlayer/SystemInfoImpl.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"

std::string SystemInfoImpl::GetOperatingSystem()
{
    return DeviceSettingsImpl::GetSystemName() + " " + DeviceSettingsImpl::GetSystemVersion();
}

std::string SystemInfoImpl::GetProcessorType()
{
    return "ARMv7";
}
