#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackedFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// The decoded data of a stream: the directory (file count, then name, offset
// and size per file; big-endian int32) followed by each file's bytes.
std::vector<uint8_t> PackStreamData(const std::vector<PackedFile>& files);

// LZMA-frames the bytes: the 5 property bytes, the size as 64-bit
// little-endian, then the coded bytes without an end mark. This is the
// ".lzma" layout xz reads with --format=lzma. Throws std::runtime_error when
// the encoder fails.
std::vector<uint8_t> EncodeLzmaStream(const std::vector<uint8_t>& bytes);

// A complete web stream holding the files as one level: a version-3 header
// ("MirunWeb" with LZMA-framed data when compressed, else "MirunRaw") followed
// by the data stream.
std::vector<uint8_t> WriteWebStream(const std::vector<PackedFile>& files, bool compressed);
