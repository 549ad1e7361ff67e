/*
 * Builds and keeps the materials a terrain is drawn with, handing out plain pointers that stay
 * owned here. Both getters first look up the shaders, then reuse a cached material if it still
 * resolves or create one, and fill in textures from the terrain's splat database. The splat passes
 * have their textures and tiling set again on each call, so layer edits show up without a rebuild,
 * while the base-map material is rebuilt only once its texture is gone.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>

#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr int kLayersPerPass = 4;

// With no script mapper the result is null, which later shows up as a missing pass or base-map
// material.
Shader* FindShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

void DestroyMaterial(PPtr<Material>& material)
{
    if (Material* made = material.Resolve())
        DestroySingleObject(made);
    material = nullptr;
}

// The index is the slot within one pass, 0 to 3, not the layer number. The names are built on the
// first call, not during static initialisation.
int SplatProperty(int index)
{
    static const FastPropertyName kSplats[kLayersPerPass] = {
        FastPropertyName("_Splat0"), FastPropertyName("_Splat1"), FastPropertyName("_Splat2"),
        FastPropertyName("_Splat3")};
    return kSplats[index].index;
}
int MainTexProperty()
{
    static const FastPropertyName kMainTex("_MainTex");
    return kMainTex.index;
}
int ControlProperty()
{
    static const FastPropertyName kControl("_Control");
    return kControl.index;
}
} // namespace

// The flag is set even when a lookup gives null, so the search runs once per object; a fresh
// object is what searches again.
void SplatMaterials::LoadShaders()
{
    if (m_ShadersLoaded)
        return;
    m_BasemapShader = FindShader("Diffuse");
    m_FirstPassShader = FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    m_AddPassShader = FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    m_ShadersLoaded = true;
}

// Pass must lie in 0 to kMaxPasses - 1. A cached material that no longer resolves is replaced, and
// as the queue offset is added only to a new material, it never builds up over repeated calls.
Material* SplatMaterials::PassMaterial(int pass)
{
    if (Material* material = m_PassMaterials[pass].Resolve())
        return material;
    Shader* shader = (pass == 0 ? m_FirstPassShader : m_AddPassShader).Resolve();
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
    // Later passes draw over the earlier ones.
    material->SetRenderQueue(material->GetRenderQueue() + pass);
    m_PassMaterials[pass] = material;
    return material;
}

int SplatMaterials::GetSplatMaterials(Material* (&materials)[kMaxPasses])
{
    LoadShaders();
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return 0;
    SplatDatabase& splats = terrain->GetSplatDatabase();
    const std::vector<SplatPrototype>& layers = splats.GetSplatPrototypes();
    const int count = static_cast<int>(layers.size());
    if (count > kMaxPasses * kLayersPerPass && !m_ReportedTooManyLayers)
    {
        QUORVA_OBJECT_ERROR("Terrain has more than 128 splat layers; only the first 128 are drawn.", terrain);
        m_ReportedTooManyLayers = true;
    }
    const Vector3f size = terrain->GetHeightmap().GetSize();
    // With no layers one round still runs, so pass 0 gets its material. With 200 layers the limit
    // is 128, which fills all 32 passes.
    const int drawn = std::min(std::max(count, 1), kMaxPasses * kLayersPerPass);
    int passes = 0;
    for (int i = 0; i < drawn; ++i)
    {
        // Layer 5 falls in pass 1, slot 1; the material stored by layer 4 is picked up again from
        // the array.
        const int pass = i / kLayersPerPass;
        Material* material = materials[pass];
        if (i % kLayersPerPass == 0)
        {
            material = PassMaterial(pass);
            // The passes finished so far remain usable: if the add-pass shader is missing, the
            // result is 1.
            if (material == nullptr)
                return passes;
            materials[pass] = material;
            passes = pass + 1;
            if (material->HasProperty(MainTexProperty()))
                material->SetTexture(MainTexProperty(), splats.GetBasemap());
            if (material->GetTag("SplatCount", false, "") != "4")
                return passes;
            material->SetTexture(ControlProperty(), splats.GetAlphamapTexture(pass));
        }
        const int slot = SplatProperty(i - pass * kLayersPerPass);
        if (i >= count)
        {
            material->SetTexture(slot, nullptr);
            continue;
        }
        const SplatPrototype& layer = layers[static_cast<std::size_t>(i)];
        material->SetTexture(slot, layer.texture.Resolve());
        // Tiling counts repeats across the whole terrain, with the tile's y running along world z.
        // A 1000 wide terrain with 20 wide tiles repeats 50 times, and a tile offset of 5 becomes
        // 50 * 5 / 1000 = 0.25 of a tile.
        const float scaleX = size.x / layer.tileSize.x;
        const float scaleY = size.z / layer.tileSize.y;
        material->SetTextureScale(slot, scaleX, scaleY);
        material->SetTextureOffset(slot, scaleX * layer.tileOffset.x / size.x, scaleY * layer.tileOffset.y / size.z);
    }
    return passes;
}

Material* SplatMaterials::GetBasemapMaterial()
{
    LoadShaders();
    if (Material* material = m_BasemapMaterial.Resolve())
        if (material->GetTexture(MainTexProperty()) != nullptr)
            return material;
    // The stale material goes before its pointer is overwritten, since nothing else here could
    // destroy it afterwards.
    DestroyMaterial(m_BasemapMaterial);
    Shader* shader = m_BasemapShader.Resolve();
    TerrainData* terrain = m_TerrainData.Resolve();
    if (shader == nullptr || terrain == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
    material->SetTexture(MainTexProperty(), terrain->GetSplatDatabase().GetBasemap());
    m_BasemapMaterial = material;
    return material;
}

// The slots are nulled as well, so a second call does nothing and the getters can make new
// materials afterwards.
void SplatMaterials::Cleanup()
{
    for (PPtr<Material>& material : m_PassMaterials)
        DestroyMaterial(material);
    DestroyMaterial(m_BasemapMaterial);
}
