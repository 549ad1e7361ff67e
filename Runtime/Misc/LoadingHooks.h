#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Background loading: the hand-over of finished operations to the main thread.
class PreloadManagerHooks
{
public:
    virtual ~PreloadManagerHooks() = default;
    virtual void UpdatePreloading() {}
};

// Downloads decoded while they arrive: their progress, once per pass.
class WebStreamHooks
{
public:
    virtual ~WebStreamHooks() = default;
    virtual void UpdateMirunWebStreams() {}
};

// Textures read on the loading thread upload their pixels on the main thread.
class TextureUploadHooks
{
public:
    virtual ~TextureUploadHooks() = default;
    virtual void IntegrateThreadedUploads() {}
};
