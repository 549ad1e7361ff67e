#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/ObservedKind.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/SteadyFloats.h"

class Component;

// The largest change of a position (and of any other vector) and of a
// rotation that a delta update still counts as none.
constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;

// How the observed component of a network view went through the packer.
enum class ObservedState { kSerialized, kUnsupported, kMissing };

ObservedKind ObservedKindOf(Component& observed);

// Writes or reads (by the packer's mode) the component's state: transforms
// their local position, rotation and scale; rigid bodies their position,
// rotation, velocity and angular velocity; animations each state's enabled
// flag, weight and time; scripts whatever their "OnSerializeNetworkView"
// does with the stream, told `info`. A read is applied only when it all
// read. The script may destroy anything, the view included. `kind` is the
// component's own.
ObservedState SerializeObservedState(Component* observed, ObservedKind kind, StatePacker& packer,
                                     const RPCMessageInfo& info);

// Whether a delta update of the observed component against the state last
// sent would find nothing changed, so that no message need be built. False
// whenever that cannot be told cheaply. Inline: a steady view's whole send
// is this test.
inline bool IsObservedStateUnchanged(Component* observed, ObservedKind kind,
                                     const std::vector<std::uint8_t>& lastSent)
{
    if (observed == nullptr || kind != ObservedKind::kTransform || lastSent.size() != 10 * sizeof(float))
        return false;
    const auto& transform = static_cast<const Transform&>(*observed);
    // The packer's own test of each vector against the bytes it would be
    // compared with, so the answer is the packer's: a value that is not a
    // number, or one that stays infinite, always travels.
    return IsSteady(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale(),
                    lastSent.data(), kPositionDelta, kRotationDelta);
}
