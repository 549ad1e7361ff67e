#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Utilities/XorShiftRandom.h"

// Ages, colours, pushes and grows the particles of the legacy emitter on the
// same game object, and can destroy the object once they are gone. The
// emitter's update drives it.
class ParticleAnimator : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 12;
    static constexpr const char* kClassName = "ParticleAnimator";
    static constexpr bool kIsAbstract = false;
    static constexpr int kColorSteps = 5;

    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static XorShiftRandom& GetRandom();

    void UpdateAnimator(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime);
    bool ShouldAutoDestruct(const EmitterParticleInfo& info) const;

    // The ramp from birth to death as floats; writing converts to bytes.
    void GetColorAnimation(ColorRGBAf* colors) const;
    void SetColorAnimation(const ColorRGBAf* colors);
    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    // Turning it on keeps whether particles were already seen.
    void SetAutodestruct(bool on);

    bool doesAnimateColor = true;
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    float sizeGrow = 0.0f;
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    float damping = 1.0f;
    bool stopSimulation = false;

private:
    enum AutodestructState
    {
        kAutodestructOff,
        kAutodestructArmed,
        kAutodestructSawParticles
    };

    void AnimateParticles(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime);
    Vector3f GetRotationAxis(bool worldSpace) const;

    ColorRGBA32 m_ColorAnimation[kColorSteps];
    AutodestructState m_Autodestruct = kAutodestructOff;
};
