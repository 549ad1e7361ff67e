/*
 * Hands out temporary render textures and takes them back for reuse. GetTempBuffer turns default
 * formats and camera-relative sizes into real values, looks for an exact match with TakeFree and
 * otherwise calls MakeNew. Instance IDs move between m_Taken and m_Free as textures are handed out
 * and released, while GarbageCollectTemporaryRTs advances the frame counter that ages the free
 * ones. InitRenderBufferManager has to run before GetRenderBufferManager gives a pool.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include <cmath>
#include <memory>
#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GrabPassBuffers.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/TextureHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The pool keeps instance IDs, not pointers, so a texture destroyed elsewhere turns up here as
// null instead of a dangling pointer.
RenderTexture* FindRenderTexture(int instanceID)
{
    return DynamicCast<RenderTexture>(LookUpLoadedObject(instanceID));
}

void DestroyRenderTexture(int instanceID)
{
    if (RenderTexture* texture = FindRenderTexture(instanceID))
        DestroySingleObject(texture);
}

std::unique_ptr<RenderBufferManager>& PoolInstance()
{
    static std::unique_ptr<RenderBufferManager> instance;
    return instance;
}

class PoolCollection final : public RenderTexturePoolHooks
{
public:
    void GarbageCollectTemporaryRTs() override
    {
        if (RenderBufferManager* pool = GetRenderBufferManager())
            pool->GarbageCollectTemporaryRTs();
    }
};

PoolCollection gPoolCollection;
RenderTextureGrabBuffers gGrabBuffers;
} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                   bool cubemap, bool discardHint, int readWrite)
{
    GfxDevice& device = GetGfxDevice();
    // Default formats are resolved before the search because pooled textures store the real format
    // that TakeFree compares.
    if (colorFormat == RenderTexture::kDefaultColorFormat)
        colorFormat = device.GetDefaultRenderTextureFormat();
    else if (colorFormat == RenderTexture::kDefaultHDRColorFormat)
        colorFormat = device.GetDefaultHDRRenderTextureFormat();
    bool sRGB = readWrite == kReadWriteSRGB ||
                (readWrite == kReadWriteDefault && GetActiveColorSpace() == kLinearColorSpace);
    // SetSRGBReadWrite refuses sRGB for the default HDR format, so a request that kept it true
    // would never match a pooled texture.
    if (colorFormat == device.GetDefaultHDRRenderTextureFormat())
        sRGB = false;

    if (width < 1 || height < 1)
    {
        if (cubemap)
            return nullptr;
        float cameraWidth = 0.0f;
        float cameraHeight = 0.0f;
        if (!InstalledHooks<CameraHooks>::Get().GetCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // Rounds to the nearest pixel: a camera width of 1279.5 gives 1280 and 1279.4 gives 1279.
        // Each side is replaced on its own, so 512 by -1 keeps the width and takes the camera's
        // height.
        if (width == -1)
            width = static_cast<int>(std::floor(cameraWidth + 0.5f));
        if (height == -1)
            height = static_cast<int>(std::floor(cameraHeight + 0.5f));
    }
    if (cubemap && (width != height || !IsPowerOfTwo(width)))
        return nullptr;

    if (RenderTexture* reused = TakeFree(width, height, depthFormat, colorFormat, cubemap, sRGB))
    {
        reused->SetDiscardHint(discardHint);
        if (discardHint)
            reused->DiscardContents();
        return reused;
    }
    return MakeNew(width, height, depthFormat, colorFormat, cubemap, sRGB);
}

RenderTexture* RenderBufferManager::TakeFree(int width, int height, int depthFormat, int colorFormat, bool cubemap,
                                             bool sRGB)
{
    // Releases are appended, so the match that has been free longest is taken first.
    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        RenderTexture* texture = FindRenderTexture(entry->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->IsCubemap() != cubemap ||
            texture->GetSRGBReadWrite() != sRGB || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        m_Taken.insert(entry->instanceID);
        m_Free.erase(entry);
        // Sampler changes made by the previous user are dropped, then the clamp mode a new render
        // texture starts with is set again.
        texture->ResetTextureSettings();
        texture->SetWrapMode(RenderTexture::kWrapClamp);
        return texture;
    }
    return nullptr;
}

RenderTexture* RenderBufferManager::MakeNew(int width, int height, int depthFormat, int colorFormat, bool cubemap,
                                            bool sRGB)
{
    ++m_TempBufferCounter;
    auto* texture = static_cast<RenderTexture*>(CreateObjectOfClass<RenderTexture>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kDontSave);
    texture->SetName(("TempBuffer " + std::to_string(m_TempBufferCounter)).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    // The colour format goes in before SetSRGBReadWrite, which checks it, and the fields go in
    // before FinishLoad, which corrects them and lists the texture for ReleaseAll. The surfaces
    // are made later, on first activation.
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetCubemap(cubemap);
    texture->SetSRGBReadWrite(sRGB);
    texture->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // A second release of the same texture also ends here, since the first one already took its ID
    // out of m_Taken.
    if (m_Taken.erase(texture->GetInstanceID()) == 0)
    {
        LogConsoleMessageString("Attempting to release RenderTexture that were not gotten as a temp buffer", 0,
                                "Runtime/Graphics/RenderBufferManager", 0, kLogError, texture->GetInstanceID());
        return;
    }
    m_Free.push_back(FreeEntry{m_Frame, texture->GetInstanceID()});
}

void RenderBufferManager::GarbageCollectTemporaryRTs()
{
    ++m_Frame;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        // A texture released at frame 10 survives through frame 25 and is destroyed at 26, as 26 -
        // 10 exceeds 15. An entry stamped later than the current frame is dropped too.
        if (m_Frame - entry->releaseFrame > kFramesToKeep || entry->releaseFrame > m_Frame)
        {
            DestroyRenderTexture(entry->instanceID);
            entry = m_Free.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

// Pointers that callers still hold to handed-out textures are dead after this.
void RenderBufferManager::Cleanup()
{
    for (const FreeEntry& entry : m_Free)
        DestroyRenderTexture(entry.instanceID);
    for (const int instanceID : m_Taken)
        DestroyRenderTexture(instanceID);
    m_Free.clear();
    m_Taken.clear();
}

RenderBufferManager* GetRenderBufferManager()
{
    return PoolInstance().get();
}

void InitRenderBufferManager()
{
    PoolInstance() = std::make_unique<RenderBufferManager>();
    InstalledHooks<RenderTexturePoolHooks>::Install(&gPoolCollection);
    InstalledHooks<Glazier::GrabBufferHooks>::Install(&gGrabBuffers);
}

void CleanupRenderBufferManager()
{
    // The hooks go first so that nothing reaches the pool through them during teardown; resetting
    // the pointer then runs the destructor, which calls Cleanup.
    InstalledHooks<RenderTexturePoolHooks>::Install(nullptr);
    InstalledHooks<Glazier::GrabBufferHooks>::Install(nullptr);
    Glazier::ForgetGrabTextures();
    PoolInstance().reset();
}
