#pragma once
// How every handle call reaches its object: look the handle up, take the
// owning system's mixer lock, and check the handle again under it (the mixer
// may have ended the channel in between).

#include "External/audiokit/KitState.h"

namespace audiokit {

template <class State, class Fn>
Result access(Handle handle, Kind kind, Fn&& fn) {
    const std::shared_ptr<KitObject> object = registry::find(handle, kind);
    if (!object) return ErrInvalidHandle;
    std::lock_guard lock(object->core->mutex);
    if (!registry::alive(handle)) return ErrInvalidHandle;
    return fn(static_cast<State&>(*object), *object->core);
}

// Calls that touch only what is fixed when the object is made, or atomic
// fields, skip the mixer lock: a stream callback may make them while the
// main thread holds that lock waiting for the callback.
template <class State, class Fn>
Result peek(Handle handle, Kind kind, Fn&& fn) {
    const std::shared_ptr<KitObject> object = registry::find(handle, kind);
    if (!object) return ErrInvalidHandle;
    return fn(static_cast<State&>(*object));
}

// Stores `value` through `out` when the caller asked for it.
template <class T, class V>
void put(T* out, V value) {
    if (out) *out = static_cast<T>(value);
}

}  // namespace audiokit
