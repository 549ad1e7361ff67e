#pragma once

#include <cstdint>
#include <string>

// File IDs of the built-in resources this tool writes, as the engine's
// built-in resource table names them.
constexpr std::int32_t kParticleAlphaBlendShaderFileID = 203;
constexpr std::int32_t kDefaultParticleTextureFileID = 10300;
constexpr std::int32_t kDefaultParticleMaterialFileID = 10301;
constexpr int kDefaultParticleTextureSize = 64;

// Writes the built-in resources file to path: the particle alpha-blend
// shader, the round soft particle texture drawn here, and the default
// particle material of the two. The engine must be running. False when the
// file cannot be written.
bool WriteBuiltinResources(const std::string& path);
