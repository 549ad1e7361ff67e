/*
 * Simulates a wheel as a ray instead of a solid. Each step the actor calls beforeStep, which spins
 * the axle, looks for ground below, pushes the body up with the suspension and then applies tyre
 * impulses along and across the wheel. Setters check a value before storing it in the description,
 * where the next step picks it up. Axle speed carries over from step to step, while the contact
 * data and the touched shape are replaced by each step of positive length and read back through
 * getContact.
 */
#include "External/physicskit/WheelShape.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/Scene.h"

namespace physicskit {

namespace {

bool validSpring(const SpringDesc& spring)
{
    return isFinite(spring.spring) && isFinite(spring.damper) && isFinite(spring.targetValue) && spring.spring >= 0 &&
           spring.damper >= 0;
}

// The inverse mass the body shows to an impulse along direction at offset from its centre.
btScalar inverseMassAlong(const btRigidBody& body, const btVector3& offset, const btVector3& direction)
{
    // Adds the turning part to the plain inverse mass: an impulse off the centre also spins the
    // body, so the point gives way more easily. With the direction running through the centre the
    // arm is zero and only the inverse mass is left.
    const btVector3 arm = offset.cross(direction);
    return body.getInvMass() + (body.getInvInertiaTensorWorld() * arm).dot(arm);
}

btVector3 alongGround(const btVector3& direction, const btVector3& normal)
{
    // Takes out the part along the normal. If almost nothing remains, the direction was parallel
    // to the normal and is returned as it is, which avoids normalizing a zero vector.
    const btVector3 flat = direction - normal * direction.dot(normal);
    return flat.length2() > 1e-12f ? flat.normalized() : direction;
}

}  // namespace

bool TireFunctionDesc::isValid() const
{
    return isFinite(extremumSlip) && isFinite(extremumValue) && isFinite(asymptoteSlip) && isFinite(asymptoteValue) &&
           isFinite(stiffnessFactor) && extremumSlip > 0 && extremumSlip < asymptoteSlip && extremumValue > 0 &&
           asymptoteValue > 0 && stiffnessFactor >= 0;
}

// Works on the size of the slip, so the caller supplies the direction. Both curves are level at
// the extremum and meet there without a kink. With the default values, slip 0.5 gives 0.02 *
// 0.6875 * 1000000 = 13750, slip 1 gives 20000, slip 1.5 gives 15000, and 2 or more gives 10000.
float TireFunctionDesc::forceAt(float slip) const
{
    slip = std::abs(slip);
    float value = asymptoteValue;
    if (slip < extremumSlip) {
        const float t = slip / extremumSlip;
        value = extremumValue * (1.5f * t - 0.5f * t * t * t);
    } else if (slip < asymptoteSlip) {
        const float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
    }
    return value * stiffnessFactor;
}

bool WheelShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && isFinite(radius) && radius > 0 && isFinite(suspensionTravel) && suspensionTravel >= 0 &&
           isFinite(inverseWheelMass) && inverseWheelMass > 0 && validSpring(suspension) &&
           longitudalTireForceFunction.isValid() && lateralTireForceFunction.isValid() && isFinite(motorTorque) &&
           isFinite(brakeTorque) && brakeTorque >= 0 && isFinite(steerAngle);
}

WheelShape::WheelShape(Actor& actor, const WheelShapeDesc& desc)
    : Shape(actor, desc, std::make_unique<btEmptyShape>()), m_Desc(desc)
{
}

// As in the other checked setters, a refused value leaves the old one in force. The finiteness
// test is needed beside the range test because NaN compares false with everything.
void WheelShape::setRadius(float radius)
{
    if (!isFinite(radius) || radius <= 0)
        return refuse("WheelShape::setRadius: invalid radius");
    m_Desc.radius = radius;
}

void WheelShape::setSuspensionTravel(float travel)
{
    if (!isFinite(travel) || travel < 0)
        return refuse("WheelShape::setSuspensionTravel: invalid travel");
    m_Desc.suspensionTravel = travel;
}

void WheelShape::setSuspension(const SpringDesc& spring)
{
    if (!validSpring(spring))
        return refuse("WheelShape::setSuspension: invalid spring");
    m_Desc.suspension = spring;
}

