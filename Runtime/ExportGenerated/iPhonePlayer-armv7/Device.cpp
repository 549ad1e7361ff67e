/*
 * Connects the managed device, keyboard and settings classes to the hooks the host installs and to
 * the engine's player settings and screen manager. Most functions only convert between managed and
 * native values and forward the call, and several are registered under more than one class. The
 * keyboard calls also keep state: a native record, owned through a field of the managed object, is
 * created by the constructor call, read by the per-object calls and freed by Destroy.
 * InstallDeviceBindings hands over one table per managed class.
 */
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/DeviceBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InputBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Misc/HandheldHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/NoBackupFlag.h"

// The internal calls through which scripts reach the device: the older
// iPhoneInput twins of the input calls, the device generation and backup
// mark, vibration and full-screen movies, the two on-screen keyboard classes
// and the device settings.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace DeviceBindings
{
// Orientation numbers as scripts pass them. They agree with the template arguments of the
// autorotate calls: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
constexpr int kPortrait = 1;
constexpr int kLandscapeLeft = 3;

// This and the next two accessors ask for the installed hooks on every call, so no reference to
// them is kept in these bindings.
DeviceHooks& Device()
{
    return InstalledHooks<DeviceHooks>::Get();
}

HandheldHooks& Handheld()
{
    return InstalledHooks<HandheldHooks>::Get();
}

KeyboardHooks& Keyboard()
{
    return InstalledHooks<KeyboardHooks>::Get();
}

// iPhoneInput: the same checks and messages as Input's.
int GetTouchCount()
{
    return DeviceInput().GetTouchCount();
}

// The index is passed on as it came; any check of its range belongs to the shared reader, as for
// acceleration events below.
ScriptTouch GetTouch(int index)
{
    return ReadDeviceTouch(index);
}

int GetAccelerationEventCount()
{
    return DeviceInput().GetAccelerationEventCount();
}

ScriptAccelerationEvent GetAccelerationEvent(int index)
{
    return ReadDeviceAccelerationEvent(index);
}

Vector3f GetAcceleration()
{
    return DeviceInput().GetAcceleration();
}

int GetOrientation()
{
    return DeviceInput().GetDeviceOrientation();
}

MonoBoolean GetMultiTouchEnabled()
{
    return DeviceInput().GetMultiTouchEnabled();
}

void SetMultiTouchEnabled(MonoBoolean enabled)
{
    // A MonoBoolean is an integer type, so comparing with 0 makes every non-zero value true. The
    // other setters here do the same.
    DeviceInput().SetMultiTouchEnabled(enabled != 0);
}

ScriptLocationInfo GetLastLocation()
{
    return ReadLastLocation();
}

// Serves both iPhone.generation and iPhoneSettings.generation, so a change here shows in both
// classes.
int GetGeneration()
{
    return Device().GetDeviceGeneration();
}

// A file that cannot be marked is left as it is; scripts are not told.
void SetNoBackupFlag(MonoString* path)
{
    ::SetNoBackupFlag(ManagedStringToStdString(path));
}

void ResetNoBackupFlag(MonoString* path)
{
    ::ResetNoBackupFlag(ManagedStringToStdString(path));
}

MonoBoolean GetUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // Reads false when there are no player settings; the setter below then drops the value without
    // telling the script.
    return settings != nullptr && settings->GetUse32BitDisplayBuffer();
}

void SetUse32BitDisplayBuffer(MonoBoolean use)
{
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->SetUse32BitDisplayBuffer(use != 0);
}

void Vibrate()
{
    Handheld().Vibrate();
}

// The shell chooses between address, bundle file and Data/Raw, and ignores
// a request while a movie plays.
void PlayMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode)
{
    // The colour comes by address and is read without a null test, so the managed side must pass a
    // real colour by reference.
    Handheld().PlayFullScreenMovie(ManagedStringToStdString(path), MovieBackgroundColor(*color), controlMode,
                                   scalingMode);
}

MonoBoolean PlayFullScreenMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode)
{
    PlayMovie(path, color, controlMode, scalingMode);
    // PlayMovie gives no result back, so true means that the request was handed on, not that a
    // movie started.
    return true;
}

// Keyboards: the managed object's first field holds its record, null
// before the constructor call and after Destroy.
OnScreenKeyboardRecord*& RecordSlot(MonoObject* keyboard)
{
    // Returns a reference to the pointer inside the managed object, so that callers can replace it
    // as well as read it. This relies on both keyboard classes declaring that pointer as their
    // first instance field; a field put before it would be taken for the record.
    return *static_cast<OnScreenKeyboardRecord**>(FirstInstanceFieldAddress(keyboard));
}

