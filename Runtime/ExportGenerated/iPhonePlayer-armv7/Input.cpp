/*
 * Answers scripts' input calls by forwarding them to the InputManager or to the device hooks. Key,
 * mouse, axis and text calls go through ReadInput and WriteInput, which cope with a manager that
 * does not exist yet; TestKeyCode, TestKeyName, TestMouseButton and ReadByName add argument checks
 * and conversions on top. Touch, motion, compass and location calls use DeviceInput(), and reads
 * that need an index or status check pass through InputBindingHelpers. InstallInputBindings
 * publishes the four tables at the end, one for each managed class.
 */
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InputBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// The internal calls of MirunEngine.Input, Compass, LocationService and
// Gyroscope: keys, buttons and axes from the engine's input manager, the
// device's sensors from the shell. Every call is on the main thread, and
// what it reads changes only between frames.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace InputBindings
{
// Before the input manager exists nothing is held and every axis is at rest.
template <class Value, class Read>
Value ReadInput(Read read)
{
    const InputManager* input = GetInputManager();
    // Value{} is false for bool, 0 for the number types and empty for std::string, so callers need
    // no null test of their own.
    return input != nullptr ? read(*input) : Value{};
}

// A write made before the input manager exists is dropped, not kept for later, and the script is
// not told.
template <class Write>
void WriteInput(Write write)
{
    if (InputManager* input = GetInputManager())
        write(*input);
}

// Key code 0 names no key.
template <class Test>
MonoBoolean TestKeyCode(int code, Test test)
{
    // Tested before the range check, so 0 quietly reads as not pressed while other codes out of
    // range raise.
    if (code == 0)
        return false;
    // The last valid code is kKeyCodeCount - 1. Checking before ReadInput makes a bad code raise
    // even when there is no input manager.
    if (code < 1 || code >= kKeyCodeCount)
        RaiseMirunException("Invalid KeyCode enum.");
    // The test is a pointer to a const InputManager method, which lets the held, down and up
    // queries share these checks.
    return ReadInput<bool>([code, test](const InputManager& input) { return (input.*test)(code); });
}

template <class Test>
MonoBoolean TestKeyName(MonoString* name, Test test)
{
    const std::string keyName = ManagedStringToStdString(name);
    const int code = KeyNameToKeyCode(keyName);
    // Here 0 means that the name was not found, so it raises. Passed on, it would make TestKeyCode
    // answer false and hide a misspelt name.
    if (code == 0)
        RaiseMirunException("Input Key named: %s is unknown", keyName.c_str());
    return TestKeyCode(code, test);
}

// A button beyond the key range reads false; checked before the addition.
template <class Test>
MonoBoolean TestMouseButton(int button, Test test)
{
    // The limit is a subtraction because the sum could overflow for a button near the int maximum.
    // A button that passes gives at most kKeyCodeCount - 1, which stays below TestKeyCode's upper
    // limit.
    if (button < 0 || button >= kKeyCodeCount - kMouseButtonKeyCode)
        return false;
    return TestKeyCode(kMouseButtonKeyCode + button, test);
}

// The six key calls differ only in the method they pass, IsKeyHeld, GetKeyUp or GetKeyDown, and in
// whether the key comes as a code or a name.
MonoBoolean GetKeyInt(int code)
{
    return TestKeyCode(code, &InputManager::IsKeyHeld);
}

MonoBoolean GetKeyString(MonoString* name)
{
    return TestKeyName(name, &InputManager::IsKeyHeld);
}

MonoBoolean GetKeyUpInt(int code)
{
    return TestKeyCode(code, &InputManager::GetKeyUp);
}

MonoBoolean GetKeyUpString(MonoString* name)
{
    return TestKeyName(name, &InputManager::GetKeyUp);
}

MonoBoolean GetKeyDownInt(int code)
{
    return TestKeyCode(code, &InputManager::GetKeyDown);
}

MonoBoolean GetKeyDownString(MonoString* name)
{
    return TestKeyName(name, &InputManager::GetKeyDown);
}

// The reader is a template argument, so each call site calls it directly.
template <class Value, auto Read>
Value ReadByName(MonoString* name)
{
    // The lambda borrows this local by reference, which holds only because ReadInput runs it
    // before returning. Neither may be kept for later.
    const ManagedStringView axisName(name);
    // Value also decides the answer when there is no manager: 0 for the axes, false for the
    // buttons.
    return ReadInput<Value>([&axisName](const InputManager& input) { return (input.*Read)(axisName.View()); });
}

// Unlike a key name, an axis name is not checked here; an unknown one is left to the input
// manager.
float GetAxis(MonoString* name)
{
    return ReadByName<float, &InputManager::GetAxis>(name);
}

float GetAxisRaw(MonoString* name)
{
    return ReadByName<float, &InputManager::GetAxisRaw>(name);
}

// The reader's bool widens to a MonoBoolean of 0 or 1. Button names, like axis names, go on
// unchecked.
MonoBoolean GetButton(MonoString* name)
{
    return ReadByName<bool, &InputManager::GetButton>(name);
}

MonoBoolean GetButtonDown(MonoString* name)
{
    return ReadByName<bool, &InputManager::GetButtonDown>(name);
}

MonoBoolean GetButtonUp(MonoString* name)
{
    return ReadByName<bool, &InputManager::GetButtonUp>(name);
}

MonoBoolean GetIsGyroAvailable()
{
    // The device hooks come as a reference, so there is no null case to handle and ReadInput is
    // not needed.
    return DeviceInput().IsGyroAvailable();
}

int MainGyroIndexInternal()
{
    return DeviceInput().GetMainGyroIndex();
}

// No joysticks on this platform.
MonoArray* GetJoystickNames()
{
    // An empty array and not null, so scripts can take its length or loop over it at once.
    return mono_array_new(mono_domain_get(), mono_get_string_class(), 0);
}

// Mouse buttons are tested as keys: button 0 is key code kMouseButtonKeyCode, and button 1 is the
// code after it.
MonoBoolean GetMouseButton(int button)
{
    return TestMouseButton(button, &InputManager::IsKeyHeld);
}

MonoBoolean GetMouseButtonDown(int button)
{
    return TestMouseButton(button, &InputManager::GetKeyDown);
}

MonoBoolean GetMouseButtonUp(int button)
{
    return TestMouseButton(button, &InputManager::GetKeyUp);
}

// Nothing to reset on this platform.
void ResetInputAxes()
{
}

Vector3f GetMousePosition()
{
    // The input manager gives a 2D position, and scripts receive it as a 3D vector with z fixed at
    // 0.
    const Vector2f position = ReadInput<Vector2f>([](const InputManager& input) { return input.GetMousePosition(); });
    return Vector3f(position.x, position.y, 0.0f);
}

MonoBoolean GetAnyKey()
{
    return ReadInput<bool>([](const InputManager& input) { return input.AnyKey(); });
}

MonoBoolean GetAnyKeyDown()
{
    return ReadInput<bool>([](const InputManager& input) { return input.AnyKeyDown(); });
}

MonoString* GetInputString()
{
    // ReadInput returns the text by value, so the managed string is built from a copy, or from an
    // empty string when there is no manager.
    return StdStringToManaged(ReadInput<std::string>([](const InputManager& input) { return input.GetInputString(); }));
}

Vector3f GetAcceleration()
{
    return DeviceInput().GetAcceleration();
}

// The index is checked in ReadDeviceAccelerationEvent, which raises for one that is negative or
// not below the event count.
ScriptAccelerationEvent GetAccelerationEvent(int index)
{
    return ReadDeviceAccelerationEvent(index);
}

// This is the bound that GetAccelerationEvent checks against: at 3, indexes 0 to 2 are accepted.
int GetAccelerationEventCount()
{
    return DeviceInput().GetAccelerationEventCount();
}

// Can raise in two ways: for an index outside the current touches, and when the device does not
// deliver a touch whose index was in range.
ScriptTouch GetTouch(int index)
{
    return ReadDeviceTouch(index);
}

int GetTouchCount()
{
    return DeviceInput().GetTouchCount();
}

MonoBoolean GetEatKeyPressOnTextFieldFocus()
{
    return ReadInput<bool>([](const InputManager& input) { return input.GetEatKeyPressOnTextFieldFocus(); });
}

// Has no effect without an input manager, and the getter then answers false. The comparison with 0
// turns the byte-sized MonoBoolean into a real bool.
void SetEatKeyPressOnTextFieldFocus(MonoBoolean eat)
{
    WriteInput([eat](InputManager& input) { input.SetEatKeyPressOnTextFieldFocus(eat != 0); });
}

MonoBoolean GetMultiTouchEnabled()
{
    return DeviceInput().GetMultiTouchEnabled();
}

// This goes to the device hooks and not the input manager, so WriteInput's silent drop does not
// apply.
void SetMultiTouchEnabled(MonoBoolean enabled)
{
    DeviceInput().SetMultiTouchEnabled(enabled != 0);
}

int GetDeviceOrientation()
{
    return DeviceInput().GetDeviceOrientation();
}

// Scripts see mode 0 until the input manager exists.
int GetIMECompositionMode()
{
    return ReadInput<int>([](const InputManager& input) { return input.GetIMECompositionMode(); });
}

// The number is passed on unchecked, so a range rule would have to be the input manager's.
void SetIMECompositionMode(int mode)
{
    WriteInput([mode](InputManager& input) { input.SetIMECompositionMode(mode); });
}

MonoString* GetCompositionString()
{
    return StdStringToManaged(
        ReadInput<std::string>([](const InputManager& input) { return input.GetCompositionString(); }));
}

// The position goes out through the pointer and is written in either case, with or without an
// input manager.
void GetCompositionCursorPos(Vector2f* position)
{
    *position = ReadInput<Vector2f>([](const InputManager& input) { return input.GetCompositionCursorPos(); });
}

void SetCompositionCursorPos(const Vector2f* position)
{
    // The lambda copies only the pointer, which works because it runs, if at all, before this call
    // returns. Without a manager the pointer is not dereferenced.
    WriteInput([position](InputManager& input) { input.SetCompositionCursorPos(*position); });
}

MonoBoolean GetIMEIsSelected()
{
    return ReadInput<bool>([](const InputManager& input) { return input.GetIMEIsSelected(); });
}

// The compass and the location service are objects to scripts, but there is
// one of each: the receiver is not used.
float GetMagneticHeading(MonoObject*)
{
    // The compass getters each ask for the heading again and pick one field; nothing is cached
    // between calls here.
    return DeviceInput().GetHeading().magneticHeading;
}

float GetTrueHeading(MonoObject*)
{
    return DeviceInput().GetHeading().trueHeading;
}

Vector3f GetRawVector(MonoObject*)
{
    return DeviceInput().GetHeading().rawVector;
}

double GetTimestamp(MonoObject*)
{
    return DeviceInput().GetHeading().timestamp;
}

MonoBoolean GetCompassEnabled(MonoObject*)
{
    return DeviceInput().GetCompassEnabled();
}

// As the receiver is ignored, a change made through one Compass object applies to them all.
void SetCompassEnabled(MonoObject*, MonoBoolean enabled)
{
    DeviceInput().SetCompassEnabled(enabled != 0);
}

MonoBoolean GetIsEnabledByUser(MonoObject*)
{
    return DeviceInput().IsLocationServiceEnabledByUser();
}

int GetStatus(MonoObject*)
{
    return DeviceInput().GetLocationServiceStatus();
}

// Does not raise when the service is not running: ReadLastLocation prints a console message and
// still returns a location.
ScriptLocationInfo GetLastData(MonoObject*)
{
    return ReadLastLocation();
}

// Both numbers go to the device as given. Nothing is returned, so a script has to follow the
// outcome through GetStatus.
void Start(MonoObject*, float desiredAccuracy, float updateDistance)
{
    DeviceInput().StartLocationService(desiredAccuracy, updateDistance);
}

void Stop(MonoObject*)
{
    DeviceInput().StopLocationService();
}

// One gyroscope: the index is not used.
Vector3f RotationRateInternal(int)
{
    return DeviceInput().GetRotationRate();
}

Vector3f RotationRateUnbiasedInternal(int)
{
    return DeviceInput().GetRotationRateUnbiased();
}

Vector3f GravityInternal(int)
{
    return DeviceInput().GetGravity();
}

Vector3f UserAccelerationInternal(int)
{
    return DeviceInput().GetUserAcceleration();
}

Quaternionf AttitudeInternal(int)
{
    return DeviceInput().GetAttitude();
}

MonoBoolean GetEnabledInternal(int)
{
    return DeviceInput().GetGyroEnabled();
}

// The indexes share one switch, so turning the gyroscope off through one index turns it off for
// the others.
void SetEnabledInternal(int, MonoBoolean enabled)
{
    DeviceInput().SetGyroEnabled(enabled != 0);
}

float GetUpdateIntervalInternal(int)
{
    return DeviceInput().GetGyroUpdateInterval();
}

// The interval is shared in the same way and is not clamped here.
void SetUpdateIntervalInternal(int, float seconds)
{
    DeviceInput().SetGyroUpdateInterval(seconds);
}

// The names are the link to the managed methods, so they must match them exactly. ResetInputAxes
// is listed although it does nothing, so that the managed method still has a binding.
constexpr InternalCallRegistration kInputRegistrations[] = {
    RegisterBinding<"MirunEngine.Input::GetKeyInt", &GetKeyInt>,
    RegisterBinding<"MirunEngine.Input::GetKeyString", &GetKeyString>,
    RegisterBinding<"MirunEngine.Input::GetKeyUpInt", &GetKeyUpInt>,
    RegisterBinding<"MirunEngine.Input::GetKeyUpString", &GetKeyUpString>,
    RegisterBinding<"MirunEngine.Input::GetKeyDownInt", &GetKeyDownInt>,
    RegisterBinding<"MirunEngine.Input::GetKeyDownString", &GetKeyDownString>,
    RegisterBinding<"MirunEngine.Input::GetAxis", &GetAxis>,
    RegisterBinding<"MirunEngine.Input::GetAxisRaw", &GetAxisRaw>,
    RegisterBinding<"MirunEngine.Input::GetButton", &GetButton>,
    RegisterBinding<"MirunEngine.Input::GetButtonDown", &GetButtonDown>,
    RegisterBinding<"MirunEngine.Input::GetButtonUp", &GetButtonUp>,
    RegisterBinding<"MirunEngine.Input::get_isGyroAvailable", &GetIsGyroAvailable>,
    RegisterBinding<"MirunEngine.Input::mainGyroIndex_Internal", &MainGyroIndexInternal>,
    RegisterBinding<"MirunEngine.Input::GetJoystickNames", &GetJoystickNames>,
    RegisterBinding<"MirunEngine.Input::GetMouseButton", &GetMouseButton>,
    RegisterBinding<"MirunEngine.Input::GetMouseButtonDown", &GetMouseButtonDown>,
    RegisterBinding<"MirunEngine.Input::GetMouseButtonUp", &GetMouseButtonUp>,
    RegisterBinding<"MirunEngine.Input::ResetInputAxes", &ResetInputAxes>,
    RegisterBinding<"MirunEngine.Input::get_mousePosition", &GetMousePosition>,
    RegisterBinding<"MirunEngine.Input::get_anyKey", &GetAnyKey>,
    RegisterBinding<"MirunEngine.Input::get_anyKeyDown", &GetAnyKeyDown>,
    RegisterBinding<"MirunEngine.Input::get_inputString", &GetInputString>,
    RegisterBinding<"MirunEngine.Input::get_acceleration", &GetAcceleration>,
    RegisterBinding<"MirunEngine.Input::GetAccelerationEvent", &GetAccelerationEvent>,
    RegisterBinding<"MirunEngine.Input::get_accelerationEventCount", &GetAccelerationEventCount>,
    RegisterBinding<"MirunEngine.Input::GetTouch", &GetTouch>,
    RegisterBinding<"MirunEngine.Input::get_touchCount", &GetTouchCount>,
    RegisterBinding<"MirunEngine.Input::get_eatKeyPressOnTextFieldFocus", &GetEatKeyPressOnTextFieldFocus>,
    RegisterBinding<"MirunEngine.Input::set_eatKeyPressOnTextFieldFocus", &SetEatKeyPressOnTextFieldFocus>,
    RegisterBinding<"MirunEngine.Input::get_multiTouchEnabled", &GetMultiTouchEnabled>,
    RegisterBinding<"MirunEngine.Input::set_multiTouchEnabled", &SetMultiTouchEnabled>,
    RegisterBinding<"MirunEngine.Input::get_deviceOrientation", &GetDeviceOrientation>,
    RegisterBinding<"MirunEngine.Input::get_imeCompositionMode", &GetIMECompositionMode>,
    RegisterBinding<"MirunEngine.Input::set_imeCompositionMode", &SetIMECompositionMode>,
    RegisterBinding<"MirunEngine.Input::get_compositionString", &GetCompositionString>,
    RegisterBinding<"MirunEngine.Input::INTERNAL_get_compositionCursorPos", &GetCompositionCursorPos>,
    RegisterBinding<"MirunEngine.Input::INTERNAL_set_compositionCursorPos", &SetCompositionCursorPos>,
    RegisterBinding<"MirunEngine.Input::get_imeIsSelected", &GetIMEIsSelected>,
};
// To scripts these are instance methods, so the functions must accept the managed object as their
// first parameter even though they ignore it. The location table follows the same rule.
constexpr InternalCallRegistration kCompassRegistrations[] = {
    RegisterBinding<"MirunEngine.Compass::get_magneticHeading", &GetMagneticHeading>,
    RegisterBinding<"MirunEngine.Compass::get_trueHeading", &GetTrueHeading>,
    RegisterBinding<"MirunEngine.Compass::get_rawVector", &GetRawVector>,
    RegisterBinding<"MirunEngine.Compass::get_timestamp", &GetTimestamp>,
    RegisterBinding<"MirunEngine.Compass::get_enabled", &GetCompassEnabled>,
    RegisterBinding<"MirunEngine.Compass::set_enabled", &SetCompassEnabled>,
};
constexpr InternalCallRegistration kLocationServiceRegistrations[] = {
    RegisterBinding<"MirunEngine.LocationService::get_isEnabledByUser", &GetIsEnabledByUser>,
    RegisterBinding<"MirunEngine.LocationService::get_status", &GetStatus>,
    RegisterBinding<"MirunEngine.LocationService::get_lastData", &GetLastData>,
    RegisterBinding<"MirunEngine.LocationService::Start", &Start>,
    RegisterBinding<"MirunEngine.LocationService::Stop", &Stop>,
};
// Unlike the compass and location functions, these take no managed object; their first parameter
// is the gyroscope index.
constexpr InternalCallRegistration kGyroscopeRegistrations[] = {
    RegisterBinding<"MirunEngine.Gyroscope::rotationRate_Internal", &RotationRateInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::rotationRateUnbiased_Internal", &RotationRateUnbiasedInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::gravity_Internal", &GravityInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::userAcceleration_Internal", &UserAccelerationInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::attitude_Internal", &AttitudeInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::getEnabled_Internal", &GetEnabledInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::setEnabled_Internal", &SetEnabledInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::getUpdateInterval_Internal", &GetUpdateIntervalInternal>,
    RegisterBinding<"MirunEngine.Gyroscope::setUpdateInterval_Internal", &SetUpdateIntervalInternal>,
};
} // namespace InputBindings

// Hands over one table for each managed class, under the class name that also starts the table's
// entries. A table added to this file must be passed on here as well, or its calls stay
// unregistered.
void InstallInputBindings()
{
    SetInternalCallRegistrations("MirunEngine.Input", InputBindings::kInputRegistrations);
    SetInternalCallRegistrations("MirunEngine.Compass", InputBindings::kCompassRegistrations);
    SetInternalCallRegistrations("MirunEngine.LocationService", InputBindings::kLocationServiceRegistrations);
    SetInternalCallRegistrations("MirunEngine.Gyroscope", InputBindings::kGyroscopeRegistrations);
}
