/*
 * Keeps a wheel shape of the kit in step with the component's stored settings. Create builds the
 * shape from the fields once a Rigidbody is found; after that the setters of stored settings write
 * both the field and the live shape, while TransformChanged and ScaleChanged follow the Transform.
 * FinishLoad sends the fields again to a shape that already exists. Torques, steering, axle speed
 * and ground contact go directly to or come from the shape, and a null from GetWheel means there
 * is none to talk to.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "External/physicskit/Actor.h"
#include "External/physicskit/WheelShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PrimitiveColliderSizes.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Material 2 of the dynamics scene has its friction off: the tyre model does the gripping.
constexpr std::uint16_t kWheelMaterialIndex = 2;
constexpr std::uint32_t kWheelFlags =
    physicskit::WheelInputLateralSlipVelocity | physicskit::WheelInputLongitudinalSlipVelocity;
constexpr float kWheelWakeCounter = 0.4f;
constexpr float kMinimumWheelMass = 1e-5f;
constexpr float kRadiansPerTurn = 6.2831855f;
// These values differ from the defaults in WheelFrictionCurve, so a component that was only
// constructed holds other curves than one that went through Reset or ContextReset.
const WheelFrictionCurve kResetFriction{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

physicskit::TireFunctionDesc KitTireFunction(const WheelFrictionCurve& curve)
{
    // The values are matched by position, so their order has to follow the kit's descriptor.
    return {curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue, curve.stiffness};
}

physicskit::SpringDesc KitSuspension(const JointSpring& spring)
{
    return {spring.spring, spring.damper, spring.targetPosition};
}

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = m_SidewaysFriction = kResetFriction;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

// Works through the setters, so a live shape takes the new values at once. The suspension spring
// and the mass are left as they are.
void WheelCollider::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    SetCenter(bounds.m_Center);
    // Half the height of the bounds becomes the radius and a tenth of that the suspension travel:
    // an extent of 0.5 gives 0.5 and 0.05.
    SetRadius(bounds.m_Extent.y);
    SetSuspensionDistance(bounds.m_Extent.y * 0.1f);
    SetForwardFriction(kResetFriction);
    SetSidewaysFriction(kResetFriction);
}

void WheelCollider::FinishLoad(int awakeMode)
{
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        // The scale bit is what makes TransformChanged resend the radius and the suspension
        // travel. The calls below send the settings it does not cover.
        TransformChanged(Transform::ChangedPosition | Transform::ChangedRotation | Transform::ChangedScale);
        wheel->setSuspension(KitSuspension(m_SuspensionSpring));
        wheel->setLongitudalTireForceFunction(KitTireFunction(m_ForwardFriction));
        wheel->setLateralTireForceFunction(KitTireFunction(m_SidewaysFriction));
        wheel->setInverseWheelMass(1.0f / m_Mass);
    }
    Super::FinishLoad(awakeMode);
    // The collider level puts the (unstored, so default) material back on the
    // shape; a wheel keeps the frictionless wheel material.
    if (GetShape() != nullptr)
        GetShape()->setMaterial(kWheelMaterialIndex);
}

physicskit::WheelShape* WheelCollider::GetWheel() const
{
    // Null covers both a missing shape and one that is not a wheel, so callers need a single test.
    return GetShape() != nullptr ? GetShape()->isWheel() : nullptr;
}

void WheelCollider::WakeBody() const
{
    // A sleeping body is not simulated, so without this a new setting would show no effect until
    // something else woke the body.
    if (GetShape() != nullptr)
        GetShape()->getActor().wakeUp(kWheelWakeCounter);
}

float WheelCollider::GetScaledRadius() const
{
    // The absolute value lets a mirrored object keep a usable wheel: a Y scale of -2 with a radius
    // of 0.5 gives 1. A scale of 0 ends at the minimum size.
    return std::max(std::abs(GetTransform().GetLossyScale().y * m_Radius), kMinimumPrimitiveSize);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    return std::max(std::abs(GetTransform().GetLossyScale().y * m_SuspensionDistance), kMinimumPrimitiveSize);
}

void WheelCollider::Create(Rigidbody* ignoreBody)
{
    Cleanup();
    physicskit::WheelShapeDesc desc;
    desc.radius = GetScaledRadius();
    desc.suspensionTravel = GetScaledSuspensionDistance();
    desc.suspension = KitSuspension(m_SuspensionSpring);
    desc.longitudalTireForceFunction = KitTireFunction(m_ForwardFriction);
    desc.lateralTireForceFunction = KitTireFunction(m_SidewaysFriction);
    // A stored mass of 0 is raised to 1e-5 before the division, which gives an inverse of about
    // 100000 instead of infinity.
    desc.inverseWheelMass = 1.0f / std::max(m_Mass, kMinimumWheelMass);
    desc.wheelFlags = kWheelFlags;
    desc.materialIndex = kWheelMaterialIndex;
    ForceSolid();
    // Without a body FinalizeCreate is not reached, so the descriptor is dropped and only the
    // logged error remains.
    if (FindAttachedRigidbody(ignoreBody) == nullptr)
    {
        LogConsoleMessage("WheelCollider requires an attached Rigidbody to function.", 0, __FILE__, __LINE__, kLogError,
                          GetInstanceID());
        return;
    }
    FinalizeCreate(desc, false, ignoreBody);
}

void WheelCollider::ScaleChanged()
{
    // Both sizes depend on the Y scale, so both are sent again.
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setRadius(GetScaledRadius());
        wheel->setSuspensionTravel(GetScaledSuspensionDistance());
    }
    WakeBody();
}

void WheelCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    const Transform& transform = GetTransform();
    outPosition = transform.TransformPoint(m_Center);
    outRotation = transform.GetRotation();
}

void WheelCollider::TransformChanged(int changeMask)
{
    if (GetShape() == nullptr)
        return;
    Matrix4x4f pose;
    // With no attached body, or when no relative pose can be had, the shape keeps its old local
    // pose; the resize and the wake below still happen.
    if (Rigidbody* body = GetAttachedRigidbody(); body != nullptr && GetRelativePose(body->GetTransform(), pose))
        GetShape()->setLocalPose(ToKitPose(pose));
    // The scale bit is the only part of the mask that is read. The pose above is worked out again
    // on every call.
    if ((changeMask & Transform::ChangedScale) != 0)
        ScaleChanged();
    WakeBody();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    // Setting the same center again returns here, so it does not wake the body.
    if (center == m_Center)
        return;
    m_Center = center;
    // The center affects the pose but not the sizes, so the scale bit is left out.
    TransformChanged(Transform::ChangedPosition | Transform::ChangedRotation);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    // The field has to be set before the shape is updated, because GetScaledRadius reads it. What
    // the kit gets is the scaled radius, not the argument.
    m_Radius = radius;
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setRadius(GetScaledRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setSuspensionTravel(GetScaledSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    // There is no test for an unchanged value as in SetRadius, so setting the same spring again
    // still wakes the body.
    m_SuspensionSpring = spring;
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setSuspension(KitSuspension(spring));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    // The raised value is what gets stored: after SetMass(0), GetMass returns 1e-5.
    m_Mass = std::max(mass, kMinimumWheelMass);
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setInverseWheelMass(1.0f / m_Mass);
        WakeBody();
    }
}

// The field and the flag must belong together: m_SidewaysFriction goes with true and
// m_ForwardFriction with false, or the stored curve and the one on the shape would part ways.
// Without a shape the curve is just stored, for Create to use later.
void WheelCollider::SetFriction(WheelFrictionCurve& field, const WheelFrictionCurve& curve, bool lateral)
{
    field = curve;
    physicskit::WheelShape* wheel = GetWheel();
    if (wheel == nullptr)
        return;
    if (lateral)
        wheel->setLateralTireForceFunction(KitTireFunction(curve));
    else
        wheel->setLongitudalTireForceFunction(KitTireFunction(curve));
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    SetFriction(m_ForwardFriction, curve, false);
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    SetFriction(m_SidewaysFriction, curve, true);
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setMotorTorque(torque);
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const physicskit::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? wheel->getMotorTorque() : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        wheel->setBrakeTorque(torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const physicskit::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? wheel->getBrakeTorque() : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (physicskit::WheelShape* wheel = GetWheel())
    {
        // The shape holds radians: 90 degrees goes in as about 1.5708, and GetSteerAngle converts
        // it back.
        wheel->setSteerAngle(JointRadians(degrees));
        WakeBody();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const physicskit::WheelShape* wheel = GetWheel();
    return wheel != nullptr ? JointDegrees(wheel->getSteerAngle()) : 0.0f;
}

float WheelCollider::GetRpm() const
{
    const physicskit::WheelShape* wheel = GetWheel();
    // The axle speed counts as radians per second: 12.566 divided by 6.2831855 is 2 turns per
    // second, times 60 is 120 turns per minute.
    return wheel != nullptr ? wheel->getAxleSpeed() / kRadiansPerTurn * 60.0f : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    physicskit::WheelContactData contact;
    const physicskit::WheelShape* wheel = GetWheel();
    // The contact data is required by the call but not used; the returned shape alone tells
    // whether there is ground.
    return wheel != nullptr && wheel->getContact(contact) != nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& outHit) const
{
    const physicskit::WheelShape* wheel = GetWheel();
    physicskit::WheelContactData contact;
    physicskit::Shape* ground = wheel != nullptr ? wheel->getContact(contact) : nullptr;
    // On false outHit is left untouched, so a caller must not read it as a fresh result.
    if (ground == nullptr)
        return false;
    outHit.point = FromKitVector(contact.contactPoint);
    outHit.normal = FromKitVector(contact.contactNormal);
    outHit.forwardDir = FromKitVector(contact.longitudalDirection);
    outHit.sidewaysDir = FromKitVector(contact.lateralDirection);
    outHit.force = contact.contactForce;
    outHit.forwardSlip = contact.longitudalSlip;
    outHit.sidewaysSlip = contact.lateralSlip;
    // The cast is unchecked and relies on userData of the ground shape having been set from a
    // Collider pointer.
    outHit.collider = static_cast<Collider*>(ground->userData);
    return true;
}
