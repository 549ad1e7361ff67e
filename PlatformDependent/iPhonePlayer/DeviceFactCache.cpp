/*
 * Shares one static record; forgetting overwrites it in place, so references stay valid.
 */
#include "PlatformDependent/iPhonePlayer/DeviceFactCache.h"

DeviceFactCache& CachedDeviceFacts()
{
    static DeviceFactCache cache;
    return cache;
}

void ForgetCachedDeviceFacts()
{
    CachedDeviceFacts() = DeviceFactCache();
}
