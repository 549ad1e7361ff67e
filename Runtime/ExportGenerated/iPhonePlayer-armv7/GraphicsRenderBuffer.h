#pragma once

#include "Runtime/Mono/MonoIncludes.h"

struct RenderSurface;

// MirunEngine.RenderBuffer: the owning render texture's managed object and
// the device surface.
struct ManagedRenderBuffer
{
    MonoObject* renderTexture;
    RenderSurface* nativeSurface;
};
static_assert(sizeof(ManagedRenderBuffer) == 16, "MirunEngine.RenderBuffer is two references");
