/*
 * Controls one DSP unit through its handle. Each method runs a lambda on the unit's state inside
 * access(), under the lock the mixer holds for a block, so changes land between blocks. Parameter
 * calls go to the unit's effect, and user data is kept in its description. remove() only unlinks
 * the unit, while release() also ends the channels playing it and drops it from the system and the
 * registry.
 */
#include "External/audiokit/DSP.h"

#include "External/audiokit/Access.h"
#include "External/audiokit/GroupTree.h"
#include "External/audiokit/Mixer.h"

#include <algorithm>

namespace audiokit {
namespace {

template <class Fn>
Result withDsp(Handle handle, Fn&& fn) {
    return access<DspState>(handle, Kind::DSP, std::forward<Fn>(fn));
}

}  // namespace

Result DSP::remove() {
    return withDsp(handle_, [](DspState& d, SystemCore&) {
        // The unit stays in the system's list and in the registry, so it can be added to a chain
        // again.
        removeFromChain(d);
        return Ok;
    });
}

Result DSP::setBypass(bool bypass) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        d.bypass = bypass;
        return Ok;
    });
}

Result DSP::getBypass(bool* bypass) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        put(bypass, d.bypass);
        return Ok;
    });
}

Result DSP::setParameter(int index, float value) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        // A unit without a built-in effect has no parameters, so it gives the same error as an
        // index out of range.
        return d.effect && d.effect->setParameter(index, value) ? Ok : ErrInvalidParameter;
    });
}

Result DSP::getParameter(int index, float* value) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        return d.effect && d.effect->parameter(index, value) ? Ok : ErrInvalidParameter;
    });
}

Result DSP::getType(int* type) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        put(type, d.type);
        return Ok;
    });
}

Result DSP::setUserData(void* data) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        d.description.userData = data;
        return Ok;
    });
}

Result DSP::getUserData(void** data) {
    return withDsp(handle_, [&](DspState& d, SystemCore&) {
        put(data, d.description.userData);
        return Ok;
    });
}

Result DSP::release() {
    // The mixer runs callbacks under the lock that access() takes, so once
    // we hold it no callback of this unit is running, and after removal none starts.
    return withDsp(handle_, [](DspState& d, SystemCore& core) {
        removeFromChain(d);
        // The loop runs over a copy, so it stays valid even if ending a channel changes
        // core.channels, and the copied pointers keep each channel alive during its call.
        const auto channels = core.channels;
        for (const auto& channel : channels)
            if (channel->source.get() == &d) endChannel(core, *channel);
        std::erase_if(core.dsps, [&](const auto& unit) { return unit.get() == &d; });
        registry::remove(d.self);
        return Ok;
    });
}

}  // namespace audiokit
