#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "External/physicskit/UserAllocator.h"

namespace physicskit {

// Standard-container allocator over the caller's UserAllocator, so the
// kit's own buffers (cooked mesh data) come from the caller's heap. Without
// a UserAllocator it uses the process heap.
template <class T>
class KitAllocator {
public:
    using value_type = T;

    explicit KitAllocator(UserAllocator* user = nullptr) : m_User(user) {}
    template <class U>
    KitAllocator(const KitAllocator<U>& other) : m_User(other.user())
    {
    }

    T* allocate(std::size_t n)
    {
        void* memory = m_User ? m_User->malloc(n * sizeof(T)) : ::operator new(n * sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t)
    {
        if (m_User)
            m_User->free(memory);
        else
            ::operator delete(memory);
    }
    UserAllocator* user() const { return m_User; }
    friend bool operator==(const KitAllocator& a, const KitAllocator& b) { return a.m_User == b.m_User; }

private:
    UserAllocator* m_User;
};

template <class T>
using KitVector = std::vector<T, KitAllocator<T>>;

}  // namespace physicskit
