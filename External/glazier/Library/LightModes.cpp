/*
 * Turns pass tags into light modes, light modes into the render paths a subshader serves, and
 * those paths into one subshader per path. ParseLightModeWord packs a pass's mode and options into
 * one integer, ComputePathFlags combines the modes of a subshader's passes, and ChooseSubShaders
 * compares the resulting masks across subshaders. The functions keep no state of their own.
 */
#include "External/glazier/Library/LightModes.h"

#include <string>

#include "External/glazier/Library/GlazierStrings.h"
#include "External/glazier/Library/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Glazier
{
namespace
{
// The position in this table is cast to LightMode, so the order must match that enumeration.
constexpr const char* kLightModeNames[kLightModeCount] = {
    "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",
    "SHADOWCASTER", "SHADOWCOLLECTOR"};

// The result points to storage, which the caller keeps alive; null means that the tag is absent
// and storage is untouched.
const std::string* FindTag(const TagMap& tags, const char* name, std::string& storage)
{
    const auto found = tags.find(TagNameToID(name));
    if (found == tags.end())
        return nullptr;
    storage = TagIDToName(found->second);
    return &storage;
}

LightMode ParseLightMode(const std::string& value)
{
    const std::string upper = UpperCased(value);
    for (int mode = 0; mode < kLightModeCount; ++mode)
        if (upper == kLightModeNames[mode])
            return static_cast<LightMode>(mode);
    // An unknown mode is logged and treated as Always, so the pass is kept.
    LogConsoleMessageString("Invalid lightMode: " + value, 0, __FILE__, __LINE__, kLogError);
    return kLightModeAlways;
}
} // namespace

std::uint32_t ParseLightModeWord(const TagMap& tags, bool lighting)
{
    std::string value;
    LightMode mode = lighting ? kLightModeVertex : kLightModeAlways;
    if (FindTag(tags, "LIGHTMODE", value))
        mode = ParseLightMode(value);
    // The mode sits above bit 15 and the options below it: FORWARDBASE, at position 4, gives
    // 0x40000 before options are added.
    std::uint32_t word = static_cast<std::uint32_t>(mode) << 16;
    if (FindTag(tags, "REQUIREOPTIONS", value) && UpperCased(value).find("SOFTVEGETATION") != std::string::npos)
        word |= kPassOptionSoftVegetation;
    return word;
}

SubShaderPaths ComputePathFlags(const std::vector<LightMode>& passModes)
{
    SubShaderPaths paths;
    bool hasAlways = false;
    for (LightMode mode : passModes)
        switch (mode)
        {
            case kLightModeAlways: hasAlways = true; break;
            case kLightModeVertex: paths.mask |= kPathVertexLit; break;
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM: paths.mask |= kPathLightmappedVertexLit; break;
            case kLightModeForwardBase: paths.mask |= kPathForward; break;
            // An additive pass sets a separate flag but no path bit, so alone it does not make the
            // subshader serve the forward path.
            case kLightModeForwardAdd: paths.hasForwardAdd = true; break;
            case kLightModePrePassBase:
            case kLightModePrePassFinal: paths.mask |= kPathPrePass; break;
            default: break;
        }
    // Always passes count only when no other pass named a path: Always with ForwardBase gives
    // forward alone, while Always by itself gives vertex lit and forward.
    if (paths.mask == 0 && hasAlways)
        paths.mask = kPathVertexLit | kPathForward;
    return paths;
}

void ChooseSubShaders(const std::vector<SubShaderChoiceInput>& subShaders, int maxLOD,
                      int (&chosen)[kRenderPathCount])
{
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        chosen[path] = -1;
        // The first subshader within the LOD limit that has the path's bit wins, so list order is
        // the order of preference.
        for (std::size_t index = 0; index < subShaders.size(); ++index)
            if (subShaders[index].lod <= maxLOD && (subShaders[index].pathMask & (1 << path)) != 0)
            {
                chosen[path] = static_cast<int>(index);
                break;
            }
        // The lightmapped path always keeps its own choice.
        if (path == 1 || chosen[path] < 0)
            continue;
        // Drops a path whose subshader comes later in the list than one chosen for a lower path.
        // If path 0 chose subshader 0 and path 2 chose subshader 1, path 2 ends with -1; had both
        // chosen 0, both would stay.
        for (int earlier = 0; earlier < path; ++earlier)
            if (chosen[earlier] >= 0 && chosen[earlier] < chosen[path])
            {
                chosen[path] = -1;
                break;
            }
    }
}
} // namespace Glazier
