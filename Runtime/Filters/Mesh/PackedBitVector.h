#pragma once

#include <cstdint>

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Utilities/dynamic_array.h"

// A bit stream of fixed-width values: value k takes stream bits k × b to
// (k + 1) × b − 1, least significant bit first, and stream bit s is bit s mod 8
// of byte s / 8. The float form keeps floats as integers scaled between their
// minimum (m_Start) and maximum (m_Start + m_Range); the integer form keeps
// integers in the fewest bits that hold the largest; the quaternion form keeps
// each rotation in exactly 32 bits (PackQuats).
class PackedBitVector
{
public:
    enum Form
    {
        kFloats,
        kIntegers,
        kQuaternions
    };

    explicit PackedBitVector(Form form) : m_Form(form), m_BitSize(form == kQuaternions ? 32 : 0) {}

    // Packs chunkCount × itemsPerChunk floats, item i of chunk c at
    // data + c × chunkStride + 4i. With adjust, one bit more per doubling of
    // the range above 1 (fewer below); the size is clamped to 0-32 bits.
    void PackFloats(const void* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust);
    // Writes chunkCount chunks (-1: every whole chunk) starting at item firstItem.
    void UnpackFloats(void* out, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount = -1) const;
    void PackInts(const std::uint32_t* values, int count);
    void PackInts16(const std::uint16_t* values, int count);
    // m_NumItems values, each masked to the bit size.
    void UnpackInts(std::uint32_t* out) const;
    void UnpackInts16(std::uint16_t* out) const;
    // Each rotation as one little-endian 32-bit code: bits 0-1 the index of
    // its largest-magnitude component (dropped and rebuilt from unit length),
    // bit 2 that component's sign, then the other three in index order over
    // [-1, 1], the one after the dropped index in 9 bits, the others in 10.
    void PackQuats(const Quaternionf* quaternions, int count);
    // m_NumItems rotations.
    void UnpackQuats(Quaternionf* out) const;

    // Whether the stream holds every value its item count and bit size claim;
    // unpacking a vector read from a file that does not writes nothing.
    bool IsValid() const;
    std::uint32_t GetNumItems() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    const dynamic_array<std::uint8_t>& GetData() const { return m_Data; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(m_NumItems, "m_NumItems", "UInt32");
        if (m_Form == kFloats)
        {
            transfer.Transfer(m_Range, "m_Range");
            transfer.Transfer(m_Start, "m_Start");
        }
        transfer.Transfer(m_Data, "m_Data");
        // Every rotation takes 32 bits: the size is not stored.
        if (m_Form != kQuaternions)
            transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

private:
    template <class Value>
    void PackIntegers(const Value* values, int count);
    template <class Value>
    void UnpackIntegers(Value* out) const;
    bool StartStream(std::uint32_t items, int bitSize);

    Form m_Form;
    std::uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<std::uint8_t> m_Data {kMemGeometry};
    std::uint8_t m_BitSize;
};
