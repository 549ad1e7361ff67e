#pragma once

#include "External/physicskit/Joint.h"
#include "External/physicskit/Shape.h"

namespace physicskit {

// Tyre force over slip: rises on a smooth curve to the extremum, falls to the
// asymptote, then stays there; every value is scaled by the stiffness factor.
struct TireFunctionDesc {
    float extremumSlip = 1.0f, extremumValue = 0.02f;
    float asymptoteSlip = 2.0f, asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
    // 0 < extremum slip < asymptote slip, both values above 0, stiffness not negative.
    bool isValid() const;
    float forceAt(float slip) const;
};

enum WheelShapeFlag : std::uint32_t {
    WheelAxisContactNormal = 1u,
    WheelInputLateralSlipVelocity = 2u,       // lateral slip is a velocity, not a ratio
    WheelInputLongitudinalSlipVelocity = 4u,  // the same along the wheel
};

// A ray-cast wheel hanging down the shape's local -y from its origin: the
// suspension travel plus the radius reach the ground. It has no volume, so
// it neither collides as a solid nor carries mass.
struct WheelShapeDesc : ShapeDesc {
    WheelShapeDesc() : ShapeDesc(ShapeKindWheel) {}
    // Radius above 0, travel not negative, inverse mass above 0, spring and
    // damper not negative, brake torque not negative, valid tyre functions.
    bool isValid() const override;
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    SpringDesc suspension;  // targetValue: rest point as a fraction of the travel
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    std::uint32_t wheelFlags = 0;
    float motorTorque = 0, brakeTorque = 0;
    float steerAngle = 0;  // radians about the shape's y
};

struct WheelContactData {
    Vec3 contactPoint, contactNormal;
    Vec3 longitudalDirection, lateralDirection;
    float contactForce = 0;
    float longitudalSlip = 0, lateralSlip = 0;
    float contactPosition = 0;  // distance from the wheel's origin to the ground, less the radius
};

class WheelShape : public Shape {
public:
    WheelShape(Actor& actor, const WheelShapeDesc& desc);
    WheelShape* isWheel() override { return this; }

    void setRadius(float radius);
    float getRadius() const { return m_Desc.radius; }
    void setSuspensionTravel(float travel);
    float getSuspensionTravel() const { return m_Desc.suspensionTravel; }
    void setSuspension(const SpringDesc& spring);
    SpringDesc getSuspension() const { return m_Desc.suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& function);
    void setLateralTireForceFunction(const TireFunctionDesc& function);
    TireFunctionDesc getLongitudalTireForceFunction() const { return m_Desc.longitudalTireForceFunction; }
    TireFunctionDesc getLateralTireForceFunction() const { return m_Desc.lateralTireForceFunction; }
    void setInverseWheelMass(float inverseMass);
    float getInverseWheelMass() const { return m_Desc.inverseWheelMass; }
    void setWheelFlags(std::uint32_t flags) { m_Desc.wheelFlags = flags; }
    std::uint32_t getWheelFlags() const { return m_Desc.wheelFlags; }
    void setMotorTorque(float torque);
    float getMotorTorque() const { return m_Desc.motorTorque; }
    void setBrakeTorque(float torque);
    float getBrakeTorque() const { return m_Desc.brakeTorque; }
    void setSteerAngle(float angle);
    float getSteerAngle() const { return m_Desc.steerAngle; }
    // Radians per second about the axle.
    void setAxleSpeed(float speed) { m_AxleSpeed = speed; }
    float getAxleSpeed() const { return m_AxleSpeed; }
    // The touched shape of the last step, null without ground.
    Shape* getContact(WheelContactData& contact) const;
    void saveToDesc(WheelShapeDesc& desc) const;

    float volume() const override { return 0; }
    Vec3 localInertia(float) const override { return Vec3{}; }

    // Kit internal, run by the actor before each step: suspension and tyre forces.
    void beforeStep(float dt);

private:
    float suspensionForce(float compression, float rate, float inverseMass, float dt) const;

    WheelShapeDesc m_Desc;
    float m_AxleSpeed = 0;
    WheelContactData m_Contact;
    Shape* m_Ground = nullptr;
};

}  // namespace physicskit
