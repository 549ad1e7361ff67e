/*
 * Holds the distances, preset number and property values of a reverb region next to the kit object
 * that sounds it. A script setter runs through Store, which writes the member, clamps and then
 * applies, so one call carries a change all the way to the kit. Loading takes another path:
 * Transfer fills the members directly, with no clamp and no kit call of its own. Code that writes
 * a member by another route has to do both steps itself.
 */
#pragma once

#include <cstdint>

#include "External/audiokit/Reverb.h"
#include "Runtime/GameCode/Behaviour.h"

// A spherical reverb region around its game object: full inside the minimum
// distance, fading out towards the maximum. While a preset (0 to 26) is
// selected the kit hears the preset whatever the fields hold; the fields are
// the user's own values (preset 27) and start as the last preset's.
class AudioReverbZone final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 167;
    static constexpr const char* kClassName = "AudioReverbZone";
    static constexpr bool kIsAbstract = false;

    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    int GetClassID() const override { return kClassID; }
    // Has to declare the Transfer member template whose body follows the class. The body sits in
    // the header so that it is visible wherever a transfer type instantiates it.
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Moves the reverb with the game object; the properties are not re-sent.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    audiokit::ReverbProperties GetProperties(int preset) const;
    void ApplyPreset();
    void ClampProperties();
    void ApplyReverbProperties();
    void Activate();
    void ReleaseReverb();

    int GetReverbPreset() const { return m_ReverbPreset; }
    // Only a different preset copies its values into the fields.
    void SetReverbPreset(int preset);
    float GetMinDistance() const { return m_MinDistance; }
    // The distances share Store with the reverb values, so changing one re-clamps and re-applies
    // the whole set.
    void SetMinDistance(float value) { Store(m_MinDistance, value); }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float value) { Store(m_MaxDistance, value); }
    // This and the getters below return the user's own fields, which can differ from what is heard
    // while a preset from 0 to 26 is selected.
    int GetRoom() const { return m_Room; }
    void SetRoom(int value) { Store(m_Room, value); }
    int GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(int value) { Store(m_RoomHF, value); }
    int GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(int value) { Store(m_RoomLF, value); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { Store(m_DecayTime, value); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { Store(m_DecayHFRatio, value); }
    int GetReflections() const { return m_Reflections; }
    void SetReflections(int value) { Store(m_Reflections, value); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value) { Store(m_ReflectionsDelay, value); }
    int GetReverb() const { return m_Reverb; }
    void SetReverb(int value) { Store(m_Reverb, value); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { Store(m_ReverbDelay, value); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { Store(m_HFReference, value); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { Store(m_LFReference, value); }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetRoomRolloffFactor(float value) { Store(m_RoomRolloffFactor, value); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { Store(m_Diffusion, value); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { Store(m_Density, value); }

    audiokit::Reverb GetKitReverb() const { return m_Reverb3D; }

private:
    // Every script setter: store, clamp, then hand the result to the kit.
    template <class T> void Store(T& field, T value)
    {
        // The reference is to the member itself, and ClampProperties takes no argument, so the
        // value must be in place before the clamp can see it. There is no equality test: storing
        // the same value again still runs both calls.
        field = value;
        ClampProperties();
        ApplyReverbProperties();
    }
    void SetDefaults();
    void Set3DAttributes();

    // With these defaults the reverb is full up to 10 units from the game object and fades out
    // between 10 and 15.
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    // The initialisers select preset 1 and leave the property fields at zero; as long as a preset
    // is selected, those zeros are not what the kit hears.
    int m_ReverbPreset = 1;
    int m_Room = 0;
    int m_RoomHF = 0;
    int m_RoomLF = 0;
    float m_DecayTime = 0.0f;
    float m_DecayHFRatio = 0.0f;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    // A plain property value, easily confused with m_Reverb3D, which is the kit's object.
    int m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f;
    float m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f;
    float m_Density = 0.0f;
    // Runtime state: Transfer leaves it out, so it is not part of the stored data.
    audiokit::Reverb m_Reverb3D;
};

// The strings and the sequence of calls together describe the stored layout. A transfer that
// matches by name depends on the strings, one that goes by position on the order.
template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    // The two low-frequency values come last, apart from their high-frequency partners; moving
    // them up would change the sequence.
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
