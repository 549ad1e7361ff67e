#pragma once

#include <string>

// Which device the player runs on, read once from the device facts and kept.

// The engine's generation number of the hardware model (1 the first phone,
// 10 the second tablets, ...); 0 for a model it does not know.
int GetDeviceGeneration();
std::string GetDeviceName();
std::string GetDeviceModel();
// 32 lower-case hex digits: the MD5 digest of the identifying interface's
// hardware address. Empty, after a line on standard output saying why, when
// the address cannot be read; the next call tries again.
std::string GetDeviceUniqueIdentifier();
// Dots per inch of the main screen: 160 per point on phones, 130 on tablets.
float GetScreenDPI();
// Whether the system version is at least min and below max, compared as
// numbers ("4.10" comes after "4.9").
bool IsSystemVersionInRange(const std::string& min, const std::string& max);
