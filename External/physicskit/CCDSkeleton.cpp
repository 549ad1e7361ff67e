/*
 * Gives the sphere radius for a skeleton as half the shortest side of its points' axis-aligned
 * bounds: sides of 2, 4 and 6 give 1.
 */
#include "External/physicskit/CCDSkeleton.h"

#include <algorithm>

#include "External/physicskit/CookedMesh.h"

namespace physicskit {

float CCDSkeleton::radius() const
{
    Vec3 min, max;
    computeBounds(m_Points, min, max);
    return 0.5f * std::min({max.x - min.x, max.y - min.y, max.z - min.z});
}

}  // namespace physicskit
