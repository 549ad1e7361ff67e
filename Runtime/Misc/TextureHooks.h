#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Temporary render textures: buffers unused for a while are released.
class RenderTexturePoolHooks
{
public:
    virtual ~RenderTexturePoolHooks() = default;
    virtual void GarbageCollectTemporaryRTs() {}
};

// Pixel read-backs asked for outside drawing, carried out while the pass draws.
class PendingReadPixelsHooks
{
public:
    virtual ~PendingReadPixelsHooks() = default;
    virtual void ProcessPendingReadPixels() {}
};

// Textures fed by a video source.
class VideoTextureHooks
{
public:
    virtual ~VideoTextureHooks() = default;
    virtual void UpdateAllVideoTextures() {}
};
