/*
 * The default for sinks whose bytes have no single address: it logs an error and returns null.
 */
#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Utilities/LogAssert.h"

std::uint8_t* CacheWriterBase::GetAddressOfMemory()
{
    LogConsoleMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0,
                      "Runtime/Serialize/FileCache", 65, kLogError);
    return nullptr;
}
