#pragma once

#include <array>
#include <vector>

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One lightmap: the main (far) map and the second (near) one of dual lightmaps.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// A level's baked lighting: its lightmaps, which renderers select by a small
// index, and its light probes. The render loops read the device texture IDs
// of a lightmap from a table kept ready here.
class LightmapSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 157;
    static constexpr const char* kClassName = "LightmapSettings";
    static constexpr bool kIsAbstract = false;
    // Renderer indices 254 and 255 mean "no lightmap".
    static constexpr int kMaxLightmaps = 254;
    // Each lightmap offers three device textures; the third is always empty in the player.
    using TextureIDs = std::array<int, 3>;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    LightProbes* GetLightProbes() const { return m_LightProbes.Resolve(); }
    void SetLightProbes(LightProbes* probes) { m_LightProbes = probes; }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // An additively loaded level's lightmaps go after the current ones, up to
    // the limit; the surplus is dropped with an error.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    // Zeros for an index at or past the lightmap count.
    TextureIDs GetLightmapTexIDs(unsigned index) const;

    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }

private:
    void UpdateTextureIDs();

    PPtr<LightProbes> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = 1;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
    std::vector<TextureIDs> m_TextureIDs;
};

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

// Null until the level's settings are loaded or made.
LightmapSettings* GetLightmapSettings();
