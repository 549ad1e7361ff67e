#pragma once

#include "Runtime/Input/DeviceInputHooks.h"

// What the input unit shares with the older iPhoneInput class of the device
// unit: the same checks and messages for the same records.

inline DeviceInputHooks& DeviceInput()
{
    return InstalledHooks<DeviceInputHooks>::Get();
}

// The index-th touch of this frame. An index outside the count raises
// MirunException "Index out of bounds."; a touch gone between the count and
// the read raises "Internal error.".
ScriptTouch ReadDeviceTouch(int index);
// The index-th sample of the latest frame that had samples; "Index out of
// bounds." as for touches.
ScriptAccelerationEvent ReadDeviceAccelerationEvent(int index);
// The last fix; while the service is not running a console line says so
// first, and the stale record is returned all the same.
ScriptLocationInfo ReadLastLocation();
