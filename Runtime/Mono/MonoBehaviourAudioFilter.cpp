// The scripted component as an audio filter: it owns the AudioCustomFilter
// whose kit unit hands each block of samples to OnAudioFilterRead.
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Mono/ManagedSampleCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"

audiokit::DSP MonoBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    // The method and active checks guard only the making, so a filter that already exists keeps
    // being handed out while the behaviour is inactive.
    if (m_AudioFilter == nullptr && HasCachedMethod(kSlotOnAudioFilterRead) && IsActive())
        m_AudioFilter = std::make_unique<AudioCustomFilter>(*this);
    return m_AudioFilter != nullptr ? m_AudioFilter->GetOrCreateDSP() : audiokit::DSP();
}

audiokit::DSP MonoBehaviour::GetAudioCustomFilterDSP() const
{
    // Makes nothing: without a filter the caller gets a default-constructed DSP.
    return m_AudioFilter != nullptr ? m_AudioFilter->GetDSP() : audiokit::DSP();
}

void MonoBehaviour::ReleaseAudioCustomFilterDSP()
{
    // Only the unit goes. The filter object stays, so a later GetOrCreateAudioCustomFilterDSP asks
    // it again without repeating the checks.
    if (m_AudioFilter != nullptr)
        m_AudioFilter->ReleaseDSP();
}

bool MonoBehaviour::InvokeAudioFilterRead(MonoArray* samples, int channels)
{
    MonoMethod* onAudioFilterRead = GetCachedMethod(kSlotOnAudioFilterRead);
    MonoObject* instance = GetInstance();
    // A behaviour that has lost its instance reports false, and no script code runs.
    if (onAudioFilterRead == nullptr || instance == nullptr)
        return false;
    return InvokeWithManagedArray(onAudioFilterRead, instance, samples, channels, GetInstanceID());
}
