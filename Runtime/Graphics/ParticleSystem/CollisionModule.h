#pragma once

#include <cstddef>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"

class ParticleSystem;
class Transform;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Bounces particles off up to six planes, each a scene transform's position
// and up axis, and can slow, shorten the life of or kill those that hit.
class CollisionModule final : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;

    DECLARE_PARTICLE_MODULE(CollisionModule)
    CollisionModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                            "plane3", "plane4", "plane5"};
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
    }
    void CheckConsistency() override;
    bool IsProcedural() const override { return false; }

    // Main thread, once per frame: the planes of the transforms that still
    // exist, in the system's simulation space.
    void PreparePlanes(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state);
    // Particles of [from, to) that crossed a plane during the step of dt are
    // reflected back to its side; those it kills leave the system.
    void Update(ParticleSystem& system, std::size_t from, std::size_t to, float dt) const;
    int GetPlaneCount() const { return m_PlaneCount; }

    // 0 collides with the planes; no other type does anything.
    int type = 0;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;

private:
    // Normalized; rebuilt every frame.
    Plane m_Planes[kMaxPlanes];
    int m_PlaneCount = 0;
};
