#pragma once

#include <algorithm>

#include "External/audiokit/DSP.h"
#include "Runtime/GameCode/Behaviour.h"

// The common base of the built-in filter components: one kit DSP unit of a
// fixed type, created by whoever first needs it. A source or listener on the
// same game object places the unit in its chain; the filter only switches its
// bypass and pushes its settings to it.
class AudioFilter : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 181;
    static constexpr const char* kClassName = "AudioFilter";
    static constexpr bool kIsAbstract = true;

    AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType);
    ~AudioFilter() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // Enabled and active: the unit exists, holds the current settings and is heard.
    void AddToManager() override;
    // Disabled: the unit stays in its chain, bypassed.
    void RemoveFromManager() override;

    // Made with its bypass following the enabled flag.
    void CreateDSP();
    audiokit::DSP GetOrCreateDSP();
    void ReleaseDSP();
    audiokit::DSP GetDSP() const { return m_DSP; }
    int GetDSPType() const { return m_DSPType; }

protected:
    // Nothing without a unit; results are ignored, as a failed unit is null anyway.
    void SetDSPParameter(int index, float value);
    static void Clamp(float& value, float minimum, float maximum) { value = std::clamp(value, minimum, maximum); }
    // What the script setters do: store the value as given, then push.
    template <class T> void StoreAndPush(T& field, T value)
    {
        field = value;
        Update();
    }

private:
    int m_DSPType;
    audiokit::DSP m_DSP;
};

template <class TransferFunction> void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// The unit of a built-in filter (made on first need), or of a script's filter
// on a scripted component (made when create is set); null for any other.
audiokit::DSP GetComponentFilterDSP(Component& component, bool create = true);