void WheelShape::setLongitudalTireForceFunction(const TireFunctionDesc& function)
{
    if (!function.isValid())
        return refuse("WheelShape::setLongitudalTireForceFunction: invalid tyre function");
    m_Desc.longitudalTireForceFunction = function;
}

void WheelShape::setLateralTireForceFunction(const TireFunctionDesc& function)
{
    if (!function.isValid())
        return refuse("WheelShape::setLateralTireForceFunction: invalid tyre function");
    m_Desc.lateralTireForceFunction = function;
}

void WheelShape::setInverseWheelMass(float inverseMass)
{
    if (!isFinite(inverseMass) || inverseMass <= 0)
        return refuse("WheelShape::setInverseWheelMass: invalid inverse mass");
    m_Desc.inverseWheelMass = inverseMass;
}

void WheelShape::setMotorTorque(float torque)
{
    if (!isFinite(torque))
        return refuse("WheelShape::setMotorTorque: torque not finite");
    m_Desc.motorTorque = torque;
}

void WheelShape::setBrakeTorque(float torque)
{
    if (!isFinite(torque) || torque < 0)
        return refuse("WheelShape::setBrakeTorque: invalid brake torque");
    m_Desc.brakeTorque = torque;
}

void WheelShape::setSteerAngle(float angle)
{
    if (!isFinite(angle))
        return refuse("WheelShape::setSteerAngle: angle not finite");
    m_Desc.steerAngle = angle;
}

// Spring and damper taken implicitly over the step, so that stiff suspensions
// stay stable; inverseMass is the body's share per wheel. They only push.
float WheelShape::suspensionForce(float compression, float rate, float inverseMass, float dt) const
{
    // Solves for the force using the compression and rate at the end of the step, which the force
    // itself reduces; that feedback is the divisor. With spring 1000, damper 100, 0.1 past the
    // rest point, rate 0, inverse mass 0.01 and dt 0.01, the result is 100 / 1.011 = 98.9. A
    // positive rate means the suspension is being compressed.
    const float k = m_Desc.suspension.spring, c = m_Desc.suspension.damper;
    const float spring = k * (compression - m_Desc.suspension.targetValue * m_Desc.suspensionTravel);
    const float stiffness = (c * dt + k * dt * dt) * inverseMass;
    return std::max(0.0f, (spring + (c + k * dt) * rate) / (1.0f + stiffness));
}

Shape* WheelShape::getContact(WheelContactData& contact) const
{
    contact = m_Contact;
    return m_Ground;
}

void WheelShape::saveToDesc(WheelShapeDesc& desc) const
{
    // The kind already in desc survives the copy. Common fields are saved last, so the copy of
    // m_Desc cannot overwrite them.
    const ShapeKind kind = desc.kind;
    desc = m_Desc;
    desc.kind = kind;
    saveCommonToDesc(desc);
}

