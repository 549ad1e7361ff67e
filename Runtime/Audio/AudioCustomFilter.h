#pragma once

#include "External/audiokit/DSP.h"

class AudioSource;
class Component;
struct ScriptingDomain;

// The kit unit of a script with "OnAudioFilterRead": each block of samples
// goes to the script as a float array and its changes come back as the
// unit's output. The scripted behaviour owns it; a source without a clip may
// play the unit itself.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(Component& behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Made bypassed; the script's domain is recorded each time.
    void CreateDSP();
    audiokit::DSP GetOrCreateDSP();
    audiokit::DSP GetDSP() const { return m_DSP; }
    // A source playing the unit directly is stopped first.
    void ReleaseDSP();

    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    Component& GetBehaviour() const { return m_Behaviour; }

    // The kit's read callback, on its mixer thread.
    static audiokit::Result ReadCallback(audiokit::DSP dsp, void* userData, float* in, float* out, unsigned frames,
                                         int inChannels, int outChannels);

private:
    ScriptingDomain* m_Domain = nullptr;
    audiokit::DSP m_DSP;
    Component& m_Behaviour;
    AudioSource* m_PlayingSource = nullptr;
};
