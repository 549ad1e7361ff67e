#pragma once

#include <string>

namespace SystemInfoImpl
{
// The system's name and version, as "iPhone OS 5.1".
std::string GetOperatingSystem();
// The instruction set the engine was built for on the device.
std::string GetProcessorType();
} // namespace SystemInfoImpl
