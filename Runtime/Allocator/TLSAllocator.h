#pragma once

#include <pthread.h>

#include "Runtime/Allocator/BaseAllocator.h"

// The front of the temporary labels: forwards to the calling thread's own
// allocator of type T, found through a thread-local key. A thread without one
// has nothing: no memory, no figures.
template <class T>
class TLSAllocator final : public BaseAllocator
{
public:
    TLSAllocator(const char* name, T* constructingThreadsAllocator) : BaseAllocator(name)
    {
        m_KeyCreated = pthread_key_create(&m_Key, nullptr) == 0;
        SetCurrentAllocator(constructingThreadsAllocator);
    }
    // Leaves every thread's allocator alive: each thread cleans up its own.
    ~TLSAllocator() override
    {
        SetCurrentAllocator(nullptr);
        if (m_KeyCreated)
            pthread_key_delete(m_Key);
    }

    T* GetCurrentAllocator() const
    {
        return m_KeyCreated ? static_cast<T*>(pthread_getspecific(m_Key)) : nullptr;
    }
    // False when the thread cannot hold a value (no key).
    bool SetCurrentAllocator(T* allocator)
    {
        return m_KeyCreated && pthread_setspecific(m_Key, allocator) == 0;
    }

    void* Allocate(std::size_t size, std::size_t align) override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->Allocate(size, align) : nullptr;
    }
    void* Reallocate(void* p, std::size_t size, std::size_t align) override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->Reallocate(p, size, align) : nullptr;
    }
    void Deallocate(void* p) override
    {
        if (T* current = GetCurrentAllocator())
            current->Deallocate(p);
    }
    bool Contains(const void* p) override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr && current->Contains(p);
    }
    std::size_t GetUsedSize() const override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->GetUsedSize() : 0;
    }
    std::size_t GetTotalUsedSize() const override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->GetTotalUsedSize() : 0;
    }
    std::size_t GetReservedSize() const override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->GetReservedSize() : 0;
    }
    std::size_t GetPtrSize(const void* p) const override
    {
        T* current = GetCurrentAllocator();
        return current != nullptr ? current->GetPtrSize(p) : 0;
    }
    bool IsShared() const override { return false; }

private:
    pthread_key_t m_Key{};
    bool m_KeyCreated;
};
