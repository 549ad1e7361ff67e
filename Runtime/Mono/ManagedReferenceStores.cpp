#include "Runtime/Mono/ManagedReferenceStores.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace
{
// The highest address of the calling thread's stack, found once per thread;
// 1 where the system cannot tell, so that no slot counts as the stack's.
std::uintptr_t ThisThreadsStackTop()
{
    thread_local std::uintptr_t top = 0;
    if (top != 0)
        return top;
    top = 1;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return top;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0)
        top = reinterpret_cast<std::uintptr_t>(low) + size;
    pthread_attr_destroy(&attributes);
    return top;
}

// Between this function's frame and the stack's top lie only the frames of its
// callers, the managed caller's among them; stacks grow down on every target.
bool IsInCallersFrame(const void* slot)
{
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    return address > reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) && address < ThisThreadsStackTop();
}
} // namespace

void StoreManagedReference(void* slot, MonoObject* value)
{
    if (value == nullptr || IsInCallersFrame(slot))
        *static_cast<MonoObject**>(slot) = value;
    else
        mono_gc_wbarrier_generic_store(slot, value);
}
