#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Utilities/IntrusiveList.h"

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1
};

// A source of wind for trees: a directional zone blows everywhere along its
// forward axis, a spherical one outwards from its position, fading to nothing
// at its radius. Both pulse over time. It is in the wind manager's list
// exactly while it is enabled and its game object is active.
class WindZone final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 182;
    static constexpr const char* kClassName = "WindZone";
    static constexpr bool kIsAbstract = false;

    WindZone(MemLabelId label, ObjectCreationMode mode);
    ~WindZone() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void AddToManager() override;
    void RemoveFromManager() override;

    // (wind vector, turbulence) on box at time t seconds.
    Vector4f ComputeWindForce(const AABB& box, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

private:
    int m_Mode = kWindZoneDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
    IntrusiveListNode<WindZone> m_Node{this};
};

template <class TransferFunction> void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

// The enabled wind zones of the process, in the order they were enabled.
class WindManager
{
public:
    static WindManager& GetInstance();

    void Add(IntrusiveListNode<WindZone>& node) { m_Zones.PushBack(node); }
    // The sum of every zone's force on box, at the time since the level loaded.
    Vector4f ComputeWindForce(const AABB& box) const;

private:
    IntrusiveList<WindZone> m_Zones;
};
