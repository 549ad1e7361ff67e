#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Renderers: their per-pass update before drawing.
class RendererHooks
{
public:
    virtual ~RendererHooks() = default;
    virtual void UpdateAllRenderers() {}
};
