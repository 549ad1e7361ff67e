#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"

// A block of vertex or index memory under its memory label and alignment,
// owned and freed by this object. Growing keeps the bytes already there and
// fails (keeping the old block) when memory runs out.
class GeometryBlock
{
public:
    GeometryBlock(MemLabelId label, std::size_t alignment) : m_Label(label), m_Alignment(alignment) {}
    ~GeometryBlock();
    GeometryBlock(const GeometryBlock&) = delete;
    GeometryBlock& operator=(const GeometryBlock&) = delete;

    // False when the block could not take the size.
    bool Resize(std::size_t size);
    // Grows to at least size; never shrinks.
    bool Reserve(std::size_t size) { return size <= m_Size || Resize(size); }
    void Free();

    std::uint8_t* GetData() const { return m_Data; }
    std::size_t GetSize() const { return m_Size; }

private:
    MemLabelId m_Label;
    std::size_t m_Alignment;
    std::uint8_t* m_Data = nullptr;
    std::size_t m_Size = 0;
};
