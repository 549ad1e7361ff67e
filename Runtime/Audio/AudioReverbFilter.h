/*
 * Declares a filter component that stores reverb settings, sends them to the effect and serializes
 * them. The setters go through StoreAndPush, while Update is the bulk path that applies the preset
 * before sending. Fields, defaults, clamping and Transfer each name the settings one by one, so a
 * new setting has to be added in each place that should handle it.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// A room's reverberation on the game object's sound. While a preset (0 to
// 26) is selected its values replace the fields on every push; 27 keeps the
// user's own.
class AudioReverbFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    // Objects are produced and components looked up by such ids, so this one must stay unique
    // among classes.
    static constexpr int kClassID = 164;
    static constexpr const char* kClassName = "AudioReverbFilter";
    static constexpr bool kIsAbstract = false;

    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    // Brings in the declaration of Transfer, whose template body follows the class.
    DECLARE_OBJECT_SERIALIZE()
    void CheckConsistency() override;
    void Reset() override;
    // Applies the preset, then pushes every sent setting.
    void Update() override;
    // Copies a selected preset's values into the fields; others change nothing.
    void ApplyPreset();

    int GetReverbPreset() const { return m_ReverbPreset; }
    // The number is not range-checked here; one without a table entry makes ApplyPreset leave the
    // fields alone.
    void SetReverbPreset(int preset) { StoreAndPush(m_ReverbPreset, preset); }
    float GetDryLevel() const { return m_DryLevel; }
    // Holds under each preset, because ApplyPreset does not write the dry level.
    void SetDryLevel(float value) { StoreAndPush(m_DryLevel, value); }
    float GetRoom() const { return m_Room; }
    // While a table preset is selected, the next Update replaces this value, so select the user
    // preset first to keep it. The same holds for the other fields that ApplyPreset writes.
    void SetRoom(float value) { StoreAndPush(m_Room, value); }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(float value) { StoreAndPush(m_RoomHF, value); }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetRoomRolloff(float value) { StoreAndPush(m_RoomRolloff, value); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { StoreAndPush(m_DecayTime, value); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { StoreAndPush(m_DecayHFRatio, value); }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsLevel(float value) { StoreAndPush(m_ReflectionsLevel, value); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    // Like the dry level, this survives a preset.
    void SetReflectionsDelay(float value) { StoreAndPush(m_ReflectionsDelay, value); }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbLevel(float value) { StoreAndPush(m_ReverbLevel, value); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { StoreAndPush(m_ReverbDelay, value); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { StoreAndPush(m_Diffusion, value); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { StoreAndPush(m_Density, value); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { StoreAndPush(m_HFReference, value); }
    float GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(float value) { StoreAndPush(m_RoomLF, value); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { StoreAndPush(m_LFReference, value); }

private:
    // The fields have no initialisers, so this must assign each of them; a new field left out
    // would start undefined.
    void SetDefaults();

    // The levels share the lower bound -10000 but differ at the top: 0 for the dry and room
    // levels, 1000 for reflections and 2000 for reverb.
    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    // Clamped to 0.1 to 20, so it never reaches zero once CheckConsistency has run.
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    // Only selects a table entry; the effect is still fed from the fields above, into which
    // ApplyPreset copies that entry.
    int m_ReverbPreset;
};

// The strings name the values in stored data, so renaming one would cut it off from data saved
// under the old name.
template <class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
