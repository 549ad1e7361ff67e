/*
 * Gives velocity queries a replaceable provider, with zero velocity as the fallback.
 */
#include "Runtime/GameCode/RigidbodyAccess.h"

namespace
{
class StandingBodies final : public RigidbodyAccess
{
public:
    Vector3f GetVelocity(const Component&) const override { return Vector3f(0.0f, 0.0f, 0.0f); }
};

StandingBodies gStandingBodies;
RigidbodyAccess* gRigidbodyAccess = &gStandingBodies;
} // namespace

void SetRigidbodyAccess(RigidbodyAccess* access)
{
    // Only the pointer is kept, so the provider must outlive its installation.
    gRigidbodyAccess = access != nullptr ? access : &gStandingBodies;
}

const RigidbodyAccess& GetRigidbodyAccess()
{
    return *gRigidbodyAccess;
}
