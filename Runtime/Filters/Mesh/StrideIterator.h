#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Steps through one channel of interleaved vertices: a pointer and the byte
// distance between consecutive values. A channel that is absent has a null
// pointer.
template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* pointer, std::uint32_t stride) : m_Pointer(static_cast<T*>(pointer)), m_Stride(stride) {}

    T& operator*() const { return *m_Pointer; }
    T* operator->() const { return m_Pointer; }
    T& operator[](std::size_t index) const { return *Advanced(index); }
    StrideIterator& operator++()
    {
        m_Pointer = Advanced(1);
        return *this;
    }
    StrideIterator operator+(std::size_t count) const { return StrideIterator(Advanced(count), m_Stride); }
    friend bool operator==(const StrideIterator& a, const StrideIterator& b) { return a.m_Pointer == b.m_Pointer; }

    T* GetPointer() const { return m_Pointer; }
    std::uint32_t GetStride() const { return m_Stride; }

private:
    T* Advanced(std::size_t count) const
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const std::uint8_t, std::uint8_t>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(m_Pointer) + count * m_Stride);
    }

    T* m_Pointer = nullptr;
    std::uint32_t m_Stride = 0;
};
