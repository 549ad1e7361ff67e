/*
 * Decides whether a material's pass may be drawn at the current quality level by comparing the
 * option bits the pass requires with those the quality settings enable.
 */
#include "Runtime/Camera/PassQuality.h"

#include <cstddef>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The light-mode word keeps the light mode above bit 16, the options below.
constexpr std::uint32_t kPassOptionBits = 0xFFFFu;
} // namespace

std::uint32_t GetQualityPassOptions()
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr)
        return 0;
    return quality->GetCurrent().softVegetation ? Glazier::kPassOptionSoftVegetation : 0u;
}

bool IsPassAllowedByQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const Glazier::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
    // Only the first subshader is consulted, so an empty list has to be caught before front().
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return false;
    const auto& passes = parsed->GetSubShaders().front()->GetPasses();
    if (passIndex < 0 || passIndex >= static_cast<int>(passes.size()))
        return false;
    const std::uint32_t required = passes[static_cast<std::size_t>(passIndex)]->GetLightModeWord() & kPassOptionBits;
    // Any required bit left after removing the enabled ones refuses the pass: required 1 with
    // options 0 leaves 1, while required 0 passes at every level.
    return (required & ~GetQualityPassOptions()) == 0;
}
