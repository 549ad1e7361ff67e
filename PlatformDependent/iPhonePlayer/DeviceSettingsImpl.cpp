#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/DeviceFactCache.h"

std::string DeviceSettingsImpl::GetSystemVersion()
{
    return CachedText(CachedDeviceFacts().systemVersion, [] { return ui::Device::current().systemVersion; });
}

std::string DeviceSettingsImpl::GetSystemName()
{
    return CachedText(CachedDeviceFacts().systemName, [] { return ui::Device::current().systemName; });
}

void DeviceSettingsImpl::SetScreenCanDarken(bool canDarken)
{
    ui::Application::shared().setIdleTimerDisabled(!canDarken);
}

bool DeviceSettingsImpl::GetScreenCanDarken()
{
    return !ui::Application::shared().isIdleTimerDisabled();
}
