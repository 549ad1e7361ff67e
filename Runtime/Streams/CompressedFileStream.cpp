/*
 * Decodes an LZMA-framed byte stream in passes and hands each one to ProcessDecompressed, which a
 * subclass supplies. The first piece given to ProcessData must hold the whole header, which sets
 * the size and the decoder; the rest of it and later pieces go straight to Decompress. The decoded
 * count moves on only after a pass has been accepted, so it serves as that pass's offset. Once an
 * error is set, further input is ignored.
 */
#include "Runtime/Streams/CompressedFileStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LzmaDec.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
void* LzmaAlloc(void*, size_t size)
{
    return std::malloc(size);
}

void LzmaFree(void*, void* address)
{
    std::free(address);
}

// LzmaDec_Allocate and LzmaDec_Free must both get this table, so that memory is released by the
// counterpart of what allocated it.
ISzAlloc gLzmaAllocator = {LzmaAlloc, LzmaFree};

// The smallest dictionary the format allows.
constexpr uint32_t kMinimumDictionarySize = 4096;
} // namespace

struct LzmaDecoderState
{
    CLzmaDec decoder;
    ~LzmaDecoderState() { LzmaDec_Free(&decoder, &gLzmaAllocator); }
};

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream() = default;

void CompressedFileStream::FreeDecoder()
{
    // Without a decoder the loop in Decompress ends at once. The header still counts as read, so
    // late input is dropped and not parsed as a new header.
    m_Decoder.reset();
    m_OutputBuffer.reset();
}

void CompressedFileStream::ProcessData(const uint8_t* bytes, int length)
{
    if (HasError())
        return;
    // Both arguments are passed by reference: on success they have moved past the header, and
    // Decompress sees only coded bytes.
    if (!m_HeaderRead && !ProcessLzmaHeader(bytes, length))
        return;
    Decompress(bytes, length);
}

bool CompressedFileStream::ProcessLzmaHeader(const uint8_t*& bytes, int& length)
{
    if (length < kHeaderSize)
    {
        SetError(
            FormatString("Invalid Mirun Web File (LZMA header to short, got %d, needed %d).", length, kHeaderSize));
        return false;
    }
    // Little-endian, so bytes 00 00 10 00 give 0x00100000, or 1048576. Widening to unsigned keeps
    // the shift by 24 from overflowing an int.
    const int size = static_cast<int>(uint32_t(bytes[5]) | uint32_t(bytes[6]) << 8 | uint32_t(bytes[7]) << 16 |
                                      uint32_t(bytes[8]) << 24);
    // A size at or above 2^31 would turn every later offset negative.
    if (size < 0)
    {
        SetError(FormatString("Invalid Mirun Web File (Bad uncompressed size %d).", size));
        return false;
    }
    // The decoder allocates its whole dictionary up front, and the header's
    // claim can reach 4 GiB; it never needs more than the data it produces.
    uint8_t props[LZMA_PROPS_SIZE];
    std::memcpy(props, bytes, LZMA_PROPS_SIZE);
    const uint32_t claimedDictionary =
        uint32_t(props[1]) | uint32_t(props[2]) << 8 | uint32_t(props[3]) << 16 | uint32_t(props[4]) << 24;
    // A claim of 64 MiB for 1 MiB of data is cut to 1 MiB, and for 100 bytes of data to 4096. A
    // claim below the limit stays as it is.
    const uint32_t dictionary = std::min(claimedDictionary, std::max<uint32_t>(size, kMinimumDictionarySize));
    // The decoder reads the dictionary size from the property bytes, so the reduced value is
    // written back into the local copy. The error text below still shows the bytes as received.
    for (int i = 0; i < 4; ++i)
        props[1 + i] = static_cast<uint8_t>(dictionary >> (8 * i));

    auto decoder = std::make_unique<LzmaDecoderState>();
    // Clears the decoder's pointers, so the destructor can free it even when the allocation fails.
    LzmaDec_Construct(&decoder->decoder);
    const SRes result = LzmaDec_Allocate(&decoder->decoder, props, LZMA_PROPS_SIZE, &gLzmaAllocator);
    if (result != SZ_OK)
    {
        SetError(FormatString("Invalid Mirun Web File (Couldn't Decode LZMA Header, Error %d, props: "
                              "%02x%02x%02x%02x%02x)",
                              result, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
        return false;
    }
    LzmaDec_Init(&decoder->decoder);
    m_OutputBuffer.reset(new (std::nothrow) uint8_t[kOutputBufferSize]);
    if (!m_OutputBuffer)
        return false;
    m_Decoder = std::move(decoder);
    m_UncompressedSize = size;
    bytes += kHeaderSize;
    length -= kHeaderSize;
    m_HeaderRead = true;
    return true;
}

void CompressedFileStream::Decompress(const uint8_t* bytes, int length)
{
    while (length > 0 && m_Decoder)
    {
        const int remaining = m_UncompressedSize - m_DecompressedCount;
        // Bytes after the end of the coded data are ignored.
        if (remaining <= 0)
            return;
        SizeT capacity = kOutputBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // The last pass is capped at the bytes still due, and the decoder is told that the output
        // ends there. With ample input, 600000 bytes come out as 262144, 262144 and 75712.
        if (remaining <= kOutputBufferSize)
        {
            capacity = remaining;
            finish = LZMA_FINISH_END;
        }
        // Capacity and consumed go in as limits and come back as the amounts really produced and
        // read.
        SizeT consumed = length;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&m_Decoder->decoder, m_OutputBuffer.get(), &capacity, bytes, &consumed, finish,
                                &status) != SZ_OK)
        {
            SetError("Invalid Mirun Web File (Decompression Failure).");
            return;
        }
        const int produced = static_cast<int>(capacity);
        if (produced > 0 && !ProcessDecompressed(m_OutputBuffer.get(), produced))
            return;
        m_DecompressedCount += produced;
        bytes += consumed;
        length -= static_cast<int>(consumed);
        // With no progress on either side the loop would never end.
        if (consumed == 0 && produced == 0)
            return;
    }
}

bool CompressedFileStreamMemory::ProcessDecompressed(const uint8_t* bytes, int length)
{
    // Created with the first output, because the total size is known only once the header has been
    // read.
    if (!m_Blocks)
        m_Blocks = FileStreamBlocks::Create(GetTotalSize());
    if (!m_Blocks || !m_Blocks->Write(GetProcessedSize(), bytes, length))
    {
        SetError("Invalid Mirun Web File (Out of memory).");
        return false;
    }
    return true;
}
