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

// How the files of a stream form levels: for each level, how many files the
// levels up to and including it hold (rising; the last is every file). No
// counts make one level of every file.
struct StreamLevels
{
    std::vector<size_t> fileCounts;
    int required = 1;
};

// A complete web stream of the files in levels: a version-3 header ("MirunWeb"
// with LZMA-framed data when compressed, else "MirunRaw") followed by the data
// stream. Throws std::invalid_argument for levels that do not fit the files.
std::vector<uint8_t> WriteWebStream(const std::vector<PackedFile>& files, bool compressed,
                                    const StreamLevels& levels = {});

// A one-level web stream around decoded data taken as it is, directory
// included: for streams the writer above never makes.
std::vector<uint8_t> WriteWebStreamAround(const std::vector<uint8_t>& decoded, bool compressed);
