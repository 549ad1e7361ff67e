#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeUtility.h"

class ProceduralMaterial;

// Size, mip count and format of a procedural texture's pixels.
struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 0;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// The player cannot generate procedural textures; it never reports support.
bool IsSubstanceSupported();
// The format generated textures would have: always RGBA32.
int GetSubstanceTextureFormat();

// A texture a procedural material produces. Without a generator only the
// pixels baked into the data at build time are shown: they are uploaded when
// the texture is loaded, and the memory copy is dropped after.
class ProceduralTexture final : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 186;
    static constexpr const char* kClassName = "ProceduralTexture";
    static constexpr bool kIsAbstract = false;

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~ProceduralTexture() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    int GetDimension() const override;
    bool ExtractImage(ImageView&, int) const override { return false; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    // Uploads the baked pixels again, or rereads them from the data when they were dropped.
    void ReloadToGfxDevice() override;

    void UploadBakedTexture();
    bool IsUploaded() const { return m_Uploaded; }
    const std::vector<std::uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    int GetFormat() const { return m_Format; }

private:
    // After a read: no generator will fill the texture, so it reports no width.
    void ResetTextureParameters();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    std::uint64_t m_SubstanceTextureUID = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    int m_Format = 0;
    TextureParameters m_TextureParameters;
    std::vector<std::uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    bool m_Uploaded = false;
};

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        if (m_Format != 0 && m_Format != 1)
            m_Format = 0;
        ResetTextureParameters();
    }
}