// For the calls that only read the record. The result may be null, and each caller tests it before
// use.
const OnScreenKeyboardRecord* RecordOf(MonoObject* keyboard)
{
    return RecordSlot(keyboard);
}

void KeyboardConstructorHelper(MonoObject* keyboard, KeyboardConstructorArguments arguments)
{
    OnScreenKeyboardRecord*& slot = RecordSlot(keyboard);
    // Running the constructor call twice on one object would otherwise leak the first record. On a
    // new object the slot is null, and deleting null does nothing.
    delete slot;
    slot = new OnScreenKeyboardRecord(MakeKeyboardRecord(arguments));
    // The record must be in its slot first, since the hook is given the stored record and not a
    // temporary one. The initial text travels separately, as a converted string.
    Keyboard().Show(*slot, ManagedStringToStdString(arguments.text));
}

// The record is native memory that the garbage collector does not free, so it lives until this
// call or a second constructor call. No keyboard hook is called here, and SetKeyboardActive
// ignores the object afterwards, so a script that wants the keyboard hidden through this object
// must do that before Destroy.
void DestroyKeyboard(MonoObject* keyboard)
{
    OnScreenKeyboardRecord*& slot = RecordSlot(keyboard);
    delete slot;
    // Clearing the slot makes a second Destroy harmless and lets the other calls see that the
    // record is gone.
    slot = nullptr;
}

MonoString* GetKeyboardText(MonoObject* keyboard)
{
    const OnScreenKeyboardRecord* record = RecordOf(keyboard);
    // An object without a record gives an empty string, not null.
    return StdStringToManaged(record != nullptr ? Keyboard().GetText(*record) : std::string());
}

void SetKeyboardText(MonoObject* keyboard, MonoString* text)
{
    if (const OnScreenKeyboardRecord* record = RecordOf(keyboard))
        Keyboard().SetText(*record, ManagedStringToStdString(text));
}

MonoBoolean GetKeyboardActive(MonoObject* keyboard)
{
    // The hook takes no record: the state belongs to the on-screen keyboard as a whole. Two
    // objects that both hold records therefore read the same value, and the record test only makes
    // an object without one read false.
    return RecordOf(keyboard) != nullptr && Keyboard().GetActive();
}

void SetKeyboardActive(MonoObject* keyboard, MonoBoolean active)
{
    if (const OnScreenKeyboardRecord* record = RecordOf(keyboard))
        Keyboard().SetActive(*record, active != 0);
}

// False also for an object whose record is gone, so a script that waits for done after Destroy
// would wait for ever.
MonoBoolean GetKeyboardDone(MonoObject* keyboard)
{
    return RecordOf(keyboard) != nullptr && Keyboard().GetDone();
}

// Visibility, area and the hide-input setting take no managed object, so they work without any
// keyboard having been constructed.
MonoBoolean GetKeyboardVisible()
{
    return Keyboard().GetVisible();
}

Rectf GetKeyboardArea()
{
    return Keyboard().GetArea();
}

MonoBoolean GetHideInput()
{
    return Keyboard().GetHideInput();
}

void SetHideInput(MonoBoolean hide)
{
    Keyboard().SetHideInput(hide != 0);
}

// A registration takes a plain function and cannot carry an extra argument, so the orientation is
// a template argument and each property gets its own instance. For example,
// get_autorotateToLandscapeLeft is bound to GetAutorotate<3>.
template <int Orientation>
MonoBoolean GetAutorotate()
{
    return Keyboard().GetAutorotate(Orientation);
}

template <int Orientation>
void SetAutorotate(MonoBoolean autorotate)
{
    Keyboard().SetAutorotate(Orientation, autorotate != 0);
}

// iPhoneSettings.
int GetScreenOrientation()
{
    const ScreenManager* screen = GetScreenManager();
    // Portrait is the answer while there is no screen manager, which makes GetVerticalOrientation
    // true then as well.
    return screen != nullptr ? screen->GetScreenOrientation() : kPortrait;
}

// Taken up by the screen manager at its next pass.
void SetScreenOrientation(int orientation)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetRequestedOrientation(orientation);
}

MonoBoolean GetVerticalOrientation()
{
    // Only 1 counts as vertical; portrait upside down, 2, reads false.
    return GetScreenOrientation() == kPortrait;
}

void SetVerticalOrientation(MonoBoolean vertical)
{
    // Goes through SetScreenOrientation, not through the request used by the setter above.
    // Anything not vertical becomes landscape left, so landscape right cannot be chosen by this
    // call.
    if (ScreenManager* screen = GetScreenManager())
        screen->SetScreenOrientation(vertical != 0 ? kPortrait : kLandscapeLeft);
}

MonoBoolean GetScreenCanDarken()
{
    return Device().GetScreenCanDarken();
}

