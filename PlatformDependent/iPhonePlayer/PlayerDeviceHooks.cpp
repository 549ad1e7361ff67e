/*
 * Connects the engine's hooks for device facts, application services, input and the on-screen
 * keyboard to the player's own code. Four objects without fields each implement one hook
 * interface, mostly by forwarding; where the two sides use different record types, the fields are
 * copied across by hand. A read that can fail fills a local record first and writes the caller's
 * only on success. One install call registers all four objects and one uninstall call clears them;
 * state such as the last location fix stays with the code forwarded to.
 */
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"
#include "PlatformDependent/iPhonePlayer/ClipboardImpl.h"
#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "PlatformDependent/iPhonePlayer/InternetReachability.h"
#include "PlatformDependent/iPhonePlayer/LocationService.h"
#include "PlatformDependent/iPhonePlayer/SystemInfoImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneGyroscope.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/DeviceHooks.h"

namespace
{
// The leading :: matters where a method and the free function it calls share a name. Inside the
// class the plain name finds the method, so GetDeviceName() without it would call itself without
// end.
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

// The shell's records have the layouts scripts read; copied field by field
// all the same, so neither side depends on the other's padding.
ScriptTouch ToScriptTouch(const TouchRecord& record)
{
    ScriptTouch touch;
    // The names differ: a script's touchId is the shell's fingerId.
    touch.touchId = record.fingerId;
    touch.position = record.position;
    touch.deltaPosition = record.deltaPosition;
    touch.deltaTime = record.deltaTime;
    touch.tapCount = record.tapCount;
    touch.phase = record.phase;
    return touch;
}

class PlayerDeviceInput final : public DeviceInputHooks
{
public:
    int GetTouchCount() override { return InputImpl::GetTouchCount(); }
    // On false the caller's touch is left as it was, so check the result before reading it.
    bool GetTouch(int index, ScriptTouch& touch) override
    {
        TouchRecord record;
        if (!InputImpl::GetTouch(index, record))
            return false;
        touch = ToScriptTouch(record);
        return true;
    }
    Vector3f GetAcceleration() override { return InputImpl::GetAcceleration(); }
    int GetAccelerationEventCount() override { return InputImpl::GetAccelerationEventCount(); }
    bool GetAccelerationEvent(int index, ScriptAccelerationEvent& event) override
    {
        // Filled locally so that a failed read leaves the caller's event unchanged. Two fields
        // cross over: acceleration and delta time.
        AccelerationEvent sample;
        if (!InputImpl::GetAccelerationEvent(index, sample))
            return false;
        event.acceleration = sample.acceleration;
        event.deltaTime = sample.deltaTime;
        return true;
    }
    int GetDeviceOrientation() override { return InputImpl::GetDeviceOrientation(); }
    bool GetMultiTouchEnabled() override { return InputImpl::GetMultiTouchEnabled(); }
    void SetMultiTouchEnabled(bool enabled) override { InputImpl::SetMultiTouchEnabled(enabled); }

    bool IsGyroAvailable() override { return ::IsGyroAvailable(); }
    int GetMainGyroIndex() override { return InputImpl::GetMainGyroIndex(); }
    // Scripts see one gyroscope, while the function behind takes an index, so the main one is
    // looked up on each call. The getters below take no index.
    void SetGyroEnabled(bool enabled) override { ::SetGyroEnabled(InputImpl::GetMainGyroIndex(), enabled); }
    bool GetGyroEnabled() override { return GyroscopeImpl::GetEnabled(); }
    void SetGyroUpdateInterval(float seconds) override
    {
        ::SetGyroUpdateInterval(InputImpl::GetMainGyroIndex(), seconds);
    }
    float GetGyroUpdateInterval() override { return GyroscopeImpl::GetUpdateInterval(); }
    Vector3f GetRotationRate() override { return GyroscopeImpl::GetRotationRate(); }
    Vector3f GetRotationRateUnbiased() override { return GyroscopeImpl::GetRotationRateUnbiased(); }
    Vector3f GetGravity() override { return GyroscopeImpl::GetGravity(); }
    Vector3f GetUserAcceleration() override { return GyroscopeImpl::GetUserAcceleration(); }
    Quaternionf GetAttitude() override { return GyroscopeImpl::GetAttitude(); }

