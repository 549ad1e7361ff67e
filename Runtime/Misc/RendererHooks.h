#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Renderers and skinned meshes: their per-pass updates before drawing.
class RendererHooks
{
public:
    virtual ~RendererHooks() = default;
    virtual void UpdateAllRenderers() {}
    virtual void SkinAllVisible() {}
};
