#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"

class Transform;

// Bounces particles off up to six planes, each a scene transform's position
// and up axis; the stored settings and their load-time checks.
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

    // 0 collides with the planes; no other type does anything.
    int type = 0;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
};