void WheelShape::beforeStep(float dt)
{
    // A step without length leaves the axle speed and the last contact untouched.
    if (dt <= 0)
        return;
    btRigidBody& body = getActor().body();
    const btTransform pose = toBt(getGlobalPose());
    const btVector3 origin = pose.getOrigin();
    const btVector3 up = pose.getBasis().getColumn(1);
    const btVector3 forward = pose.getBasis().getColumn(2).rotate(up, m_Desc.steerAngle);
    const float reach = m_Desc.radius + m_Desc.suspensionTravel;

    // The axle turns under the motor; the brake slows it, never past a stop.
    m_AxleSpeed += m_Desc.motorTorque * m_Desc.inverseWheelMass * dt;
    const float braking = m_Desc.brakeTorque * m_Desc.inverseWheelMass * dt;
    // With 2 rad/s of braking in this step, an axle at 1.5 stops dead and one at -5 goes to -3.
    m_AxleSpeed = std::abs(m_AxleSpeed) <= braking ? 0.0f : m_AxleSpeed - std::copysign(braking, m_AxleSpeed);

    RaycastHit hit;
    m_Ground = getActor().getScene().raycastGround(Ray{fromBt(origin), fromBt(-up)}, reach, getActor(), hit);
    // Cleared before the early return, so a wheel in the air reports default contact data; its
    // axle has still been driven and braked.
    m_Contact = WheelContactData();
    if (!m_Ground)
        return;

    const btVector3 point = toBt(hit.worldImpact);
    const btVector3 normal = toBt(hit.worldNormal);
    const btVector3 offset = point - body.getCenterOfMassPosition();
    const btVector3 velocity = body.getVelocityInLocalPoint(offset);
    // Every wheel of the body springs in the same step: together they move
    // the body as a whole, one alone turns it. The stiffer response of the
    // two keeps the suspension stable.
    const auto& shapes = getActor().getShapes();
    const float wheels = static_cast<float>(
        std::count_if(shapes.begin(), shapes.end(), [](const auto& shape) { return shape->isWheel() != nullptr; }));
    const float share = std::max(body.getInvMass() * wheels, inverseMassAlong(body, offset, up));
    // With radius 0.4, travel 0.3 and ground at 0.5, the reach is 0.7 and the compression 0.2.
    // Ground closer than the radius counts as full travel.
    const float compression = std::clamp(reach - hit.distance, 0.0f, m_Desc.suspensionTravel);
    const float load = suspensionForce(compression, -velocity.dot(up), share, dt);
    // A force takes effect when Bullet integrates the step, so the tyre code below still sees
    // velocities without it; the tyre impulses change the velocity at once.
    body.applyForce(up * load, offset);

    // Tyre impulses take out at most the slip of this step, within the tyre
    // functions, one after the other so that each sees what the last did.
    // They act level with the centre of mass, so that they do not pitch or
    // roll the body.
    const btVector3 tyreOffset = offset - up * offset.dot(up);
    const btVector3 longitudinal = alongGround(forward, normal);
    const btVector3 lateral = alongGround(up.cross(forward), normal);
    // An impulse at the rim changes the axle speed by impulse * inverseWheelMass * radius, and the
    // rim speed by that times the radius again.
    const float rimInverseMass = m_Desc.inverseWheelMass * m_Desc.radius * m_Desc.radius;
    const float rollSpeed = body.getVelocityInLocalPoint(tyreOffset).dot(longitudinal);
    const float longSlip = m_AxleSpeed * m_Desc.radius - rollSpeed;
    const float longLimit = m_Desc.longitudalTireForceFunction.forceAt(longSlip) * dt;
    // Unclamped, this impulse brings rim and road speed together exactly. With slip 2, body share
    // 0.001 and rim share 0.25 it is about 7.97: the rim loses 1.992 and the body gains 0.008.
    const float longImpulse =
        std::clamp(longSlip / (inverseMassAlong(body, tyreOffset, longitudinal) + rimInverseMass), -longLimit, longLimit);
    body.applyImpulse(longitudinal * longImpulse, tyreOffset);
    m_AxleSpeed -= longImpulse * m_Desc.inverseWheelMass * m_Desc.radius;
    const float latSlip = body.getVelocityInLocalPoint(tyreOffset).dot(lateral);
    const float latLimit = m_Desc.lateralTireForceFunction.forceAt(latSlip) * dt;
    body.applyImpulse(lateral * std::clamp(-latSlip / inverseMassAlong(body, tyreOffset, lateral), -latLimit, latLimit),
                      tyreOffset);

    // Slip ratios divide by the rolling speed from before the impulses, with a floor so that a
    // standing wheel does not divide by zero. At speed 10, a slip of 1 reads as 0.1 lengthwise and
    // as about 0.0997 radians sideways.
    const float speed = std::max(std::abs(rollSpeed), 1e-3f);
    m_Contact.contactPoint = fromBt(point);
    m_Contact.contactNormal = fromBt(normal);
    m_Contact.longitudalDirection = fromBt(longitudinal);
    m_Contact.lateralDirection = fromBt(lateral);
    m_Contact.contactForce = load;
    m_Contact.longitudalSlip = (m_Desc.wheelFlags & WheelInputLongitudinalSlipVelocity) ? longSlip : longSlip / speed;
    m_Contact.lateralSlip = (m_Desc.wheelFlags & WheelInputLateralSlipVelocity) ? latSlip : std::atan2(latSlip, speed);
    m_Contact.contactPosition = hit.distance - m_Desc.radius;
    // Bullet does not integrate a sleeping body, so a wheel on the ground keeps its body awake for
    // the forces to act.
    body.activate();
}

}  // namespace physicskit
