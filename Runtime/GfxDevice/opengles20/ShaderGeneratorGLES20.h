#pragma once

#include <cstdint>
#include <string>

// The fixed-function state a generated program depends on, condensed from the
// device's lights, material, texture stages, fog and alpha test. Only the
// first stageCount entries of the per-stage arrays matter.
struct FixedFunctionStateKey
{
    static constexpr int kMaxStages = 8;

    std::uint32_t colorCombiners[kMaxStages];
    std::uint32_t alphaCombiners[kMaxStages];
    std::uint8_t isCube[kMaxStages] = {};
    std::int32_t texGen[kMaxStages] = {};
    std::int32_t stageCount = 0;
    std::uint8_t lighting = 0;
    std::uint8_t specular = 1;
    std::uint8_t allDirectional = 0;
    std::int8_t lightCount = 0;
    // 0 when fog is off.
    std::int8_t fogMode = 0;
    // 0 when there is no alpha test.
    std::int8_t alphaFunction = 0;
    // The vertex colour comes from a uniform, not from the vertex data.
    std::uint8_t constantColor = 0;
    std::uint8_t colorIsAmbientAndDiffuse = 0;
    std::uint8_t colorIsEmission = 0;

    FixedFunctionStateKey();
};

// The three orders the program and shader caches sort keys by: the program
// cache sees every field, the shader caches only those their stage reads, so
// keys differing only in fragment state share a vertex shader and the reverse.
struct FixedFunctionKeyLess
{
    bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const;
};
struct FixedFunctionVertexKeyLess
{
    bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const;
};
struct FixedFunctionFragmentKeyLess
{
    bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const;
};

// GLSL ES 1.00 texts emulating the state of a key; pure functions of the key.
// The fragment text carries a precision on every declaration and no default.
std::string GenerateVertexShaderSource(const FixedFunctionStateKey& key);
std::string GenerateFragmentShaderSource(const FixedFunctionStateKey& key);

// Combiner targets: the whole colour, its rgb, its alpha.
enum CombinerTarget
{
    kCombinerTargetColor = 0,
    kCombinerTargetRGB = 1,
    kCombinerTargetAlpha = 2
};

// One statement applying a texture stage's combiner word to "color".
void AddTexEnvCombinerCode(std::string& out, int stage, std::uint32_t combinerWord, int target);
// One argument of a combiner expression: the source with its operand's inversion and swizzle.
void AddCombinerArgument(std::string& out, int stage, int target, int operand, int source);
