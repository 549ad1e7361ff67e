/*
 * Runs a script's audio filter as a kit unit. The unit carries a pointer to this object as its
 * user data, so it is released before the object goes away. For each block, ReadCallback copies
 * the input into a shared script array, lets the script change it in place and copies the result
 * to the output.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Utilities/LogAssert.h"

AudioCustomFilter::AudioCustomFilter(Component& behaviour) : m_Behaviour(behaviour)
{
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

void AudioCustomFilter::CreateDSP()
{
    // Recorded before the early return, so an existing unit also gets the current domain for its
    // next callback.
    m_Domain = GetManagedRuntimeAccess().GetCurrentDomain();
    AudioManager* manager = GetAudioManager();
    if (m_DSP || manager == nullptr || !manager->GetSystem())
        return;
    audiokit::DSPDescription description;
    description.userData = this;
    description.read = &AudioCustomFilter::ReadCallback;
    // 0 takes the input's channel count.
    description.channels = 0;
    audiokit::DSP dsp;
    const audiokit::Result result = manager->GetSystem().createDSP(&description, &dsp);
    LogKitFailure(result);
    // m_DSP stays empty after a failure, so a later GetOrCreateDSP tries again.
    if (result != audiokit::Ok)
        return;
    m_DSP = dsp;
    m_DSP.setBypass(true);
}

audiokit::DSP AudioCustomFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (!m_DSP)
        return;
    // The source has to stop while the unit still exists.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop();
    LogKitFailure(m_DSP.release());
    // Emptied so that CreateDSP can make a new unit later.
    m_DSP = audiokit::DSP();
}

audiokit::Result AudioCustomFilter::ReadCallback(audiokit::DSP, void* userData, float* in, float* out,
                                                 unsigned frames, int inChannels, int)
{
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    // Returns without touching the output. The cast needs the component given at construction to
    // be a Behaviour.
    if (filter == nullptr || !static_cast<Behaviour&>(filter->m_Behaviour).GetEnabled() || inChannels <= 0)
        return audiokit::Ok;
    AudioManager* manager = GetAudioManager();
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffers() : nullptr;
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    void* attachment = runtime.AttachThreadIfNotMain(filter->m_Domain);
    const std::size_t channels = static_cast<std::size_t>(inChannels);
    // A block larger than the script's array goes to the script in parts of whole frames.
    const std::size_t partFrames = buffers != nullptr ? buffers->GetFilterCapacity() / channels : 0;
    for (std::size_t done = 0; partFrames != 0 && done < frames;)
    {
        const std::size_t count = std::min<std::size_t>(frames - done, partFrames) * channels;
        const PinnedFloatArray* array = buffers->GetFilterBuffer(count);
        // Leaves the loop rather than the function, so the thread is still detached below.
        if (array == nullptr)
            break;
        std::memcpy(array->elements, in + done * channels, count * sizeof(float));
        // The script cannot free this filter or its unit from here: destroying
        // is refused off the main thread, and the kit runs this on its own.
        if (runtime.InvokeAudioFilterRead(filter->m_Behaviour, array->array, inChannels))
            std::memcpy(out + done * channels, array->elements, count * sizeof(float));
        done += count / channels;
    }
    if (attachment != nullptr)
        runtime.DetachThread(attachment);
    return audiokit::Ok;
}