    void StartLocationService(float desiredAccuracy, float updateDistance) override
    {
        // Start reads the stored settings, so both must be set before it. If the service already
        // runs, the new values are stored but Start returns at once: a call with 10 and 5 then
        // takes effect only after a stop and another start.
        LocationServiceImpl::SetDesiredAccuracy(desiredAccuracy);
        LocationServiceImpl::SetDistanceFilter(updateDistance);
        LocationServiceImpl::Start();
    }
    void StopLocationService() override { LocationServiceImpl::Stop(); }
    int GetLocationServiceStatus() override { return LocationServiceImpl::GetStatus(); }
    ScriptLocationInfo GetLastLocation() override
    {
        // A copy of the latest fix. Before the first fix every field is 0, and after a stop the
        // last one is still returned, so the status tells whether it is current.
        const LocationInfo fix = LocationServiceImpl::GetLastData();
        ScriptLocationInfo location;
        location.timestamp = fix.timestamp;
        location.latitude = fix.latitude;
        location.longitude = fix.longitude;
        location.altitude = fix.altitude;
        location.horizontalAccuracy = fix.horizontalAccuracy;
        location.verticalAccuracy = fix.verticalAccuracy;
        return location;
    }
    bool IsLocationServiceEnabledByUser() override { return LocationServiceImpl::IsEnabledByUser(); }

    void SetCompassEnabled(bool enabled) override { CompassImpl::SetEnabled(enabled); }
    bool GetCompassEnabled() override { return CompassImpl::GetEnabled(); }
    ScriptHeading GetHeading() override
    {
        const HeadingInfo heading = CompassImpl::GetHeadingData();
        ScriptHeading script;
        script.magneticHeading = heading.magneticHeading;
        script.trueHeading = heading.trueHeading;
        // The three raw readings become one vector. The location code sets them to 0, so scripts
        // get a zero vector, and trueHeading equals magneticHeading.
        script.rawVector = Vector3f(heading.rawX, heading.rawY, heading.rawZ);
        script.timestamp = heading.timestamp;
        return script;
    }
};

// Builds the record anew for each call, so the script's own record stays the one source of these
// settings. The text is not copied here and travels as a separate argument.
KeyboardRecord ToKeyboardRecord(const OnScreenKeyboardRecord& script)
{
    KeyboardRecord record;
    record.keyboardType = script.keyboardType;
    record.placeholder = script.placeholder;
    record.autocorrection = script.autocorrection;
    record.multiline = script.multiline;
    record.secure = script.secure;
    record.alert = script.alert;
    return record;
}

class PlayerKeyboard final : public KeyboardHooks
{
public:
    void Show(const OnScreenKeyboardRecord& script, const std::string& text) override
    {
        // This record lasts only for the call. The settings go to Create one by one, in an order
        // of their own: the text comes second and the placeholder last.
        KeyboardRecord record;
        KeyboardImpl::Create(record, text, script.keyboardType, script.autocorrection, script.multiline,
                             script.secure, script.alert, script.placeholder);
    }
    void SetActive(const OnScreenKeyboardRecord& script, bool active) override
    {
        KeyboardImpl::SetActive(ToKeyboardRecord(script), active);
    }
    void SetText(const OnScreenKeyboardRecord& script, const std::string& text) override
    {
        KeyboardImpl::SetText(ToKeyboardRecord(script), text);
    }
    std::string GetText(const OnScreenKeyboardRecord& script) override
    {
        return KeyboardImpl::GetText(ToKeyboardRecord(script));
    }
    bool GetActive() override { return KeyboardImpl::GetActive(); }
    bool GetDone() override { return KeyboardImpl::GetDone(); }
    bool GetVisible() override { return KeyboardImpl::GetVisible(); }
    Rectf GetArea() override
    {
        const KeyboardArea area = KeyboardImpl::GetArea();
        return Rectf(area.x, area.y, area.width, area.height);
    }
    void SetHideInput(bool hide) override { KeyboardImpl::SetHideInput(hide); }
    bool GetHideInput() override { return KeyboardImpl::GetHideInput(); }
    void SetAutorotate(int orientation, bool autorotate) override
    {
        // The flag is addressed by orientation and goes to KeyboardSettings, not to KeyboardImpl
        // like the rest.
        KeyboardSettings::SetAutorotate(orientation, autorotate);
    }
    bool GetAutorotate(int orientation) override { return KeyboardSettings::GetAutorotate(orientation); }
};
} // namespace

void InstallPlayerDeviceHooks()
{
    // Function statics, made on the first install and alive until the process ends, so the
    // pointers handed over stay good. A second install registers the same four objects.
    static PlayerDevice device;
    static PlayerApplication application;
    static PlayerDeviceInput input;
    static PlayerKeyboard keyboard;
    InstalledHooks<DeviceHooks>::Install(&device);
    InstalledHooks<ApplicationHooks>::Install(&application);
    InstalledHooks<DeviceInputHooks>::Install(&input);
    InstalledHooks<KeyboardHooks>::Install(&keyboard);
}

void UninstallPlayerDeviceHooks()
{
    // Null takes the hook away. Each interface is installed on its own, so a hook class added
    // above needs a line here as well, or its object would stay installed.
    InstalledHooks<DeviceHooks>::Install(nullptr);
    InstalledHooks<ApplicationHooks>::Install(nullptr);
    InstalledHooks<DeviceInputHooks>::Install(nullptr);
    InstalledHooks<KeyboardHooks>::Install(nullptr);
}