void SetScreenCanDarken(MonoBoolean canDarken)
{
    Device().SetScreenCanDarken(canDarken != 0);
}

MonoString* GetUniqueIdentifier()
{
    return StdStringToManaged(Device().GetDeviceUniqueIdentifier());
}

MonoString* GetName()
{
    return StdStringToManaged(Device().GetDeviceName());
}

MonoString* GetModel()
{
    return StdStringToManaged(Device().GetDeviceModel());
}

MonoString* GetSystemName()
{
    return StdStringToManaged(Device().GetSystemName());
}

MonoString* GetSystemVersion()
{
    return StdStringToManaged(Device().GetSystemVersion());
}

int GetInternetReachability()
{
    // Reachability comes from the application hooks, unlike the neighbouring settings, which ask
    // the device hooks.
    return InstalledHooks<ApplicationHooks>::Get().GetInternetReachability();
}

// The location service belongs to the input device, although scripts control it through
// iPhoneSettings and read its last position through iPhoneInput.
int GetLocationServiceStatus()
{
    return DeviceInput().GetLocationServiceStatus();
}

MonoBoolean GetLocationServiceEnabledByUser()
{
    return DeviceInput().IsLocationServiceEnabledByUser();
}

void StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    DeviceInput().StartLocationService(desiredAccuracy, updateDistance);
}

void StopLocationServiceUpdates()
{
    DeviceInput().StopLocationService();
}

// The strings must keep the exact spelling of the managed class and method, because calls are
// bound by these names. The C++ functions can be renamed freely.
constexpr InternalCallRegistration kIPhoneInputRegistrations[] = {
    RegisterBinding<"MirunEngine.iPhoneInput::get_touchCount", &GetTouchCount>,
    RegisterBinding<"MirunEngine.iPhoneInput::GetTouch", &GetTouch>,
    RegisterBinding<"MirunEngine.iPhoneInput::get_accelerationEventCount", &GetAccelerationEventCount>,
    RegisterBinding<"MirunEngine.iPhoneInput::GetAccelerationEvent", &GetAccelerationEvent>,
    RegisterBinding<"MirunEngine.iPhoneInput::get_acceleration", &GetAcceleration>,
    RegisterBinding<"MirunEngine.iPhoneInput::get_orientation", &GetOrientation>,
    RegisterBinding<"MirunEngine.iPhoneInput::get_multiTouchEnabled", &GetMultiTouchEnabled>,
    RegisterBinding<"MirunEngine.iPhoneInput::set_multiTouchEnabled", &SetMultiTouchEnabled>,
    RegisterBinding<"MirunEngine.iPhoneInput::get_lastLocation", &GetLastLocation>,
};
constexpr InternalCallRegistration kIPhoneRegistrations[] = {
    RegisterBinding<"MirunEngine.iPhone::get_generation", &GetGeneration>,
    RegisterBinding<"MirunEngine.iPhone::SetNoBackupFlag", &SetNoBackupFlag>,
    RegisterBinding<"MirunEngine.iPhone::ResetNoBackupFlag", &ResetNoBackupFlag>,
};
constexpr InternalCallRegistration kHandheldRegistrations[] = {
    RegisterBinding<"MirunEngine.Handheld::get_use32BitDisplayBuffer", &GetUse32BitDisplayBuffer>,
    RegisterBinding<"MirunEngine.Handheld::set_use32BitDisplayBuffer", &SetUse32BitDisplayBuffer>,
    RegisterBinding<"MirunEngine.Handheld::Vibrate", &Vibrate>,
    RegisterBinding<"MirunEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &PlayFullScreenMovie>,
};
// Both movie calls lead to the same function, because telling an address from a file is left to
// the shell. Vibrate is likewise the function that Handheld uses.
constexpr InternalCallRegistration kIPhoneUtilsRegistrations[] = {
    RegisterBinding<"MirunEngine.iPhoneUtils::Vibrate", &Vibrate>,
    RegisterBinding<"MirunEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", &PlayMovie>,
    RegisterBinding<"MirunEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", &PlayMovie>,
};

