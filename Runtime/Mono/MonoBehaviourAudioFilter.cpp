// The scripted component as an audio filter: it owns the AudioCustomFilter
// whose kit unit hands each block of samples to OnAudioFilterRead.
#include <cstdint>
#include <cstring>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"

audiokit::DSP MonoBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    if (m_AudioFilter == nullptr && HasCachedMethod(kSlotOnAudioFilterRead) && IsActive())
        m_AudioFilter = std::make_unique<AudioCustomFilter>(*this);
    return m_AudioFilter != nullptr ? m_AudioFilter->GetOrCreateDSP() : audiokit::DSP();
}

audiokit::DSP MonoBehaviour::GetAudioCustomFilterDSP() const
{
    return m_AudioFilter != nullptr ? m_AudioFilter->GetDSP() : audiokit::DSP();
}

void MonoBehaviour::ReleaseAudioCustomFilterDSP()
{
    if (m_AudioFilter != nullptr)
        m_AudioFilter->ReleaseDSP();
}

bool MonoBehaviour::InvokeAudioFilterRead(float* samples, std::size_t count, int channels)
{
    MonoMethod* onAudioFilterRead = GetCachedMethod(kSlotOnAudioFilterRead);
    MonoObject* instance = GetInstance();
    if (onAudioFilterRead == nullptr || instance == nullptr)
        return false;
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), count);
    // Pinned, so the elements stay where they are while the script runs.
    const std::uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    auto* elements = reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
    std::memcpy(elements, samples, count * sizeof(float));
    void* arguments[] = {array, &channels};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(onAudioFilterRead, instance, arguments, &exception);
    if (exception == nullptr)
        std::memcpy(samples, elements, count * sizeof(float));
    else
        LogManagedException(exception, GetInstanceID());
    mono_gchandle_free(pin);
    return exception == nullptr;
}
