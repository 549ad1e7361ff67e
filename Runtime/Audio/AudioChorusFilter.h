/*
 * Declares the chorus filter component and the template that serializes its settings. Values come
 * in through the setters, which push at once, or through Transfer, which only fills the fields.
 * Both paths leave range checking to CheckConsistency and use the same fields that Update sends to
 * the unit.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Three modulated delay taps mixed with the dry signal.
class AudioChorusFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 166;
    static constexpr const char* kClassName = "AudioChorusFilter";
    static constexpr bool kIsAbstract = false;

    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void CheckConsistency() override;
    void Reset() override;
    // Pushes every setting to the unit.
    void Update() override;

    // Script setters store the value as given and push.
    float GetDryMix() const { return m_DryMix; }
    // No clamping here: 1.5 is stored as 1.5 until CheckConsistency reduces it to 1.
    void SetDryMix(float value) { StoreAndPush(m_DryMix, value); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { StoreAndPush(m_WetMix1, value); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { StoreAndPush(m_WetMix2, value); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { StoreAndPush(m_WetMix3, value); }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { StoreAndPush(m_Delay, value); }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { StoreAndPush(m_Rate, value); }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { StoreAndPush(m_Depth, value); }
    float GetFeedback() const { return m_FeedBack; }
    void SetFeedback(float value) { StoreAndPush(m_FeedBack, value); }

private:
    // The fields have no initializers, so the constructor relies on this to give each one a value.
    void SetDefaults();

    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;
    float m_Rate;
    float m_Depth;
    float m_FeedBack;
};

template <class TransferFunction> void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    // The base class's data goes first. A new setting needs a line here as well as in SetDefaults,
    // CheckConsistency and Update; left out here, it would not be saved.
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
    // Spelled with a capital B, unlike the accessors.
    transfer.Transfer(m_FeedBack, "m_FeedBack");
}
