/*
 * Declares a filter component with a single serialized setting, the distortion level, on top of
 * what AudioFilter provides.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Overdrive of the signal by one level.
class AudioDistortionFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 170;
    static constexpr const char* kClassName = "AudioDistortionFilter";
    static constexpr bool kIsAbstract = false;

    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    // Does not clamp here; the 0 to 1 range is applied in CheckConsistency.
    void SetDistortionLevel(float value) { StoreAndPush(m_DistortionLevel, value); }

private:
    float m_DistortionLevel = 0.5f;
};

template <class TransferFunction> void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first; changing the order would change the layout of the
    // serialized data.
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
