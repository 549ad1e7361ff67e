#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The header of a web stream: the content described as a sequence of levels,
// followed (at headerSize) by the data stream, LZMA-compressed ("MirunWeb")
// or stored ("MirunRaw"). Integers are big-endian int32, texts NUL-terminated.
struct MirunWebStreamHeader
{
    int version = 0;
    std::string versionText1;
    std::string versionText2;
    int spareValue = 0;
    int headerSize = 0;
    int completeFileSize = 0;
    int levelsRequired = 0;
    // Version 3 and later: the byte length of the directory that begins the
    // data; 0 before.
    int directorySize = 0;
    // Per level: (compressed end within the data stream, uncompressed end
    // within the decoded data).
    std::vector<std::pair<int, int>> levelEnds;
    bool complete = false;
    bool compressed = false;
};

enum WebStreamHeaderResult
{
    kWebStreamHeaderComplete = 0,
    kWebStreamHeaderNeedsMoreData = 1,
    kWebStreamHeaderInvalid = 2
};

// Parses the header from [begin, end). Needs more data while the range ends
// inside the header or before headerSize bytes; invalid for an unknown
// signature, more levels required than there are, or a level table that
// cannot fit within headerSize.
WebStreamHeaderResult ParseWebStreamHeader(MirunWebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
