/*
 * Holds one process-wide set of facts and one device, each built on first use; setCurrent
 * overwrites the facts in place.
 */
#include "Frameworks/ui/Device.h"

namespace ui {

namespace {

DeviceFacts& facts()
{
    static DeviceFacts current;
    return current;
}

}  // namespace

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

const DeviceFacts& Device::current()
{
    return facts();
}

void Device::setCurrent(const DeviceFacts& newFacts)
{
    facts() = newFacts;
}

}  // namespace ui
