#pragma once

#include <cstdint>
#include <string>

// A 128-bit identifier as four little-endian 32-bit words.
struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool operator==(const GUID&) const = default;
};

// A random (version 4) identifier from the system's entropy source.
GUID GenerateGUID();

// 32 lowercase hex digits, word 0 first, each word written from its lowest
// nibble to its highest: this is the text form stored in the engine's data.
std::string GUIDToString(const GUID& guid);
