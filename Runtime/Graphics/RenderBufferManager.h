#pragma once

#include <list>
#include <set>

class RenderTexture;

// The pool of temporary render textures: handed out by size and format,
// reused when a matching one was given back, and destroyed once unused for
// more than kFramesToKeep collections.
class RenderBufferManager
{
public:
    static constexpr int kFramesToKeep = 15;
    // readWrite values of GetTempBuffer.
    enum ReadWrite
    {
        kReadWriteDefault = 0,
        kReadWriteLinear = 1,
        kReadWriteSRGB = 2
    };

    RenderBufferManager() = default;
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;
    ~RenderBufferManager() { Cleanup(); }

    // A width and height of -1 take the current camera's pixel size. Null for
    // a cube map of no size or not square and a power of two, or when the
    // camera's size is asked for without a current camera.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cubemap,
                                 bool discardHint, int readWrite);
    // Null is ignored; a texture the pool did not hand out is logged and kept.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Once per frame.
    void GarbageCollectTemporaryRTs();
    // Destroys every pooled texture, handed out or free.
    void Cleanup();

private:
    struct FreeEntry
    {
        int releaseFrame;
        int instanceID;
    };
    RenderTexture* TakeFree(int width, int height, int depthFormat, int colorFormat, bool cubemap, bool sRGB);
    RenderTexture* MakeNew(int width, int height, int depthFormat, int colorFormat, bool cubemap, bool sRGB);

    std::list<FreeEntry> m_Free;
    std::set<int> m_Taken;
    int m_TempBufferCounter = 0;
    int m_Frame = 0;
};

// Null outside start-up and shutdown.
RenderBufferManager* GetRenderBufferManager();
// Also lets the player loop run the pool's collection each frame.
void InitRenderBufferManager();
void CleanupRenderBufferManager();
