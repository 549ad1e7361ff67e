#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/ObservedKind.h"
#include "Runtime/Network/SteadyFloats.h"

class Component;

// The largest change of a synchronised vector (a position, a scale, a
// velocity) and of a rotation that a delta update still counts as none.
constexpr float kStateVectorDelta = 0.00001f;
constexpr float kStateRotationDelta = 0.0001f;

// The size of a transform's state: position, rotation and scale.
constexpr std::size_t kTransformStateSize = 10 * sizeof(float);
// The largest change of each of those ten floats that counts as none.
inline constexpr float kTransformStateDeltas[10] = {
    kStateVectorDelta,   kStateVectorDelta,   kStateVectorDelta, kStateRotationDelta, kStateRotationDelta,
    kStateRotationDelta, kStateRotationDelta, kStateVectorDelta, kStateVectorDelta,   kStateVectorDelta};

// Whether a delta update of the observed component against the state last
// sent would find nothing changed, so that no message need be built. False
// whenever that cannot be told cheaply. Inline: it is most of a steady
// view's send. This form takes a transform's state bytes from wherever they
// are kept: `lastSent` is null when the state last sent was not a
// transform's.
[[gnu::always_inline]] inline bool IsObservedTransformUnchanged(Component* observed, ObservedKind kind,
                                                             const std::uint8_t* lastSent)
{
    if (observed == nullptr || kind != ObservedKind::kTransform || lastSent == nullptr)
        return false;
    const auto& transform = static_cast<const Transform&>(*observed);
    // The packer's own test of each vector against the bytes it would be
    // compared with, so the answer is the packer's: a value that is not a
    // number, or one that stays infinite, always travels.
    return IsSteady(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale(), lastSent,
                    kStateVectorDelta, kStateRotationDelta);
}

// The same against the last-sent state itself.
inline bool IsObservedStateUnchanged(Component* observed, ObservedKind kind,
                                     const std::vector<std::uint8_t>& lastSent)
{
    return IsObservedTransformUnchanged(observed, kind,
                                        lastSent.size() == kTransformStateSize ? lastSent.data() : nullptr);
}
