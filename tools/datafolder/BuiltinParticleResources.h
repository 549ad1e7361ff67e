#pragma once

#include <cstdint>

class Material;
class Shader;
class Texture2D;

// File IDs of the built-in particle resources, as the engine's built-in
// resource table names them.
constexpr std::int32_t kParticleAlphaBlendShaderFileID = 203;
constexpr std::int32_t kDefaultParticleTextureFileID = 10300;
constexpr std::int32_t kDefaultParticleMaterialFileID = 10301;
constexpr int kDefaultParticleTextureSize = 64;

// The particle alpha-blend shader, the round soft particle texture drawn
// here, and the default particle material of the two.
struct BuiltinParticleResources
{
    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
};

// The engine must be running. The caller destroys the objects
// (DestroyBuiltinParticleResources).
BuiltinParticleResources MakeBuiltinParticleResources();
void DestroyBuiltinParticleResources(BuiltinParticleResources& resources);
