#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"
#include "PlatformDependent/iPhonePlayer/ClipboardImpl.h"
#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "PlatformDependent/iPhonePlayer/InternetReachability.h"
#include "PlatformDependent/iPhonePlayer/SystemInfoImpl.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/DeviceHooks.h"

namespace
{
class PlayerDevice final : public DeviceHooks
{
public:
    int GetDeviceGeneration() override { return ::GetDeviceGeneration(); }
    std::string GetDeviceName() override { return ::GetDeviceName(); }
    std::string GetDeviceModel() override { return ::GetDeviceModel(); }
    std::string GetSystemName() override { return DeviceSettingsImpl::GetSystemName(); }
    std::string GetSystemVersion() override { return DeviceSettingsImpl::GetSystemVersion(); }
    std::string GetDeviceUniqueIdentifier() override { return ::GetDeviceUniqueIdentifier(); }
    std::string GetOperatingSystem() override { return SystemInfoImpl::GetOperatingSystem(); }
    std::string GetProcessorType() override { return SystemInfoImpl::GetProcessorType(); }
    bool IsSystemVersionInRange(const std::string& min, const std::string& max) override
    {
        return ::IsSystemVersionInRange(min, max);
    }
    bool GetScreenCanDarken() override { return DeviceSettingsImpl::GetScreenCanDarken(); }
    void SetScreenCanDarken(bool canDarken) override { DeviceSettingsImpl::SetScreenCanDarken(canDarken); }
    std::string GetSystemCopyBuffer() override { return ClipboardImpl::GetSystemCopyBuffer(); }
    void SetSystemCopyBuffer(const std::string& text) override { ClipboardImpl::SetSystemCopyBuffer(text); }
};

class PlayerApplication final : public ApplicationHooks
{
public:
    int GetSystemLanguage() override { return ApplicationImpl::GetSystemLanguage(); }
    int GetInternetReachability() override { return ::GetInternetReachability(); }
    void OpenURL(const std::string& url) override { ApplicationImpl::OpenURL(url); }
};
} // namespace

void InstallPlayerDeviceHooks()
{
    static PlayerDevice device;
    static PlayerApplication application;
    InstalledHooks<DeviceHooks>::Install(&device);
    InstalledHooks<ApplicationHooks>::Install(&application);
}

void UninstallPlayerDeviceHooks()
{
    InstalledHooks<DeviceHooks>::Install(nullptr);
    InstalledHooks<ApplicationHooks>::Install(nullptr);
}
