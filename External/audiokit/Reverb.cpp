/*
 * Stores and reports the settings of one 3D reverb and takes it out of the system on release. Each
 * call hands its handle and a lambda to withReverb, and the lambda works on the ReverbState that
 * access finds for it; no sound is processed here.
 */
#include "External/audiokit/Reverb.h"

#include "External/audiokit/Access.h"

#include <algorithm>
#include <cmath>

namespace audiokit {
namespace {

template <class Fn>
Result withReverb(Handle handle, Fn&& fn) {
    return access<ReverbState>(handle, Kind::Reverb, std::forward<Fn>(fn));
}

}  // namespace

Result Reverb::setActive(bool active) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        r.active = active;
        return Ok;
    });
}

Result Reverb::getActive(bool* active) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        put(active, r.active);
        return Ok;
    });
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        // The isfinite tests are needed because a NaN makes both comparisons false and would slip
        // through. Equal distances pass, even 0 and 0. The check runs before any write, so a
        // refused call changes nothing.
        if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f ||
            maxDistance < minDistance)
            return ErrInvalidParameter;
        // A null position keeps the earlier one, so the distances can be changed alone.
        if (position) r.position = *position;
        r.minDistance = minDistance;
        r.maxDistance = maxDistance;
        return Ok;
    });
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        put(position, r.position);
        put(minDistance, r.minDistance);
        put(maxDistance, r.maxDistance);
        return Ok;
    });
}

Result Reverb::setProperties(const ReverbProperties* properties) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        if (!properties) return ErrInvalidParameter;
        r.properties = *properties;
        return Ok;
    });
}

Result Reverb::getProperties(ReverbProperties* properties) {
    return withReverb(handle_, [&](ReverbState& r, SystemCore&) {
        put(properties, r.properties);
        return Ok;
    });
}

Result Reverb::release() {
    return withReverb(handle_, [](ReverbState& r, SystemCore& core) {
        // Matches by address. r.self is still read after this erase, so core.reverbs must not be
        // the last owner here.
        std::erase_if(core.reverbs, [&](const auto& x) { return x.get() == &r; });
        registry::remove(r.self);
        return Ok;
    });
}

}  // namespace audiokit
