#pragma once

#include <algorithm>
#include <cstdint>

#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/dynamic_array.h"

// How both loops pick, pack and order the passes of their objects.

constexpr std::uint32_t kPassIndexMask = 0xFF;
constexpr int kPassLightModeShift = 8;

inline int PassIndexOf(std::uint32_t packed)
{
    return static_cast<int>(packed & kPassIndexMask);
}

inline int PassLightModeOf(std::uint32_t packed)
{
    return static_cast<int>((packed >> kPassLightModeShift) & 0xFF);
}

// The options a pass requires (the low bits of its light-mode word) are all available.
inline bool HasRequiredOptions(std::uint32_t lightModeWord, std::uint32_t availableOptions)
{
    return (lightModeWord & 0xFFFFu & ~availableOptions) == 0;
}

// The render path index of the shader's vertex-lit technique for the object.
inline int VertexLitPathFor(bool lightmapped)
{
    return lightmapped ? 1 : 0;
}

// -1 when a alone has the flag, 1 when b alone has it, else 0.
inline int CompareFlagFirst(std::uint32_t a, std::uint32_t b, std::uint32_t flag)
{
    const bool inA = (a & flag) != 0;
    const bool inB = (b & flag) != 0;
    if (inA == inB)
        return 0;
    return inA ? -1 : 1;
}

inline int CompareInstanceIDs(const Object* a, const Object* b)
{
    const int idA = a != nullptr ? a->GetInstanceID() : 0;
    const int idB = b != nullptr ? b->GetInstanceID() : 0;
    if (idA == idB)
        return 0;
    return idA < idB ? -1 : 1;
}

inline int CompareShaderThenMaterial(const RenderObjectData& a, const RenderObjectData& b)
{
    if (a.shader != b.shader)
        return CompareInstanceIDs(a.shader, b.shader);
    return a.material != b.material ? CompareInstanceIDs(a.material, b.material) : 0;
}

// Appends the selected passes of the technique in their order: each with its
// light mode, firstBit on the first and multiBit on all when two or more are selected.
template <class Selects>
void PushSelectedPasses(const Glazier::SubShader& technique, int objectIndex, std::uint32_t firstBit,
                        std::uint32_t multiBit, Selects selects, dynamic_array<RenderPassEntry>& passes)
{
    const auto& all = technique.GetPasses();
    int selected = 0;
    for (const Glazier::Pass* pass : all)
        if (selects(pass->GetLightModeWord()) && ++selected == 2)
            break;
    const std::uint32_t multi = selected >= 2 ? multiBit : 0u;
    std::uint32_t first = firstBit;
    for (std::size_t index = 0; index < all.size(); ++index)
    {
        const std::uint32_t word = all[index]->GetLightModeWord();
        if (!selects(word))
            continue;
        const std::uint32_t mode = static_cast<std::uint32_t>(Glazier::LightModeOfWord(word));
        passes.push_back(RenderPassEntry {
            objectIndex, static_cast<std::uint32_t>(index) | (mode << kPassLightModeShift) | first | multi});
        first = 0;
    }
}

// Orders objects' passes by compare (negative, zero or positive), ties kept
// in object order so frames agree. The comparator is a template argument so
// that the sort calls it directly.
template <auto Compare> void SortPassesBy(dynamic_array<RenderPassEntry>& passes, const RenderObjectList& objects)
{
    std::sort(passes.begin(), passes.end(), [&objects](const RenderPassEntry& a, const RenderPassEntry& b) {
        const int order = Compare(objects[a.objectIndex], objects[b.objectIndex], a.packed, b.packed);
        return order != 0 ? order < 0 : a.objectIndex < b.objectIndex;
    });
}

// Opaque objects by queue, then the loop's own order, then nearest first.
template <auto CompareCommon>
int CompareOpaque(const RenderObjectData& a, const RenderObjectData& b, std::uint32_t pa, std::uint32_t pb)
{
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    if (const int common = CompareCommon(a, b, pa, pb))
        return common;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance ? -1 : 1;
    return 0;
}

// Transparent objects by queue, then farthest first, then the loop's own order.
template <auto CompareCommon>
int CompareTransparent(const RenderObjectData& a, const RenderObjectData& b, std::uint32_t pa, std::uint32_t pb)
{
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance ? -1 : 1;
    return CompareCommon(a, b, pa, pb);
}

// Orders one phase's passes by queue and distance around the loop's own
// comparison of what follows the queue.
template <auto CompareCommon>
void SortPhasePasses(dynamic_array<RenderPassEntry>& passes, const RenderObjectList& objects, bool opaque)
{
    if (opaque)
        SortPassesBy<CompareOpaque<CompareCommon>>(passes, objects);
    else
        SortPassesBy<CompareTransparent<CompareCommon>>(passes, objects);
}
