#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/BitField.h"

// A flare source at its game object's position, or for a directional one
// infinitely far along its backward axis. It holds a flare manager slot
// while enabled in an active game object and keeps the slot up to date.
class LensFlare final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 123;
    static constexpr const char* kClassName = "LensFlare";
    static constexpr bool kIsAbstract = false;

    LensFlare(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Registers the transform-change handler.
    static void InitializeClass();

    // Sends the source's current state to its slot.
    void UpdateFlare();
    // The same, only while the source holds a slot.
    void UpdateFlareIfRegistered();

    // The setters update the slot while the source holds one.
    Flare* GetFlare() const { return m_Flare.Resolve(); }
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    std::uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(std::uint32_t layers);
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional);

    // -1 while the source holds no slot.
    int GetHandle() const { return m_Handle; }

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness = 1.0f;
    BitField m_IgnoreLayers;
    int m_Handle = -1;
    bool m_Directional = false;
};

template <class TransferFunction> void LensFlare::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kSettingMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kSettingMetaFlags);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}
