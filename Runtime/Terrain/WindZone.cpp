/*
 * Turns the wind zones in one shared list into a single wind vector and turbulence for a box.
 * Zones link themselves in and out through their own list node, and the manager passes each linked
 * zone the same time and adds up the results. A zone's share is its strength times a pulse that
 * varies with time and place, and for a non-directional zone also times a distance falloff.
 */
#include "Runtime/Terrain/WindZone.h"

#include <cmath>
#include <numbers>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
const Transform* TransformOf(const Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponent(Transform::kClassID)) : nullptr;
}
} // namespace

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

WindZone::~WindZone() { m_Node.Unlink(); }

void WindZone::AddToManager() { WindManager::GetInstance().Add(m_Node); }

void WindZone::RemoveFromManager() { m_Node.Unlink(); }

Vector4f WindZone::ComputeWindForce(const AABB& box, float time) const
{
    const Vector3f& c = box.m_Center;
    // The box's x and z shift the phase, so boxes 10 units apart along x are one radian apart and
    // do not pulse in unison.
    const float angle = c.x * 0.1f + time * std::numbers::pi_v<float> * m_WindPulseFrequency + c.z * 0.1f;
    // The three cosines average to within about -1 to 1, so a magnitude of 0.5 keeps the pulse
    // between roughly 0.5 and 1.5.
    float pulse =
        (std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f * m_WindPulseMagnitude + 1.0f;

    const Transform* transform = TransformOf(*this);
    Vector3f direction;
    if (m_Mode != kWindZoneDirectional)
    {
        // A zone without reach would divide by zero.
        if (m_Radius == 0.0f || transform == nullptr)
            return Vector4f(0, 0, 0, 0);
        const Vector3f zone = transform->GetPosition();
        // Falloff is quadratic and measured to the box's nearest point: with radius 20 and
        // distance 10 it is 1 - 100/400 = 0.75.
        const float falloff = 1.0f - SqrDistancePointAABB(zone, box) / (m_Radius * m_Radius);
        if (falloff <= 0.0f)
            return Vector4f(0, 0, 0, 0);
        direction = Vector3f(c.x - zone.x, c.y + 0.5f * box.m_Extent.y - zone.y, c.z - zone.z);
        pulse *= falloff;
    }
    else
    {
        direction = transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
    }
    // A spherical zone exactly at the point it pushes has no direction.
    direction = NormalizeSafe(direction) * (m_WindMain * pulse);
    // Turbulence shares the pulse and falloff but not m_WindMain, so a zone with zero main wind
    // can still add turbulence.
    return Vector4f(direction.x, direction.y, direction.z, m_WindTurbulence * pulse);
}

WindManager& WindManager::GetInstance()
{
    static WindManager manager;
    return manager;
}

Vector4f WindManager::ComputeWindForce(const AABB& box) const
{
    const TimeManager* timeManager = GetTimeManager();
    // Without a time manager the pulse stands still but still varies by position.
    const float time = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    Vector4f total(0, 0, 0, 0);
    for (const IntrusiveListNode<WindZone>* node = m_Zones.front(); node != nullptr && node != m_Zones.end();
         node = node->GetNext())
    {
        const Vector4f force = node->GetData()->ComputeWindForce(box, time);
        total = Vector4f(total.x + force.x, total.y + force.y, total.z + force.z, total.w + force.w);
    }
    return total;
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)
