/*
 * Derives the device's generation, identifier and screen density from the facts ui::Device
 * reports, and tests the system version against a range. Generation, name, model and identifier go
 * through the shared cache, so a value once read outlasts later changes to the device until the
 * cache is forgotten. The density is worked out on each call.
 */
#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"

#include <cstdio>
#include <string_view>

#include "Frameworks/foundation/Digest.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/DeviceFactCache.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "PlatformDependent/iPhonePlayer/LinkAddress.h"

namespace
{
struct MachineGeneration
{
    std::string_view machine;
    int generation;
};

constexpr MachineGeneration kExactMachines[] = {
    {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPod1,1", 4},  {"iPod2,1", 5},    {"iPod3,1", 6},
    {"iPad1,1", 7},   {"iPhone3,1", 8}, {"iPhone3,2", 8}, {"iPod4,1", 9}, {"iPhone4,1", 11},
};

// Every revision of these tablets shares its family's generation.
constexpr MachineGeneration kMachinePrefixes[] = {{"iPad2,", 10}, {"iPad3,", 12}};

constexpr int kUnknownGeneration = 0;

// Whole names are tried first, then families: "iPad2,4" gives 10, but "iPhone3,3" gives 0, since
// phones match only in full. The comma in a prefix keeps a name such as "iPad20,1" out of the
// family.
int GenerationOfMachine(std::string_view machine)
{
    for (const MachineGeneration& entry : kExactMachines)
        if (machine == entry.machine)
            return entry.generation;
    for (const MachineGeneration& entry : kMachinePrefixes)
        if (machine.starts_with(entry.machine))
            return entry.generation;
    return kUnknownGeneration;
}

const char* LinkAddressFailureText(LinkAddressStatus status)
{
    switch (status)
    {
    case LinkAddressStatus::kNoInterfaceIndex:
        return "Error: if_nametoindex error";
    case LinkAddressStatus::kInterfaceListUnreadable:
        return "Error: sysctl, take 1";
    case LinkAddressStatus::kOutOfMemory:
        return "Could not allocate memory. error!";
    case LinkAddressStatus::kNoLinkAddress:
    case LinkAddressStatus::kRead:
        break;
    }
    return "Error: sysctl, take 2";
}

// Tablets show fewer dots per point than phones.
constexpr float kPhoneDotsPerPoint = 160.0f;
constexpr float kTabletDotsPerPoint = 130.0f;
} // namespace

int GetDeviceGeneration()
{
    // A reference, so the assignment below fills the cache. An unknown machine is stored as 0,
    // which differs from kUnset (-1), so it too is looked up only once.
    int& generation = CachedDeviceFacts().generation;
    if (generation == DeviceFactCache::kUnset)
        generation = GenerationOfMachine(ui::Device::current().machine);
    return generation;
}

std::string GetDeviceName()
{
    return CachedText(CachedDeviceFacts().name, [] { return ui::Device::current().name; });
}

std::string GetDeviceModel()
{
    return CachedText(CachedDeviceFacts().model, [] { return ui::Device::current().model; });
}

std::string GetDeviceUniqueIdentifier()
{
    constexpr std::size_t kDigestDigits = 32;
    // Filled only after a successful read; a failure returns an empty text and leaves the next
    // call to try again.
    std::string& identifier = CachedDeviceFacts().uniqueIdentifier;
    if (identifier.size() == kDigestDigits)
        return identifier;
    LinkAddress address{};
    const LinkAddressStatus status = ReadLinkAddress(ui::Device::current().linkInterface, address);
    if (status != LinkAddressStatus::kRead)
    {
        std::printf("%s\n", LinkAddressFailureText(status));
        return std::string();
    }
    // The sizeof counts the closing null: 17 characters and 1 make 18.
    char text[sizeof "00:00:00:00:00:00"];
    // The digest depends on this exact spelling, upper-case pairs joined by colons (10 is written
    // "0A"); another form would change every device's identifier.
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    identifier = foundation::md5Hex(text);
    return identifier;
}

float GetScreenDPI()
{
    const ui::DeviceFacts& device = ui::Device::current();
    // A scale of zero or less counts as 1. A phone at scale 2 gives 320, a tablet at scale 1 gives
    // 130.
    const float scale = device.screenScale > 0.0f ? device.screenScale : 1.0f;
    const bool tablet = std::string_view(device.machine).starts_with("iPad");
    return (tablet ? kTabletDotsPerPoint : kPhoneDotsPerPoint) * scale;
}

bool IsSystemVersionInRange(const std::string& min, const std::string& max)
{
    using foundation::ComparisonResult;
    const std::string version = DeviceSettingsImpl::GetSystemVersion();
    const auto compareWith = [&version](const std::string& bound) {
        return foundation::compare(version, bound, foundation::StringOptions::Numeric);
    };
    // The lower bound belongs to the range and the upper does not: from "4.0" to "5.0", 4.3 is
    // inside and 5.0 outside, and equal bounds hold nothing. Numeric comparison puts "4.10" after
    // "4.9".
    return compareWith(min) != ComparisonResult::Ascending && compareWith(max) == ComparisonResult::Ascending;
}
