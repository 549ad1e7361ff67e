#pragma once

#include <vector>

#include "Runtime/Misc/InstalledHooks.h"

class Object;

// What a level change asks of subsystems built above the engine core, beside
// their per-pass updates: cameras, render textures, the device,
// quality and lightmap settings, video textures.
class LevelLoadingHooks
{
public:
    virtual ~LevelLoadingHooks() = default;
    // Before the old level's objects go.
    virtual void FlushCuller() {}
    virtual void VideoTexturesBeforeLevelChange() {}
    // After the new level's objects are awake.
    virtual void ReleaseAllRenderTextures() {}
    virtual void InvalidateGraphicsState() {}
    virtual void ApplyQualitySettings() {}
    // The legacy particle emitters', animators' and physics' random generators, in that order.
    virtual void ReseedRandomGenerator(int, unsigned) {}
    // An additive level brought its lightmap settings: shift the new
    // renderers' lightmap indices past the current lightmaps, tell the
    // "Terrain" scripts, append the lightmaps and destroy the loaded settings.
    virtual void MergeAdditiveLightmaps(Object&, const std::vector<Object*>&) {}
};
