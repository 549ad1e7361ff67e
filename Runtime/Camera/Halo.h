#pragma once

#include <cstdint>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A glowing disc at its game object's position, kept as one entry of the
// level's halo manager while enabled in an active game object.
class Halo final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 122;
    static constexpr const char* kClassName = "Halo";
    static constexpr bool kIsAbstract = false;

    Halo(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    // Tells the manager where the halo is and how it looks; nothing while it
    // holds no entry.
    void UpdateHalo();

    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    // 0 while it holds no entry.
    int GetHandle() const { return m_Handle; }

private:
    ColorRGBA32 m_Color {128, 128, 128, 255};
    float m_Size = 5.0f;
    int m_Handle = 0;
};

template <class TransferFunction> void Halo::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", kSettingMetaFlags);
    transfer.Transfer(m_Size, "m_Size", kSettingMetaFlags);
}
