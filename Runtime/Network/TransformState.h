#pragma once

#include <cstring>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/ObservedStateUnchanged.h"

// A transform's synchronised state: its local position, rotation and scale
// as one run of ten floats, each with the maximum delta that still counts as
// no change.
inline constexpr float kTransformStateDeltas[10] = {kStateVectorDelta,   kStateVectorDelta,   kStateVectorDelta,
                                                    kStateRotationDelta, kStateRotationDelta, kStateRotationDelta,
                                                    kStateRotationDelta, kStateVectorDelta,   kStateVectorDelta,
                                                    kStateVectorDelta};

// Copied whole, not float by float, which the compiler would gather through
// shuffles and the stack.
inline void GetTransformState(const Transform& transform, float (&state)[10])
{
    const Vector3f& position = transform.GetLocalPosition();
    const Quaternionf& rotation = transform.GetLocalRotation();
    const Vector3f& scale = transform.GetLocalScale();
    static_assert(sizeof position == 3 * sizeof(float) && sizeof rotation == 4 * sizeof(float));
    std::memcpy(state, &position, sizeof position);
    std::memcpy(state + 3, &rotation, sizeof rotation);
    std::memcpy(state + 7, &scale, sizeof scale);
}
