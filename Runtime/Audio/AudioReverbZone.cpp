/*
 * Gives a region of the world its own reverb by mirroring the zone's distances and settings into a
 * kit reverb object. AddToManager creates or re-enables that object and registers the zone with
 * the audio manager; from then on Update keeps the position current. RemoveFromManager only
 * deactivates the object, while ReleaseReverb gives it up. Settings may change before the object
 * exists, because Activate sends the current ones.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include <algorithm>
#include <string>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Must have a table entry: without one, ApplyPreset would read the zone's own fields back instead
// of filling them.
constexpr int kGenericPreset = 1;

audiokit::Vector WorldPosition(const Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    const auto* transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponent(Transform::kClassID)) : nullptr;
    // Without a game object or transform a default vector is returned, so callers need no check.
    if (transform == nullptr)
        return {};
    const Vector3f position = transform->GetPosition();
    return {position.x, position.y, position.z};
}
} // namespace

AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetDefaults();
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    // The manager keeps plain pointers, so a zone has to leave its list before it is gone.
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioReverbZone(this);
}

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = kGenericPreset;
    ApplyPreset();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbZone::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Loaded values of a table preset are replaced by the table's, then a live reverb object
    // receives the result.
    ApplyPreset();
    ApplyReverbProperties();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    ClampProperties();
}

audiokit::ReverbProperties AudioReverbZone::GetProperties(int preset) const
{
    if (const audiokit::ReverbProperties* properties = ::GetReverbPreset(preset))
        return *properties;
    // Starting from the Off entry gives a defined value to properties the zone has no field for.
    // That entry must exist, as the pointer is not tested.
    audiokit::ReverbProperties user = *::GetReverbPreset(kReverbPresetOff);
    user.room = m_Room;
    user.roomHF = m_RoomHF;
    user.roomLF = m_RoomLF;
    user.decayTime = m_DecayTime;
    user.decayHFRatio = m_DecayHFRatio;
    user.reflections = m_Reflections;
    user.reflectionsDelay = m_ReflectionsDelay;
    user.reverb = m_Reverb;
    user.reverbDelay = m_ReverbDelay;
    user.hfReference = m_HFReference;
    user.lfReference = m_LFReference;
    user.diffusion = m_Diffusion;
    user.density = m_Density;
    return user;
}

// Under the user preset, GetProperties builds its result from these same fields, so the values
// copied here come back unchanged.
void AudioReverbZone::ApplyPreset()
{
    const audiokit::ReverbProperties properties = GetProperties(m_ReverbPreset);
    m_Room = properties.room;
    m_RoomHF = properties.roomHF;
    m_RoomLF = properties.roomLF;
    m_DecayTime = properties.decayTime;
    m_DecayHFRatio = properties.decayHFRatio;
    m_Reflections = properties.reflections;
    m_ReflectionsDelay = properties.reflectionsDelay;
    m_Reverb = properties.reverb;
    m_ReverbDelay = properties.reverbDelay;
    m_HFReference = properties.hfReference;
    m_LFReference = properties.lfReference;
    m_Diffusion = properties.diffusion;
    m_Density = properties.density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::ClampProperties()
{
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Uses the minimum just corrected, so the order matters: -5 and -8 become 0 and 0, while 20
    // and 15 become 20 and 20.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    // This range and the next meet at 1000, so the low reference cannot exceed the high one.
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    // The fields take over the table's values, so switching to the user preset later starts from
    // the last preset's sound.
    ApplyPreset();
    ApplyReverbProperties();
}

// Callers must have checked that the reverb object exists.
void AudioReverbZone::Set3DAttributes()
{
    const audiokit::Vector position = WorldPosition(*this);
    m_Reverb3D.set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::ApplyReverbProperties()
{
    // Nothing is lost by returning here, since Activate calls this again once there is an object.
    if (!m_Reverb3D)
        return;
    Set3DAttributes();
    const audiokit::ReverbProperties properties = GetProperties(m_ReverbPreset);
    m_Reverb3D.setProperties(&properties);
}

void AudioReverbZone::Update()
{
    // Only position and distances are refreshed; the reverb settings are sent when they change or
    // on activation.
    if (m_Reverb3D)
        Set3DAttributes();
}

void AudioReverbZone::Activate()
{
    // An object kept from an earlier deactivation is reused; one is created only at first use or
    // after ReleaseReverb.
    if (!m_Reverb3D)
    {
        AudioManager* manager = GetAudioManager();
        if (manager == nullptr)
            return;
        if (const audiokit::Result result = manager->GetSystem().createReverb(&m_Reverb3D); result != audiokit::Ok)
        {
            // Leaves the handle null after a failure, so the next activation tries again.
            m_Reverb3D = audiokit::Reverb();
            LogConsoleMessage(audiokit::ErrorString(result), 0, __FILE__, __LINE__, kLogError);
            return;
        }
    }
    m_Reverb3D.setActive(true);
    // Needed for a reused object too, as the zone may have moved while it was off the manager's
    // list.
    ApplyReverbProperties();
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_Reverb3D)
        m_Reverb3D.release();
    // A cleared handle makes the other methods skip the released object and lets Activate create a
    // new one.
    m_Reverb3D = audiokit::Reverb();
}

void AudioReverbZone::AddToManager()
{
    Activate();
    // Registers the zone even if activation failed, which keeps it in the list for a later
    // attempt.
    if (AudioManager* manager = GetAudioManager())
        manager->AddAudioReverbZone(this);
}

void AudioReverbZone::RemoveFromManager()
{
    // Switched off but not released, so enabling the zone again needs no new object.
    if (m_Reverb3D)
        m_Reverb3D.setActive(false);
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioReverbZone(this);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
