#pragma once

#include <string>

// The device facts read once from the system and kept for the rest of the
// run. Their callers run on the main thread, so the cache takes no lock. A
// text counts as read when it is not empty; an empty one is read again.
struct DeviceFactCache
{
    static constexpr int kUnset = -1;

    int generation = kUnset;
    int systemLanguage = kUnset;
    std::string name;
    std::string model;
    std::string systemName;
    std::string systemVersion;
    // Kept once it has its 32 digits.
    std::string uniqueIdentifier;
};

DeviceFactCache& CachedDeviceFacts();
// Starts over as a fresh run would; for tests that change the device.
void ForgetCachedDeviceFacts();

// The cached text, read through readFact while it is empty.
template <class Read> const std::string& CachedText(std::string& cached, Read readFact)
{
    if (cached.empty())
        cached = readFact();
    return cached;
}
