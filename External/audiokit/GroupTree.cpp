/*
 * Relinks groups, units and channels while keeping both directions of a link in step: shared
 * pointers in the lists going down, weak pointers going up. releaseGroup() first detaches the
 * group, then hands its children and channels to the master.
 */
#include "External/audiokit/GroupTree.h"

#include <algorithm>

namespace audiokit {

bool isWithin(const GroupState& group, const GroupState& ancestor) {
    for (const GroupState* g = &group; g;) {
        if (g == &ancestor) return true;
        const auto parent = g->parent.lock();
        g = parent.get();
    }
    return false;
}

void detachGroup(SystemCore& core, GroupState& group) {
    auto same = [&](const std::shared_ptr<GroupState>& g) { return g.get() == &group; };
    if (const auto parent = group.parent.lock()) std::erase_if(parent->children, same);
    // A group without a parent is listed here instead, and erasing from a list that lacks it
    // changes nothing.
    std::erase_if(core.topGroups, same);
    group.parent.reset();
}

void removeFromChain(DspState& dsp) {
    if (const auto owner = dsp.owner.lock())
        std::erase_if(owner->chain, [&](const auto& unit) { return unit.get() == &dsp; });
    dsp.owner.reset();
}

void releaseGroup(SystemCore& core, GroupState& group) {
    // Detaching drops a shared pointer to the group, and this one keeps it alive until its handle
    // is read on the last line.
    const auto keepAlive = std::static_pointer_cast<GroupState>(registry::find(group.self, Kind::Group));
    detachGroup(core, group);
    for (auto& child : group.children) {
        // The links are set directly because detachGroup() would erase from the list being walked.
        child->parent = core.master;
        core.master->children.push_back(child);
    }
    group.children.clear();
    // The units themselves live on in the system's list, free to join another chain.
    for (auto& unit : group.chain) unit->owner.reset();
    group.chain.clear();
    for (auto& channel : core.channels)
        if (channel->group.get() == &group) channel->group = core.master;
    registry::remove(group.self);
}

}  // namespace audiokit
