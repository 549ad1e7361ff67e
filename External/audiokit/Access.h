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

// Stores `value` through `out` when the caller asked for it.
template <class T, class V>
void put(T* out, V value) {
    if (out) *out = static_cast<T>(value);
}

}  // namespace audiokit
