#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// The engine's growable array of plain elements. Every allocation carries the
// array's memory label. An array can also stand over storage it does not own
// (bytes inside a loaded resource image) and use it in place until it first has
// to grow; the external storage is never released or resized by the array.
//
// Elements are moved with byte copies and never constructed or destroyed one
// by one. A growth that cannot be served leaves the array as it was.
template <class T>
class dynamic_array
{
    static_assert(std::is_trivially_copyable_v<T>, "dynamic_array holds plain data moved with byte copies");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    // Capacity bits 0-30 count elements; bit 31 marks storage the array does not own.
    static constexpr uint32_t kMaxCapacity = 0x7FFFFFFFu;

    explicit dynamic_array(MemLabelId label = kMemDynamicArray) : m_Label(label) {}

    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { Assign(other.begin(), other.end()); }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            Assign(other.begin(), other.end());
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            ClearAndRelease();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    ~dynamic_array() { ReleaseOwnedStorage(); }

    // Room for at least count elements; false when that cannot be had.
    bool Reserve(std::size_t count)
    {
        if (count <= capacity())
            return true;
        if (count > kMaxCapacity || count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            return false;

        const std::size_t bytes = count * sizeof(T);
        T* storage;
        if (owns_data())
        {
            storage = static_cast<T*>(ReallocWithLabel(m_Data, bytes, kDefaultMemoryAlignment, m_Label,
                                                       kAllocateOptionNone, kSourceFile, kReallocSourceLine));
            if (!storage)
                return false;
        }
        else
        {
            storage = static_cast<T*>(MallocWithLabel(bytes, kDefaultMemoryAlignment, m_Label, kAllocateOptionNone,
                                                      kSourceFile, kMallocSourceLine));
            if (!storage)
                return false;
            if (m_Size != 0)
                memcpy(storage, m_Data, m_Size * sizeof(T));
        }
        m_Data = storage;
        m_Capacity = static_cast<uint32_t>(count);
        return true;
    }

    // New elements are left unset. With doubleOnGrowth the storage grows to
    // twice its capacity when that covers count, so repeated growth stays linear.
    bool SetSize(std::size_t count, bool doubleOnGrowth = false)
    {
        if (!Reserve(GrowthTarget(count, doubleOnGrowth)))
            return false;
        m_Size = static_cast<uint32_t>(count);
        return true;
    }

    bool SetSizeFilled(std::size_t count, const T& value, bool doubleOnGrowth = false)
    {
        const uint32_t oldSize = m_Size;
        if (!SetSize(count, doubleOnGrowth))
            return false;
        for (uint32_t i = oldSize; i < m_Size; ++i)
            m_Data[i] = value;
        return true;
    }

    // The new last slot, unset. Capacities go 1, 2, 4, 8 ... Throws
    // std::bad_alloc when the array cannot grow, since there is no slot to yield.
    T& GrowByOne()
    {
        if (m_Size == capacity())
        {
            const std::size_t doubled = capacity() == 0 ? 1 : std::size_t{capacity()} * 2;
            const std::size_t target = doubled > kMaxCapacity ? std::size_t{m_Size} + 1 : doubled;
            if (!Reserve(target))
                throw std::bad_alloc();
        }
        return m_Data[m_Size++];
    }

    void push_back(const T& value)
    {
        // Copy first: value may live in the storage that growth moves.
        const T copy = value;
        GrowByOne() = copy;
    }

    bool Assign(const T* first, const T* last)
    {
        const std::size_t count = static_cast<std::size_t>(last - first);
        if (!SetSize(count))
            return false;
        if (count != 0)
            memmove(m_Data, first, count * sizeof(T));
        return true;
    }

    // Stands over [first, last) without owning it.
    void AssignExternal(T* first, T* last)
    {
        ReleaseOwnedStorage();
        m_Data = first;
        m_Size = static_cast<uint32_t>(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    void ClearAndRelease()
    {
        ReleaseOwnedStorage();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void clear() { m_Size = 0; }

    std::size_t size() const { return m_Size; }
    std::size_t capacity() const { return m_Capacity & kMaxCapacity; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    MemLabelId label() const { return m_Label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](std::size_t index) { return m_Data[index]; }
    const T& operator[](std::size_t index) const { return m_Data[index]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

private:
    static constexpr uint32_t kExternalBit = 0x80000000u;
    // Where the growth of every array is said to happen in out-of-memory
    // reports, whichever code asked for it.
    static constexpr const char* kSourceFile = "./Runtime/Utilities/dynamic_array.h";
    static constexpr int kMallocSourceLine = 270;
    static constexpr int kReallocSourceLine = 282;

    std::size_t GrowthTarget(std::size_t count, bool doubleOnGrowth) const
    {
        const std::size_t doubled = std::size_t{capacity()} * 2;
        return (doubleOnGrowth && count > capacity() && count < doubled && doubled <= kMaxCapacity) ? doubled
                                                                                                      : count;
    }

    void ReleaseOwnedStorage()
    {
        if (m_Data && owns_data())
            FreeWithLabel(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemLabelId m_Label;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

// 32-bit indices under a memory label.
using LabelledUInt32Vector = dynamic_array<uint32_t>;
