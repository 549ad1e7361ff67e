#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One quad of a lens flare: which image of the flare texture it shows, where
// it sits on the line from the source through the screen centre, its size
// and colour.
struct FlareElement
{
    std::uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kSettingMetaFlags = 0x800;
        transfer.Transfer(m_ImageIndex, "m_ImageIndex", kSettingMetaFlags);
        transfer.Transfer(m_Position, "m_Position", kSettingMetaFlags);
        transfer.Transfer(m_Size, "m_Size", kSettingMetaFlags);
        transfer.Transfer(m_Color, "m_Color", kSettingMetaFlags);
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
    }
};
static_assert(sizeof(FlareElement) == 32, "flare elements are 32-byte records in memory and in files");

// The look of a lens flare: a texture holding several images in one of the
// fixed layouts, and the elements drawn from them.
class Flare final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 121;
    static constexpr const char* kClassName = "Flare";
    static constexpr bool kIsAbstract = false;

    Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // Forgets the half texel, which the next draw measures from the texture.
    void FinishLoad(int awakeMode) override;

    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const std::vector<FlareElement>& elements) { m_Elements = elements; }
    Texture* GetTexture() const { return m_FlareTexture.Resolve(); }
    void SetTexture(Texture* texture) { m_FlareTexture = texture; }
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

    // Half of the texture's texel (0.5 / its stored size), measured once;
    // (0, 0) without a texture.
    void GetHalfTexel(float& x, float& y);

private:
    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    bool m_UseFog = true;
    float m_HalfTexelX = -1.0f;
    float m_HalfTexelY = -1.0f;
};

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kSettingMetaFlags);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kSettingMetaFlags);
    transfer.Transfer(m_Elements, "m_Elements", kSettingMetaFlags);
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}
