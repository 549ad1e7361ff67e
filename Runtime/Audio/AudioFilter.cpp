/*
 * Creates, bypasses and releases the single kit unit behind a filter component. Creation is lazy:
 * enabling the filter and asking for its unit both end in CreateDSP, which does nothing once a
 * unit exists and may be tried again after a failure. Settings pushed while the handle is null are
 * dropped, which is why AddToManager pushes them again right after creating the unit.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType)
    : Behaviour(label, mode), m_DSPType(dspType)
{
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    Update();
}

void AudioFilter::AddToManager()
{
    CreateDSP();
    Update();
    if (m_DSP)
        m_DSP.setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP)
        m_DSP.setBypass(true);
}

void AudioFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManager();
    if (m_DSP || manager == nullptr || !manager->GetSystem())
        return;
    // Created into a local handle, so a failed call leaves m_DSP null.
    audiokit::DSP dsp;
    if (manager->GetSystem().createDSPByType(m_DSPType, &dsp) != audiokit::Ok)
        return;
    m_DSP = dsp;
    m_DSP.setBypass(!GetEnabled());
}

audiokit::DSP AudioFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP)
        m_DSP.release();
    // Cleared so that a second release does nothing and CreateDSP can make a new unit.
    m_DSP = audiokit::DSP();
}

void AudioFilter::SetDSPParameter(int index, float value)
{
    if (m_DSP)
        m_DSP.setParameter(index, value);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

audiokit::DSP GetComponentFilterDSP(Component& component, bool create)
{
    if (component.IsDerivedFromClassID(AudioFilter::kClassID))
        return static_cast<AudioFilter&>(component).GetOrCreateDSP();
    if (!component.IsDerivedFromClassID(kMonoBehaviourClassID))
        return {};
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    return create ? runtime.GetOrCreateAudioCustomFilterDSP(component) : runtime.GetAudioCustomFilterDSP(component);
}
