#pragma once

#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

class Light;

// A managed MirunEngine.RenderArguments, as the tree renderer's render step
// takes it.
struct ScriptRenderArguments
{
    MonoObject* camera;
    MonoArray* lights;
    float treeMeshDistance;
    float treeDrawDistance;
    float treeFadeLength;
    int maxMeshTrees;
    int layer;
};
static_assert(sizeof(ScriptRenderArguments) == 40, "MirunEngine.RenderArguments");

// The tree shaders take at most this many lights.
inline constexpr int kMaxTreeRenderLights = 16;

// The first lights of a managed Light array, converted: none for a null array,
// a null entry for a null or destroyed light.
std::vector<Light*> TreeRenderLights(MonoArray* lights);
