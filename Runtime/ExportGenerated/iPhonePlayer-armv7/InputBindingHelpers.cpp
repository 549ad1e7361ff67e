/*
 * Reads indexed touches and acceleration events and the last location from the device hooks,
 * checking the index or the service status first.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InputBindingHelpers.h"

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kLocationServiceRunning = 2;

// With a count of 2, indexes 0 and 1 pass; with a count of 0, every index raises.
void RequireIndexBelow(int index, int count)
{
    if (index < 0 || index >= count)
        RaiseMirunException("Index out of bounds.");
}
} // namespace

ScriptTouch ReadDeviceTouch(int index)
{
    DeviceInputHooks& device = DeviceInput();
    RequireIndexBelow(index, device.GetTouchCount());
    ScriptTouch touch;
    // The device can still refuse a touch after its index has passed.
    if (!device.GetTouch(index, touch))
        RaiseMirunException("Internal error.");
    return touch;
}

ScriptAccelerationEvent ReadDeviceAccelerationEvent(int index)
{
    DeviceInputHooks& device = DeviceInput();
    RequireIndexBelow(index, device.GetAccelerationEventCount());
    ScriptAccelerationEvent event;
    device.GetAccelerationEvent(index, event);
    return event;
}

ScriptLocationInfo ReadLastLocation()
{
    DeviceInputHooks& device = DeviceInput();
    // This only prints a message: the location is returned even when the service is not running.
    if (device.GetLocationServiceStatus() != kLocationServiceRunning)
        ConsolePrintf("Location service updates are not enabled. Check Handheld.locationServiceStatus before "
                      "querying last location.\n");
    return device.GetLastLocation();
}
