/*
 * Gives image filter tests a known setting: it overrides the graphics caps, renews the temporary
 * texture pool and hands out filters whose callback logs its arguments. The callback is a plain
 * function pointer, so the log and the hook it uses live in static storage, and the constructor
 * clears both for the next test. The destructor puts the saved caps back.
 */
#pragma once

#include <functional>
#include <vector>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

// For one test: a device with non-power-of-two render textures, a fresh
// temporary pool, and filters that only note how they were called.
class ImageFilterSupport
{
public:
    struct Call
    {
        Object* object;
        RenderTexture* source;
        RenderTexture* destination;
    };

    ImageFilterSupport() : m_Caps(GetGraphicsCaps()), m_HadPool(GetRenderBufferManager() != nullptr)
    {
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().npotSupport = 2;
        InitRenderBufferManager();
        CleanupImageFilters();
        Calls().clear();
        During() = nullptr;
    }
    ~ImageFilterSupport()
    {
        // An earlier pool is not kept: where there was one, a new one is made, so its textures
        // must not be held across a test.
        if (m_HadPool)
            InitRenderBufferManager();
        else
            CleanupRenderBufferManager();
        CleanupImageFilters();
        GetGraphicsCaps() = m_Caps;
    }
    ImageFilterSupport(const ImageFilterSupport&) = delete;
    ImageFilterSupport& operator=(const ImageFilterSupport&) = delete;

    static ImageFilter Filter(Object& owner, bool opaque = false, bool transformsToLDR = false)
    {
        ImageFilter filter;
        filter.object = &owner;
        filter.callback = Record;
        filter.transformsToLDR = transformsToLDR;
        filter.opaque = opaque;
        return filter;
    }
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    // Run inside every recorded filter call, after it is noted.
    static std::function<void()>& During()
    {
        static std::function<void()> during;
        return during;
    }

private:
    static void Record(Object* object, RenderTexture* source, RenderTexture* destination)
    {
        Calls().push_back({object, source, destination});
        // The hook is optional, and calling an empty std::function would throw.
        if (During())
            During()();
    }

    DeviceCaps m_Caps;
    bool m_HadPool;
};
