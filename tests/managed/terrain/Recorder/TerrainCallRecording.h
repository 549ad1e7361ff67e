/*
 * Puts recorders in the place of the native side of the terrain calls and defines the plain
 * structs that stand for their by-reference values. A fixture calls RecordTerrainCalls before it
 * touches a managed terrain member; from then on a call lands in the recorder's shared list and
 * returns its scripted result, or zero. The tree renderer's draw takes a whole record, so a
 * function of its own spreads the fields out as arguments and also keeps a copy for tests that
 * need the actual references.
 */
#pragma once

#include <cstdint>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/managed/support/InternalCallRecorder.h"

// The terrain calls that the recorder's terrain cases observe, registered
// together by every such fixture: a call is bound to its native side on
// first use, so which calls record must not depend on the order tests run.

struct Floats2
{
    // The struct's size decides how many bytes Keep copies from the pointer, and so how many words
    // the text shows: 8 bytes here, two words.
    float values[2];
};
struct Floats3
{
    // Twelve bytes, three words: 10, 0, 20 shows as [0x41200000 0x0 0x41A00000].
    float values[3];
};
struct Floats4
{
    float values[4];
};
struct TreeInstanceBytes
{
    // As long as the native TreeInstance, so that Keep copies one whole record and reads nothing
    // past it; the text shows it as nine words.
    std::uint8_t bytes[36];
};

// The tree renderer's draw record as it last arrived.
inline ScriptRenderArguments& LastRenderArguments()
{
    // A static in an inline function is one object for the whole program, so the test files that
    // include this share it. It is all zero until the first draw, and a later draw overwrites it.
    static ScriptRenderArguments last{};
    return last;
}

// Keeps the record, and records the draw with its fields as arguments.
inline void RecordTreeRender(MonoObject* self, const ScriptRenderArguments* arguments)
{
    // Copied by value, because the pointer is to the caller's record, which need not outlive the
    // call.
    LastRenderArguments() = *arguments;
    using InternalCallRecorderDetail::Keep;
    // Keep picks the kind by each field's type, so references show as names and floats as bits.
    // The name needs its "::", since the describing code cuts the text there and leaves "Render(".
    InternalCallRecorderDetail::Record(
        "MirunEngine.TreeRenderer::Render",
        {Keep(self), Keep(arguments->camera), Keep(arguments->lights), Keep(arguments->treeMeshDistance),
         Keep(arguments->treeDrawDistance), Keep(arguments->treeFadeLength), Keep(arguments->maxMeshTrees),
         Keep(arguments->layer)});
}

inline void RecordTerrainCalls()
{
    // The static's initializer runs once per program, however many fixtures call this function.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.TerrainData::get_heightmapWidth", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainData::get_heightmapHeight", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainData::Internal_SetHeights",
                           void(MonoObject*, int, int, int, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.TerrainData::Internal_SetHeightsDelayLOD",
                           void(MonoObject*, int, int, int, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.TerrainData::Internal_SetDetailLayer",
                           void(MonoObject*, int, int, int, int, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.TerrainData::get_alphamapLayers", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainData::Internal_SetAlphamaps",
                           void(MonoObject*, int, int, int, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.TerrainData::get_alphamapTextureCount", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainData::GetAlphamapTexture", MonoObject*(MonoObject*, int)>();
        // The scripted result is the number of trees the asset claims to have removed, which lets
        // a test choose between none and some.
        RecordInternalCall<"MirunEngine.TerrainData::INTERNAL_CALL_RemoveTrees",
                           int(MonoObject*, Floats2*, float, int)>();
        // The pointer is where the native side would put the answer. The recorder notes the bytes
        // found there and writes nothing, so the caller keeps the value it came with.
        RecordInternalCall<"MirunEngine.TerrainData::INTERNAL_get_size", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.TerrainData::INTERNAL_set_size", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.TerrainData::INTERNAL_set_wavingGrassTint", void(MonoObject*, Floats4*)>();

        // Nothing is written back into the new handle either; the object exists on the managed
        // side with no native renderer behind it.
        RecordInternalCall<"MirunEngine.TerrainRenderer::INTERNAL_CALL_TerrainRenderer",
                           void(MonoObject*, int, MonoObject*, Floats3*, int)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::Dispose", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::ReloadPrecomputedError", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::ReloadBounds", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::ReloadAll", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::Internal_RenderStep1",
                           void(MonoObject*, MonoObject*, int, float, float, int)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::RenderStep2", void(MonoObject*)>();
        // MonoBoolean is recorded by its own bytes over zeroed bits, so true shows as 0x1.
        RecordInternalCall<"MirunEngine.TerrainRenderer::RenderStep3",
                           void(MonoObject*, MonoObject*, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::SetNeighbors",
                           void(MonoObject*, MonoObject*, MonoObject*, MonoObject*, MonoObject*)>();
        // Zero bits would be a null asset. Fixtures that want the renderers kept must script a
        // live one.
        RecordInternalCall<"MirunEngine.TerrainRenderer::get_terrainData", MonoObject*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::set_lightmapIndex", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.TerrainRenderer::SetLightmapSize", void(MonoObject*, int)>();

        RecordInternalCall<"MirunEngine.DetailRenderer::INTERNAL_CALL_DetailRenderer",
                           void(MonoObject*, MonoObject*, Floats3*, int)>();
        RecordInternalCall<"MirunEngine.DetailRenderer::Dispose", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.DetailRenderer::Render", void(MonoObject*, MonoObject*, float, int, float)>();
        RecordInternalCall<"MirunEngine.DetailRenderer::set_lightmapIndex", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.DetailRenderer::ReloadAllDetails", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.DetailRenderer::ReloadDirtyDetails", void(MonoObject*)>();

        RecordInternalCall<"MirunEngine.TreeRenderer::INTERNAL_CALL_TreeRenderer",
                           void(MonoObject*, MonoObject*, Floats3*, int)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::INTERNAL_CALL_RemoveTrees",
                           void(MonoObject*, Floats3*, float, int)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::ReloadTrees", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::RenderShadowCasters",
                           void(MonoObject*, MonoObject*, MonoObject*, float, int, int)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::Cleanup", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::InjectTree", void(MonoObject*, TreeInstanceBytes*)>();
        RecordInternalCall<"MirunEngine.TreeRenderer::set_lightmapIndex", void(MonoObject*, int)>();
        // Registered by hand: the template would keep the record as raw bytes, with the camera's
        // and the lights' addresses in the text, which no test could compare.
        RegisterInternalCall("MirunEngine.TreeRenderer::Render", reinterpret_cast<const void*>(&RecordTreeRender));
        return true;
    }();
    (void)registered;
}
