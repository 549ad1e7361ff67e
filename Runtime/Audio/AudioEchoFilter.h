#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"

// A repeating delay that decays by a ratio on each repeat.
class AudioEchoFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 168;
    static constexpr const char* kClassName = "AudioEchoFilter";
    static constexpr bool kIsAbstract = false;

    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    // Milliseconds; a script's value is truncated to whole milliseconds.
    float GetDelay() const { return static_cast<float>(m_Delay); }
    // Whole milliseconds, truncated; negatives and NaN give 0, values past
    // the integer's range its largest, never an undefined conversion.
    void SetDelay(float value) { StoreAndPush(m_Delay, WholeMilliseconds(value)); }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value) { StoreAndPush(m_DecayRatio, value); }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { StoreAndPush(m_DryMix, value); }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value) { StoreAndPush(m_WetMix, value); }

private:
    static std::uint32_t WholeMilliseconds(float value)
    {
        constexpr float kLargest = 4294967040.0f; // the largest float below 2^32
        if (!(value > 0.0f))
            return 0;
        return value >= kLargest ? static_cast<std::uint32_t>(kLargest) : static_cast<std::uint32_t>(value);
    }
    void SetDefaults();

    std::uint32_t m_Delay;
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;
};

template <class TransferFunction> void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // Stored wet before dry.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
