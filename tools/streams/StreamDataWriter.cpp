/*
 * Builds web streams in memory: a big-endian header followed by the data, which is a directory and
 * the file contents, either plain or LZMA-framed. WriteWebStream packs the files, encodes the
 * result if asked, works out where the levels end and puts the header in front.
 * WriteWebStreamAround skips the packing and level steps and shares the rest. DirectorySize ties
 * the parts together: the file offsets, the level ends and a header field all start from it, so it
 * must match the bytes PackStreamData writes.
 */
#include "tools/streams/StreamDataWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "LzmaEnc.h"

namespace
{
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    // The shift is signed so that the loop can end at -8. 300 comes out as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void* EncoderAlloc(void*, size_t size)
{
    return std::malloc(size);
}

void EncoderFree(void*, void* address)
{
    // The encoder's blocks come from EncoderAlloc, so they go back through the matching free,
    // which accepts null.
    std::free(address);
}

size_t DirectorySize(const std::vector<PackedFile>& files)
{
    // Four bytes for the file count, then per file the name, its terminating zero and two int32s.
    // Files "a" and "b" give 4 + 10 + 10 = 24.
    size_t size = 4;
    for (const PackedFile& file : files)
        size += file.name.size() + 1 + 8;
    return size;
}
// (compressed end, uncompressed end) per level. A compressed level ends
// where an encoding of the decoded bytes up to its end would end: the coder
// needs about that much of the stream before it has produced them.
std::vector<std::pair<uint32_t, uint32_t>> LevelEnds(const std::vector<PackedFile>& files, const StreamLevels& levels,
                                                     const std::vector<uint8_t>& decoded,
                                                     const std::vector<uint8_t>& data, bool compressed)
{
    std::vector<size_t> counts = levels.fileCounts;
    if (counts.empty())
        counts.push_back(files.size());
    // Sorted counts that finish at files.size() also keep the index into files below in range.
    // Equal neighbours pass and make a level that adds no files.
    if (counts.back() != files.size() || !std::is_sorted(counts.begin(), counts.end()) || levels.required < 0 ||
        static_cast<size_t>(levels.required) > counts.size())
        throw std::invalid_argument("the levels do not fit the files");
    std::vector<std::pair<uint32_t, uint32_t>> ends;
    // The directory belongs to the first level. With a 24-byte directory, files of 10 and 20 bytes
    // and counts {1, 2}, the uncompressed ends are 34 and 54.
    size_t end = DirectorySize(files);
    size_t filesIn = 0;
    for (size_t count : counts)
    {
        for (; filesIn < count; ++filesIn)
            end += files[filesIn].bytes.size();
        size_t compressedEnd = end;
        // A level holding all files ends exactly at the data's end, with no second encoding. For a
        // shorter one the prefix is encoded afresh, framing included as in data, and the minimum
        // keeps its end from passing the real data. Each such level costs another encoder run.
        if (compressed)
            compressedEnd = count == files.size()
                                ? data.size()
                                : std::min(data.size(),
                                           EncodeLzmaStream(std::vector<uint8_t>(decoded.begin(), decoded.begin() + end))
                                               .size());
        ends.emplace_back(static_cast<uint32_t>(compressedEnd), static_cast<uint32_t>(end));
    }
    return ends;
}

std::vector<uint8_t> AssembleWebStream(const std::vector<uint8_t>& data, bool compressed,
                                       const std::vector<std::pair<uint32_t, uint32_t>>& levelEnds, int required,
                                       size_t directorySize)
{
    const auto appendText = [](std::vector<uint8_t>& out, const char* text) {
        // The + 1 copies the terminating zero, which marks where the text ends.
        out.insert(out.end(), text, text + std::strlen(text) + 1);
    };
    std::vector<uint8_t> header;
    header.reserve(256);
    appendText(header, compressed ? "MirunWeb" : "MirunRaw");
    AppendBigEndian(header, 3);
    appendText(header, "3.x.x");
    appendText(header, "quorva");
    AppendBigEndian(header, 0);
    // Then int32s: header size, levels required, level count, each level's
    // two ends, complete size and directory size.
    const size_t headerSize = header.size() + (5 + 2 * levelEnds.size()) * 4;
    AppendBigEndian(header, static_cast<uint32_t>(headerSize));
    AppendBigEndian(header, static_cast<uint32_t>(required));
    AppendBigEndian(header, static_cast<uint32_t>(levelEnds.size()));
    // Both ends are measured from the start of the data, not of the header, unlike the complete
    // size below.
    for (const auto& [compressedEnd, uncompressedEnd] : levelEnds)
    {
        AppendBigEndian(header, compressedEnd);
        AppendBigEndian(header, uncompressedEnd);
    }
    AppendBigEndian(header, static_cast<uint32_t>(headerSize + data.size()));
    AppendBigEndian(header, static_cast<uint32_t>(directorySize));
    header.insert(header.end(), data.begin(), data.end());
    return header;
}
} // namespace

