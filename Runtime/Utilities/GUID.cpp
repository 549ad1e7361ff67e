/*
 * Fills a GUID with random bytes, stamps the UUID version and variant bits over them, and prints
 * its four words as 32 hex digits.
 */
#include "Runtime/Utilities/GUID.h"

#include <random>

GUID GenerateGUID()
{
    std::random_device entropy;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(entropy());
    // Mark the bytes as a random UUID the way the platform's UUID service does.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    GUID guid;
    for (int word = 0; word < 4; ++word)
    {
        const unsigned char* b = bytes + word * 4;
        // Assembled by shifts, so the word values do not depend on the host's byte order.
        guid.data[word] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    return guid;
}

std::string GUIDToString(const GUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
    {
        // Lowest nibble first: a word of 0x12345678 prints as 87654321, the reverse of usual hex
        // notation.
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(guid.data[word] >> (nibble * 4)) & 0xF];
    }
    return text;
}
