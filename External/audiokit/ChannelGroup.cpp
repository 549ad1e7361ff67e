/*
 * Edits one node of the mixing tree, named by its handle. Each method passes a lambda to
 * withGroup, which resolves the handle through access() and runs the lambda on the group and its
 * system. Volume calls touch only the group, while addGroup and addDSP unlink the child or unit
 * from its old place before linking it here. The wave and spectrum reads take their samples from
 * the group's tap.
 */
#include "External/audiokit/ChannelGroup.h"

#include "External/audiokit/Access.h"
#include "External/audiokit/DSP.h"
#include "External/audiokit/GroupTree.h"
#include "External/audiokit/WaveAnalysis.h"

#include <cmath>

namespace audiokit {
namespace {

template <class Fn>
Result withGroup(Handle handle, Fn&& fn) {
    return access<GroupState>(handle, Kind::Group, std::forward<Fn>(fn));
}

}  // namespace

Result ChannelGroup::setVolume(float volume) {
    return withGroup(handle_, [&](GroupState& g, SystemCore&) {
        // NaN and infinity are stored as 0, which silences the group. Finite values are kept as
        // given, negative ones and those above 1 included.
        g.volume = std::isfinite(volume) ? volume : 0.0f;
        return Ok;
    });
}

Result ChannelGroup::getVolume(float* volume) {
    return withGroup(handle_, [&](GroupState& g, SystemCore&) {
        put(volume, g.volume);
        return Ok;
    });
}

Result ChannelGroup::addGroup(ChannelGroup child) {
    return withGroup(handle_, [&](GroupState& g, SystemCore& core) {
        auto object = registry::find(child.handle(), Kind::Group);
        // Parent and child must share a system, because the lock held here and the lists edited
        // below belong to this one.
        if (!object || object->core != &core) return ErrInvalidHandle;
        auto childState = std::static_pointer_cast<GroupState>(object);
        // A group may not end up below itself, or walks up the parents would never finish. With A
        // above B, B.addGroup(A) meets A on the way up from B and is refused, and so is
        // A.addGroup(A).
        if (childState->isMaster || isWithin(g, *childState)) return ErrInvalidParameter;
        detachGroup(core, *childState);
        // The weak parent link needs a shared pointer, but `g` is a plain reference, so the
        // registry is asked for the one behind its handle.
        childState->parent = std::static_pointer_cast<GroupState>(registry::find(g.self, Kind::Group));
        g.children.push_back(childState);
        return Ok;
    });
}

Result ChannelGroup::getParentGroup(ChannelGroup* parent) {
    return withGroup(handle_, [&](GroupState& g, SystemCore&) {
        const auto p = g.parent.lock();
        put(parent, p ? ChannelGroup(p->self) : ChannelGroup());
        return Ok;
    });
}

Result ChannelGroup::addDSP(DSP dsp) {
    return withGroup(handle_, [&](GroupState& g, SystemCore& core) {
        auto object = registry::find(dsp.handle(), Kind::DSP);
        if (!object || object->core != &core) return ErrInvalidHandle;
        auto unit = std::static_pointer_cast<DspState>(object);
        // A unit sits in one chain at a time. Adding one that is already in this chain moves it to
        // the front.
        removeFromChain(*unit);
        unit->owner = std::static_pointer_cast<GroupState>(registry::find(g.self, Kind::Group));
        g.chain.insert(g.chain.begin(), unit);
        return Ok;
    });
}

Result ChannelGroup::getWaveData(float* out, int count, int channel) {
    return withGroup(handle_, [&](GroupState& g, SystemCore& core) {
        return readWaveData(g.tap, core.outputChannels, out, count, channel);
    });
}

Result ChannelGroup::getSpectrum(float* out, int count, int channel, int window) {
    return withGroup(handle_, [&](GroupState& g, SystemCore& core) {
        return readMagnitudeBins(g.tap, core.outputChannels, out, count, channel, window);
    });
}

Result ChannelGroup::release() {
    return withGroup(handle_, [&](GroupState& g, SystemCore& core) {
        if (g.isMaster) return ErrInvalidParameter;  // the system owns it
        releaseGroup(core, g);
        return Ok;
    });
}

}  // namespace audiokit
