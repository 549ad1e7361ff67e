/*
 * Manages one resizable allocation; m_Data is null exactly when m_Size is 0.
 */
#include "Runtime/GfxDevice/opengles/GeometryBlock.h"

#include "Runtime/Allocator/MemoryManager.h"

GeometryBlock::~GeometryBlock()
{
    Free();
}

bool GeometryBlock::Resize(std::size_t size)
{
    if (size == m_Size)
        return true;
    if (size == 0)
    {
        Free();
        return true;
    }
    // The result goes to a local first, so that after a failure m_Data and m_Size still describe
    // the old block.
    void* resized =
        ReallocWithLabel(m_Data, size, m_Alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (resized == nullptr)
        return false;
    m_Data = static_cast<std::uint8_t*>(resized);
    m_Size = size;
    return true;
}

void GeometryBlock::Free()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
    m_Data = nullptr;
    m_Size = 0;
}
