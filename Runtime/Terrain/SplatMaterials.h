#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

class TerrainData;

// The materials a terrain renderer draws with: one per pass of up to four
// splat layers, and the base-map material for far patches. Shaders are found
// by name on first use; every material is owned here.
class SplatMaterials
{
public:
    // Pass material slots: at most 128 layers can be drawn.
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}
    ~SplatMaterials() { Cleanup(); }
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // Sets up the pass materials for the terrain's layers and returns how
    // many passes to draw; materials[p] is pass p. A first-pass shader that
    // does not take four layers a pass ("SplatCount" = "4") gives one pass.
    int GetSplatMaterials(Material* (&materials)[kMaxPasses]);
    // Made again when its texture is gone.
    Material* GetBasemapMaterial();
    // Destroys every material made so far.
    void Cleanup();

private:
    void LoadShaders();
    // Pass p's material, made on first use; null without its shader.
    Material* PassMaterial(int pass);

    PPtr<TerrainData> m_TerrainData;
    bool m_ShadersLoaded = false;
    bool m_ReportedTooManyLayers = false;
    PPtr<Shader> m_BasemapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    PPtr<Material> m_PassMaterials[kMaxPasses];
    PPtr<Material> m_BasemapMaterial;
};
