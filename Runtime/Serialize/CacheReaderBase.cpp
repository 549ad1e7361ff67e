/*
 * The default for caches without one contiguous memory piece: it logs an error and returns null.
 */
#include "Runtime/Serialize/CacheReaderBase.h"

#include "Runtime/Utilities/LogAssert.h"

std::uint8_t* CacheReaderBase::GetAddressOfMemory()
{
    LogConsoleMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", 0,
                      "Runtime/Serialize/FileCache", 48, kLogError);
    return nullptr;
}
