#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Runs the scope in the runtime's own thread state. Engine threads stay in
// the runtime's blocking state, where an allocation that starts a collection
// aborts the thread; the runtime's public calls each switch the state and
// back, which costs more than the work of a small call. One region around a
// few allocations and stores pays the switch once. Take no engine lock inside:
// a collection waits for this thread while it is in the region.
class ManagedRuntimeRegion
{
public:
    ManagedRuntimeRegion() : m_Cookie(mono_threads_enter_gc_unsafe_region_unbalanced(&m_StackMarker)) {}
    ~ManagedRuntimeRegion() { mono_threads_exit_gc_unsafe_region_unbalanced(m_Cookie, &m_StackMarker); }
    ManagedRuntimeRegion(const ManagedRuntimeRegion&) = delete;
    ManagedRuntimeRegion& operator=(const ManagedRuntimeRegion&) = delete;

private:
    void* m_StackMarker = nullptr;
    void* m_Cookie;
};