std::vector<uint8_t> PackStreamData(const std::vector<PackedFile>& files)
{
    const size_t directorySize = DirectorySize(files);
    std::vector<uint8_t> out;
    AppendBigEndian(out, static_cast<uint32_t>(files.size()));
    // Offsets count from the start of the decoded data, so the first file sits right behind the
    // directory. An empty file shares its offset with the next one.
    size_t offset = directorySize;
    for (const PackedFile& file : files)
    {
        out.insert(out.end(), file.name.begin(), file.name.end());
        out.push_back(0);
        AppendBigEndian(out, static_cast<uint32_t>(offset));
        AppendBigEndian(out, static_cast<uint32_t>(file.bytes.size()));
        offset += file.bytes.size();
    }
    // Must run in the same order as the loop above, or the offsets written there point at the
    // wrong bytes.
    for (const PackedFile& file : files)
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

std::vector<uint8_t> EncodeLzmaStream(const std::vector<uint8_t>& bytes)
{
    CLzmaEncProps props;
    // Fills in the defaults, so it has to come before the dictionary size is set.
    LzmaEncProps_Init(&props);
    props.dictSize = 1 << 20;
    ISzAlloc allocator = {EncoderAlloc, EncoderFree};

    const size_t headerSize = LZMA_PROPS_SIZE + 8;
    // The extra third and 1024 bytes leave room for input that grows when encoded; if the space
    // still ran out, the encoder would return an error and this would throw.
    std::vector<uint8_t> out(headerSize + bytes.size() + bytes.size() / 3 + 1024);
    SizeT propsSize = LZMA_PROPS_SIZE;
    // Passed in as the room available and handed back as the bytes written, which the resize at
    // the end relies on.
    SizeT codedSize = out.size() - headerSize;
    // The zero after propsSize turns the end mark off, so a decoder has to take the length from
    // the size field written below.
    const SRes result = LzmaEncode(out.data() + headerSize, &codedSize, bytes.data(), bytes.size(), &props,
                                   out.data(), &propsSize, 0, nullptr, &allocator, &allocator);
    if (result != SZ_OK)
        throw std::runtime_error("LZMA encoding failed with error " + std::to_string(result));
    // Widened to 64 bits because the loop shifts by up to 56. A size of 300 is stored as 2C 01 and
    // six zeros.
    const uint64_t size = bytes.size();
    for (int i = 0; i < 8; ++i)
        out[LZMA_PROPS_SIZE + i] = static_cast<uint8_t>(size >> (8 * i));
    out.resize(headerSize + codedSize);
    return out;
}

std::vector<uint8_t> WriteWebStream(const std::vector<PackedFile>& files, bool compressed, const StreamLevels& levels)
{
    const std::vector<uint8_t> decoded = PackStreamData(files);
    const std::vector<uint8_t> data = compressed ? EncodeLzmaStream(decoded) : decoded;
    // LevelEnds throws on unfitting levels while the arguments are evaluated, so levels.required
    // has been checked before the header is built.
    return AssembleWebStream(data, compressed, LevelEnds(files, levels, decoded, data, compressed), levels.required,
                             DirectorySize(files));
}

std::vector<uint8_t> WriteWebStreamAround(const std::vector<uint8_t>& decoded, bool compressed)
{
    const std::vector<uint8_t> data = compressed ? EncodeLzmaStream(decoded) : decoded;
    const std::vector<std::pair<uint32_t, uint32_t>> oneLevel = {
        {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(decoded.size())}};
    // The decoded bytes are not parsed, so the directory size is written as 0, and the single
    // level is the one required.
    return AssembleWebStream(data, compressed, oneLevel, 1, 0);
}
