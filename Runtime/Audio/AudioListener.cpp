/*
 * Registers the listener with the audio manager, measures its motion and puts its game object's
 * filters on the master group. The manager calls both Update and FixedUpdate on its listeners, and
 * the resolved velocity mode lets only one of them reach DoUpdate. Filters are connected on
 * enabling, after an audio restart, and whenever the component-added message arrives.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The cast holds because InitializeClass registers this handler under AudioListener's own class
// ID.
void ApplyListenerFilters(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioListener::~AudioListener()
{
    // The manager holds plain pointers, so the listener must leave the list before its memory
    // goes. Removing one that is not listed does nothing.
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioListener(this);
}

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &ApplyListenerFilters, Component::kClassID);
}

Vector3f AudioListener::GetPosition() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void AudioListener::AddToManager()
{
    // Starts the velocity from here. Otherwise a listener last seen at x = 0 and enabled at x =
    // 100 would report a jump of 100 units in its first update.
    m_LastPosition = GetPosition();
    if (AudioManager* manager = GetAudioManager())
        manager->AddAudioListener(this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioListener(this);
}

// A mode other than automatic comes back unchanged, so the hierarchy is searched once and the
// answer kept until a script sets the mode again. Without a game object the mode stays automatic
// and matches neither kind of update.
bool AudioListener::UpdatesIn(VelocityUpdateMode mode)
{
    if (const AudioManager* manager = GetAudioManager())
        m_VelocityUpdateMode = manager->ResolveUpdateMode(m_VelocityUpdateMode, GetGameObject());
    return m_VelocityUpdateMode == mode;
}

void AudioListener::Update()
{
    if (UpdatesIn(kVelocityUpdateDynamic))
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (UpdatesIn(kVelocityUpdateFixed))
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Distance since the last update times the inverse time step: 0.5 units in a step of 0.02
    // seconds is 0.5 * 50 = 25 units per second.
    const Vector3f velocity = (position - m_LastPosition) * GetTimeManagerAccess().GetInvDeltaTime();
    // Taken from the rotation alone: a scaled transform still gives unit vectors.
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManager())
        manager->UpdateListener(ToKitVector(position), ToKitVector(velocity), ToKitVector(up), ToKitVector(forward));
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManager();
    GameObject* gameObject = GetGameObject();
    if (manager == nullptr || gameObject == nullptr)
        return;
    // Null units, as from components that are not filters, are skipped. Asking for a built-in
    // filter's unit also creates it, so a disabled filter joins the chain too, bypassed.
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        audiokit::DSP dsp = GetComponentFilterDSP(*gameObject->GetComponentAtIndex(index));
        if (!dsp)
            continue;
        // A unit sits in one chain at a time: it leaves wherever it was.
        LogKitFailure(dsp.remove(), GetInstanceID());
        manager->GetMasterGroup().addDSP(dsp);
    }
}

// Releases the built-in filters' units only; those of scripted components come from the managed
// runtime and are not touched here.
void AudioListener::ReleaseFilters()
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        Component* component = gameObject->GetComponentAtIndex(index);
        if (component->IsDerivedFromClassID(AudioFilter::kClassID))
            static_cast<AudioFilter*>(component)->ReleaseDSP();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
// The master group, fetched afresh for each read.
audiokit::Result GetMasterGroup(audiokit::ChannelGroup* group)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return audiokit::ErrNotInitialized;
    return manager->GetSystem().getMasterChannelGroup(group);
}
} // namespace

audiokit::Result AudioListener::GetOutputData(float* data, int count, int channel)
{
    // A failed lookup returns before the read, leaving the caller's buffer as it was.
    audiokit::ChannelGroup master;
    if (const audiokit::Result result = GetMasterGroup(&master); result != audiokit::Ok)
        return result;
    return master.getWaveData(data, count, channel);
}

audiokit::Result AudioListener::GetSpectrumData(float* data, int count, int channel, int window)
{
    audiokit::ChannelGroup master;
    if (const audiokit::Result result = GetMasterGroup(&master); result != audiokit::Ok)
        return result;
    return master.getSpectrum(data, count, channel, window);
}
