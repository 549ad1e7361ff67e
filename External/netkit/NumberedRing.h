#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace netkit {

// Entries keyed by consecutive 32-bit numbers, added in number order and
// removed in any order. The ring grows to a power of two at least the span
// from the oldest number held to the newest, so each number has a slot of its
// own at number modulo the size and nothing is allocated per entry: a
// connection's messages in flight come and go by the thousand a second, and
// their span is bounded by its window. "Oldest" follows the numbers as they
// wrap.
template <typename T>
class NumberedRing {
public:
    bool empty() const { return m_Count == 0; }
    std::size_t size() const { return m_Count; }
    // Valid only when not empty.
    std::uint32_t OldestNumber() const { return m_Oldest; }

    // number must follow the newest one added (any number when empty).
    T& Add(std::uint32_t number, T&& value)
    {
        if (m_Count == 0)
            m_Oldest = m_End = number;
        if (m_End - m_Oldest == m_Slots.size())
            Grow();
        Slot& slot = m_Slots[number & Mask()];
        slot.value = std::move(value);
        slot.used = true;
        m_End = number + 1;
        ++m_Count;
        return slot.value;
    }

    T* Find(std::uint32_t number)
    {
        if (m_Count == 0 || number - m_Oldest >= m_End - m_Oldest)
            return nullptr;
        Slot& slot = m_Slots[number & Mask()];
        return slot.used ? &slot.value : nullptr;
    }

    // number must be held (Find gives it).
    void Remove(std::uint32_t number)
    {
        Slot& slot = m_Slots[number & Mask()];
        slot.value = T();
        slot.used = false;
        if (--m_Count == 0)
            return;
        while (!m_Slots[m_Oldest & Mask()].used)
            ++m_Oldest;
    }

    // Visits the entries oldest first.
    template <typename Visit>
    void ForEach(Visit&& visit)
    {
        for (std::uint32_t number = m_Oldest; m_Count != 0 && number != m_End; ++number)
            if (Slot& slot = m_Slots[number & Mask()]; slot.used)
                visit(slot.value);
    }

private:
    struct Slot {
        T value{};
        bool used = false;
    };

    std::size_t Mask() const { return m_Slots.size() - 1; }

    // Doubles the slots, each entry moving to its slot in the larger ring.
    void Grow()
    {
        std::vector<Slot> larger(m_Slots.empty() ? 16 : m_Slots.size() * 2);
        const std::size_t mask = larger.size() - 1;
        for (std::uint32_t number = m_Oldest; number != m_End; ++number)
            larger[number & mask] = std::move(m_Slots[number & Mask()]);
        m_Slots = std::move(larger);
    }

    std::vector<Slot> m_Slots;  // a power of two of them
    std::uint32_t m_Oldest = 0;
    std::uint32_t m_End = 0;  // one past the newest number added
    std::size_t m_Count = 0;
};

}  // namespace netkit
