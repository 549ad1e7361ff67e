/*
 * Bounces particles off colliders after they have been moved for the frame.
 * UpdateParticleCollisions takes each particle to world space through ParticleSpace, casts a ray
 * over the path just travelled, and on a hit writes the new position and velocity back in the
 * emitter's space. It then sends the optional messages, takes energy, and either kills the
 * particle or widens the emitter's bounds to hold it.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

namespace
{
// Carries particles between the emitter's space and the world: identity for
// world-space emitters, else position and rotation without scale.
class ParticleSpace
{
public:
    ParticleSpace(const Transform* transform, bool worldSpace)
    {
        // The matrices are filled only when m_Local is set; otherwise the conversions return their
        // input and never read them.
        m_Local = !worldSpace && transform != nullptr;
        if (m_Local)
        {
            m_ToWorld = transform->GetLocalToWorldMatrixNoScale();
            m_ToLocal = transform->GetWorldToLocalMatrixNoScale();
        }
    }

    Vector3f PointToWorld(const Vector3f& p) const { return m_Local ? m_ToWorld.MultiplyPoint3(p) : p; }
    // Directions take the rotation but not the translation. With no scale involved, speeds are the
    // same in both spaces.
    Vector3f DirectionToWorld(const Vector3f& d) const { return m_Local ? m_ToWorld.MultiplyVector3(d) : d; }
    Vector3f PointToLocal(const Vector3f& p) const { return m_Local ? m_ToLocal.MultiplyPoint3(p) : p; }
    Vector3f DirectionToLocal(const Vector3f& d) const { return m_Local ? m_ToLocal.MultiplyVector3(d) : d; }

private:
    bool m_Local = false;
    Matrix4x4f m_ToWorld;
    Matrix4x4f m_ToLocal;
};

// To the sender's game object, naming the other one.
void SendCollision(Component& sender, GameObject& other)
{
    MessageData data = MessageData::FromPointer(&other, GameObject::kClassID);
    sender.SendMessage(kOnParticleCollision, data);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

template <class TransferFunction> void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // The bool before this leaves the stream off a four-byte boundary, so it is padded before the
    // next float. The order of the calls is the stored layout and must stay as it is.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

void WorldParticleCollider::UpdateParticleCollisions(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime)
{
    GameObject& gameObject = *GetGameObject();
    const ParticleSpace space(gameObject.QueryComponent<Transform>(), info.useWorldSpace);
    const int layerMask = static_cast<int>(m_CollidesWith.m_Bits);
    for (std::size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        const Vector3f velocity = space.DirectionToWorld(particle.velocity);
        const Vector3f path = deltaTime * velocity;
        const float length = Magnitude(path);
        RaycastHit hit;
        // The ray starts where the particle was before this frame's move and reaches half its size
        // past where it is now: at speed 10, a step of 0.02 and size 0.1 it is 0.25 long.
        // Particles that hardly move are skipped, which also avoids dividing by a zero length.
        if (length < 0.00001f ||
            !Raycast(Ray(space.PointToWorld(particle.position) - path, path / length), length + particle.size * 0.5f,
                     hit, layerMask))
        {
            ++i;
            continue;
        }
        const Vector3f damped = velocity * m_BounceFactor;
        // Damps first, then mirrors about the surface. Velocity (3, -4, 0) with factor 0.5 and
        // normal (0, 1, 0) becomes (1.5, -2, 0) and then (1.5, 2, 0).
        const Vector3f bounced = damped - 2.0f * Dot(hit.normal, damped) * hit.normal;
        // Slightly more than half the size, so that the particle rests just clear of the surface.
        particle.position = space.PointToLocal(hit.point + hit.normal * (particle.size * 0.51f));
        particle.velocity = space.DirectionToLocal(bounced);

        GameObject* other = hit.collider != nullptr ? hit.collider->GetGameObject() : nullptr;
        if (m_SendCollisionMessage && other != nullptr)
        {
            SendCollision(*this, *other);
            SendCollision(*hit.collider, gameObject);
        }

        particle.energy -= m_CollisionEnergyLoss;
        // The speed after damping is what counts, compared as squares to save a root. A minimum of
        // 0 kills none by speed.
        if (particle.energy <= 0.0f || SqrMagnitude(bounced) < m_MinKillVelocity * m_MinKillVelocity)
        {
            KillParticle(particles, i);
            // The index stays, because the slot is looked at again once the array has shrunk.
            continue;
        }
        // The collision moved the particle, so the emitter's box may no longer hold it. Both are
        // in the emitter's space.
        info.bounds.Encapsulate(particle.position);
        ++i;
    }
}
