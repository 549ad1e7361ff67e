/*
 * Tests particles against a few planes and reflects those that changed sides during the step.
 * PreparePlanes must run first, since it turns the referenced transforms into the unit-normal
 * planes that Update reads. Update works back from each particle's present position to where it
 * started the step, so positions must already have been advanced by the same dt. A hit changes
 * position and velocity, may record a sub-emitter event, costs lifetime and can end in a kill.
 */
#include "Runtime/Graphics/ParticleSystem/CollisionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
// The type that collides with the planes; no other has any effect.
constexpr int kPlaneCollision = 0;
// Collision events emit like death events: a sub-emitter's bursts at time 0.
constexpr float kCollisionEventInterval = 0.0001f;
constexpr float kCollisionEventCycle = 1.0f;

// Both this and Bounce need a unit normal, and both give the same result for a normal and its
// opposite.
Vector3f ReflectAcross(const Vector3f& v, const Vector3f& normal) { return v - 2.0f * Dot(normal, v) * normal; }

// Keeps the share 1 - bounceLoss of v's part along the normal.
Vector3f Bounce(const Vector3f& v, const Vector3f& normal, float bounceLoss)
{
    return v - bounceLoss * Dot(normal, v) * normal;
}
} // namespace

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 2.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
}

void CollisionModule::PreparePlanes(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state)
{
    // Missing transforms are skipped and the rest packed together, so an index into m_Planes need
    // not match one into planes.
    m_PlaneCount = 0;
    Matrix4x4f worldToSystem = Matrix4x4f::identity;
    if (roState.moveWithTransform)
        InvertAffineMatrix4x4(state.emitterMatrix, worldToSystem);
    for (const PPtr<Transform>& reference : planes)
    {
        const Transform* transform = reference.Resolve();
        if (transform == nullptr)
            continue;
        Vector3f point;
        Quaternionf rotation;
        transform->GetPositionAndRotation(point, rotation);
        Plane& plane = m_Planes[m_PlaneCount++];
        plane.SetNormalAndPosition(worldToSystem.MultiplyVector3(RotateVector(rotation, Vector3f::yAxis)),
                                   worldToSystem.MultiplyPoint3(point));
        // The inverse emitter matrix can carry scale, which changes the normal's length; the
        // distances and reflections in Update rely on length 1.
        NormalizePlane(plane);
    }
}

void CollisionModule::Update(ParticleSystem& system, std::size_t from, std::size_t to, float dt) const
{
    if (type != kPlaneCollision)
        return;
    ParticleSystemParticles& particles = system.GetParticleBuffer();
    ParticleSystemState& state = system.GetState();
    const float keep = 1.0f - dampen;
    const float bounceLoss = 1.0f - bounce;
    // Planes are handled one after another, so a later plane sees the positions and velocities
    // that an earlier one has changed.
    for (int p = 0; p < m_PlaneCount; ++p)
    {
        const Plane& plane = m_Planes[p];
        for (std::size_t i = from; i < to; ++i)
        {
            const Vector3f x = particles.position[i];
            const Vector3f animated = particles.animatedVelocity[i];
            const Vector3f t = particles.velocity[i] + animated;
            const Vector3f previous = x - dt * t;
            const float distanceNow = Dot(plane.normal, x) + plane.distance;
            const float distanceBefore = Dot(plane.normal, previous) + plane.distance;
            // A particle that starts on the plane and moves to its back crosses it.
            if ((distanceNow < 0.0f) == (distanceBefore < 0.0f))
                continue;

            // The signs differ, so one distance is below zero and the sum can't be 0. With 3
            // before and -1 now, w is 1/4 and hit is a quarter of previous plus three quarters of
            // x, which lies on the plane.
            const float w = std::fabs(distanceNow) / (std::fabs(distanceNow) + std::fabs(distanceBefore));
            const Vector3f hit = w * previous + (1.0f - w) * x;
            const Vector3f normal = distanceNow < 0.0f ? -plane.normal : plane.normal;
            // Only the path beyond the plane is reflected. With dampen and bounce both 0.5 and an
            // upward normal, a velocity of (2, -4, 0) reflects to (2, 4, 0), is damped to (1, 2,
            // 0) and bounces as (1, 1, 0).
            const Vector3f overshoot = keep * ReflectAcross(x - hit, normal);
            const Vector3f velocity = keep * ReflectAcross(t, normal);
            particles.position[i] = hit + Bounce(overshoot, normal, bounceLoss);
            // The bounce applies to the total velocity, so the animated part is taken out again
            // before storing.
            particles.velocity[i] = Bounce(velocity, normal, bounceLoss) - animated;

            // Recorded before a possible kill, while slot i still holds this particle. Once the
            // event buffer is full, hits still bounce but record nothing.
            if (state.hasSubEmitter[kSubEmitterCollision] && state.eventCount < state.eventCapacity)
            {
                EmissionAccumulator fresh;
                SubModule::RecordSubEmitterEvent(system.GetReadOnlyState(), state, particles, kSubEmitterCollision,
                                                 i, 0.0f, kCollisionEventInterval, kCollisionEventCycle, fresh);
            }
            // The loss is a share of the start lifetime, not of what remains: 0.25 of a start
            // lifetime of 4 takes 1 off at each hit.
            particles.lifetime[i] -= energyLossOnCollision * particles.startLifetime[i];
            const Vector3f after = particles.velocity[i] + animated;
            if (particles.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed * minKillSpeed)
            {
                // The particle moved into slot i is not tested against this plane in this step.
                system.KillParticle(i);
                // The lowered end also holds for the remaining planes, so they don't read slots
                // past the live particles.
                to = std::min(to, particles.GetParticleCount());
            }
        }
    }
}
