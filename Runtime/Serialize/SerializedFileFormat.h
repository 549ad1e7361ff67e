#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/GUID.h"

// The byte layout of serialized files, shared by the reader and by the tools
// that write such files. The 20-byte header is big-endian; the metadata and
// the object data follow the file's endianness byte.
namespace SerializedFileLayout
{
constexpr std::size_t kHeaderSize = 20;
// Version 9 keeps the metadata right after the header and the objects from
// the data offset on; earlier versions keep the metadata at the end.
constexpr std::uint32_t kMetadataAfterHeaderVersion = 9;
constexpr std::uint32_t kHighestVersion = 9;
constexpr std::uint32_t kRefusedVersion = 1;
constexpr std::uint32_t kRefusedMetadataSize = 0xFFFFFFFFu;
constexpr std::uint32_t kFirstVersionWithTrailingText = 5;
constexpr std::uint32_t kFirstVersionWithExternalGUID = 5;
constexpr std::uint32_t kFirstVersionWithSecondPath = 6;
constexpr std::uint32_t kFirstVersionWithEngineVersion = 7;
constexpr std::uint32_t kFirstVersionWithBuildTarget = 8;

constexpr std::uint8_t kLittleEndian = 0;
constexpr std::uint8_t kBigEndian = 1;

// The only build target this player loads.
constexpr std::int32_t kSupportedBuildTarget = 9;
constexpr const char* kExpectedEngineVersion = "3.5.5f3";
// A version text with a line break is compared after the break only.
constexpr const char* kExpectedVersionAfterLineBreak = "1";

// Entry fields as stored: path ID (4, or 8 with 64-bit path IDs), byte start,
// byte size, type ID (4 each), class ID (2), destroyed mark (2).
constexpr std::size_t kObjectEntrySize = 20;
constexpr std::size_t kObjectEntrySizeWith64BitPathIDs = 24;
} // namespace SerializedFileLayout

struct SerializedFileHeader
{
    std::uint32_t metadataSize = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t version = 0;
    std::uint32_t dataOffset = 0;
    std::uint8_t endianness = 0;
};

// One object of the file; start is relative to the file's first byte.
struct ObjectEntry
{
    std::int32_t pathID = 0;
    std::int32_t start = 0;
    std::int32_t byteSize = 0;
    std::int32_t typeID = 0;
    std::int16_t classID = 0;
    std::uint16_t destroyed = 0;
};

// A file that this file's objects point into; its file ID is its 1-based
// place in the table. Only the path name is used, and it is matched without
// regard to letter case.
struct ExternalReference
{
    std::string secondPath;
    GUID guid;
    std::int32_t type = 0;
    std::string pathName;
};
