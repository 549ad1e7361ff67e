#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Glazier
{
// Tag-name id to tag-value id.
using TagMap = std::map<int, int>;

// How a pass takes part in lighting, from its LightMode tag.
enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};

// Set in a pass's light-mode word when its RequireOptions ask for soft
// vegetation.
constexpr std::uint32_t kPassOptionSoftVegetation = 1u;

// The light mode in bits 16 and up, and the option bits. Without a LightMode
// tag a lit pass is a vertex-lit pass; an unknown value logs
// "Invalid lightMode: <value>" and gives kLightModeAlways.
std::uint32_t ParseLightModeWord(const TagMap& tags, bool lighting);
inline LightMode LightModeOfWord(std::uint32_t word)
{
    return static_cast<LightMode>(word >> 16);
}

// The render paths a subshader serves, as a mask.
enum RenderPathBits
{
    kPathVertexLit = 1,
    kPathLightmappedVertexLit = 2,
    kPathForward = 4,
    kPathPrePass = 8,
    kRenderPathCount = 4
};

struct SubShaderPaths
{
    int mask = 0;
    bool hasForwardAdd = false;
};

// From the light modes of a subshader's passes; a subshader of passes that
// are drawn always serves the vertex-lit and forward paths.
SubShaderPaths ComputePathFlags(const std::vector<LightMode>& passModes);

struct SubShaderChoiceInput
{
    int lod = 0;
    int pathMask = 0;
};

// For each render path, the first subshader within maxLOD that serves it, or
// -1. The vertex-lit, forward and pre-pass paths give way (-1) to an earlier
// path that already chose a subshader ahead of theirs.
void ChooseSubShaders(const std::vector<SubShaderChoiceInput>& subShaders, int maxLOD,
                      int (&chosen)[kRenderPathCount]);
} // namespace Glazier