// The two keyboard classes differ only in their constructor call's name.
#define KEYBOARD_REGISTRATIONS(Class)                                                                          \
    RegisterBinding<"MirunEngine." #Class "::" #Class "_InternalConstructorHelper", &KeyboardConstructorHelper>, \
        RegisterBinding<"MirunEngine." #Class "::Destroy", &DestroyKeyboard>,                                    \
        RegisterBinding<"MirunEngine." #Class "::get_text", &GetKeyboardText>,                                   \
        RegisterBinding<"MirunEngine." #Class "::set_text", &SetKeyboardText>,                                   \
        RegisterBinding<"MirunEngine." #Class "::get_active", &GetKeyboardActive>,                               \
        RegisterBinding<"MirunEngine." #Class "::set_active", &SetKeyboardActive>,                               \
        RegisterBinding<"MirunEngine." #Class "::get_done", &GetKeyboardDone>,                                   \
        RegisterBinding<"MirunEngine." #Class "::get_visible", &GetKeyboardVisible>,                             \
        RegisterBinding<"MirunEngine." #Class "::get_area", &GetKeyboardArea>,                                   \
        RegisterBinding<"MirunEngine." #Class "::get_hideInput", &GetHideInput>,                                 \
        RegisterBinding<"MirunEngine." #Class "::set_hideInput", &SetHideInput>,                                 \
        RegisterBinding<"MirunEngine." #Class "::get_autorotateToPortrait", &GetAutorotate<1>>,                  \
        RegisterBinding<"MirunEngine." #Class "::set_autorotateToPortrait", &SetAutorotate<1>>,                  \
        RegisterBinding<"MirunEngine." #Class "::get_autorotateToPortraitUpsideDown", &GetAutorotate<2>>,        \
        RegisterBinding<"MirunEngine." #Class "::set_autorotateToPortraitUpsideDown", &SetAutorotate<2>>,        \
        RegisterBinding<"MirunEngine." #Class "::get_autorotateToLandscapeLeft", &GetAutorotate<3>>,             \
        RegisterBinding<"MirunEngine." #Class "::set_autorotateToLandscapeLeft", &SetAutorotate<3>>,             \
        RegisterBinding<"MirunEngine." #Class "::get_autorotateToLandscapeRight", &GetAutorotate<4>>,            \
        RegisterBinding<"MirunEngine." #Class "::set_autorotateToLandscapeRight", &SetAutorotate<4>>

// For this class the constructor entry becomes
// "MirunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper". Both tables
// point at the same functions, so a change to a keyboard function affects both classes, and the
// record must sit in the same place in each.
constexpr InternalCallRegistration kTouchScreenKeyboardRegistrations[] = {KEYBOARD_REGISTRATIONS(TouchScreenKeyboard)};
constexpr InternalCallRegistration kIPhoneKeyboardRegistrations[] = {KEYBOARD_REGISTRATIONS(iPhoneKeyboard)};
#undef KEYBOARD_REGISTRATIONS

constexpr InternalCallRegistration kIPhoneSettingsRegistrations[] = {
    RegisterBinding<"MirunEngine.iPhoneSettings::get_screenOrientation", &GetScreenOrientation>,
    RegisterBinding<"MirunEngine.iPhoneSettings::set_screenOrientation", &SetScreenOrientation>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_verticalOrientation", &GetVerticalOrientation>,
    RegisterBinding<"MirunEngine.iPhoneSettings::set_verticalOrientation", &SetVerticalOrientation>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_screenCanDarken", &GetScreenCanDarken>,
    RegisterBinding<"MirunEngine.iPhoneSettings::set_screenCanDarken", &SetScreenCanDarken>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_uniqueIdentifier", &GetUniqueIdentifier>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_name", &GetName>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_model", &GetModel>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_systemName", &GetSystemName>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_systemVersion", &GetSystemVersion>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_internetReachability", &GetInternetReachability>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_generation", &GetGeneration>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_locationServiceStatus", &GetLocationServiceStatus>,
    RegisterBinding<"MirunEngine.iPhoneSettings::get_locationServiceEnabledByUser", &GetLocationServiceEnabledByUser>,
    RegisterBinding<"MirunEngine.iPhoneSettings::StartLocationServiceUpdates", &StartLocationServiceUpdates>,
    RegisterBinding<"MirunEngine.iPhoneSettings::StopLocationServiceUpdates", &StopLocationServiceUpdates>,
};
} // namespace DeviceBindings

void InstallDeviceBindings()
{
    using namespace DeviceBindings;
    // Each class name given here is the prefix of the names in its table, so a new entry belongs
    // in the table of its own class. The tables are constexpr at namespace scope and live as long
    // as the program, so they outlast this call.
    SetInternalCallRegistrations("MirunEngine.iPhoneInput", kIPhoneInputRegistrations);
    SetInternalCallRegistrations("MirunEngine.iPhone", kIPhoneRegistrations);
    SetInternalCallRegistrations("MirunEngine.Handheld", kHandheldRegistrations);
    SetInternalCallRegistrations("MirunEngine.iPhoneUtils", kIPhoneUtilsRegistrations);
    SetInternalCallRegistrations("MirunEngine.TouchScreenKeyboard", kTouchScreenKeyboardRegistrations);
    SetInternalCallRegistrations("MirunEngine.iPhoneKeyboard", kIPhoneKeyboardRegistrations);
    SetInternalCallRegistrations("MirunEngine.iPhoneSettings", kIPhoneSettingsRegistrations);
}
