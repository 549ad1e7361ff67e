/*
 * Takes a requested screenshot in steps: the request stores a path and a clamped size factor, the
 * capture reads back the frame or renders shifted frames into a larger image, and a writer thread
 * turns that image into a PNG file. The state at file level holds one pending request and one
 * writer job. A capture therefore waits for the previous writer before it replaces the job, so no
 * more than one file is being written at a time.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
constexpr const char* kScreenshotSource = "Runtime/Misc/CaptureScreenshot";
constexpr int kMaxAnisotropy = 16;

// Owns all the writer needs, so the thread works on its own image while the next frames are
// rendered.
struct ScreenshotJob
{
    std::string path;
    std::unique_ptr<ImageBuffer> image;
};

// An empty value means that nothing is requested. The factor has no such state and keeps its last
// value after the capture.
std::optional<std::string> gPendingPath;
int gSizeFactor = 0;

Thread& WriterThread()
{
    static Thread thread;
    return thread;
}

// The job of the running writer, released once it has been waited for.
std::unique_ptr<ScreenshotJob>& WriterJob()
{
    // The thread holds only a raw pointer to this job, so the job must not be replaced or released
    // while the thread runs.
    static std::unique_ptr<ScreenshotJob> job;
    return job;
}

void LogScreenshotError(const char* message)
{
    LogConsoleMessageString(message, 0, kScreenshotSource, 0, kLogError, 0);
}

bool IsImageAllocated(const ImageBuffer& image)
{
    return image.GetImageData() != nullptr;
}

// Runs on the writer thread. The RGBA image is first copied into an RGB24 one, which drops the
// alpha channel before encoding. Failure to allocate, encode or write ends in the same logged
// message, and the returned pointer carries no result.
void* StoreScreenshot(void* userData)
{
    auto& job = *static_cast<ScreenshotJob*>(userData);
    ImageBuffer rgb(job.image->GetWidth(), job.image->GetHeight(), kTexFormatRGB24);
    std::vector<std::uint8_t> png;
    bool stored = IsImageAllocated(rgb);
    if (stored)
    {
        rgb.BlitImage(*job.image);
        stored = ConvertImageToPNG(rgb, png) && WriteBytesToFile(png.data(), png.size(), job.path);
    }
    if (!stored)
        LogScreenshotError("Failed to store screen shot");
    return nullptr;
}

struct RememberedCamera
{
    int id;
    float viewport[4];
};

// Kept by ID and not by pointer, because frames are rendered between saving and restoring, and the
// texture may be gone by then.
struct RememberedTexture
{
    int id;
    float mipBias;
};

// Every camera's projection is shifted by a fraction of a pixel so the tiles
// sample between the pixels of a plain frame.
void ShiftCameras(const std::vector<RememberedCamera>& cameras, int row, int column, int factor)
{
    ScreenshotCameraHooks& hooks = InstalledHooks<ScreenshotCameraHooks>::Get();
    for (const RememberedCamera& camera : cameras)
    {
        float width = 0.0f;
        float height = 0.0f;
        // Resetting first makes each shift start from the camera's own projection, so the shifts
        // of successive tiles do not add up.
        if (!hooks.ResetProjection(camera.id) || !hooks.GetPixelSize(camera.id, width, height))
            continue;
        float projection[16];
        hooks.GetProjectionMatrix(camera.id, projection);
        // The shift in pixels runs from -0.5 to just under 0.5. Clip space is 2 units wide, so a
        // pixel measures 2 / width, hence the division by half the width. With factor 2 and width
        // 800, column 0 gives -0.5 / 400 = -0.00125 and column 1 gives 0.
        const float dx = (static_cast<float>(column) / factor - 0.5f) / (width * 0.5f);
        const float dy = (static_cast<float>(row) / factor - 0.5f) / (height * 0.5f);
        // In a column-major matrix, elements 12 and 13 are the translation, while 8 and 9 are
        // multiplied by z. A perspective divide by -z turns the sign round, so adding there moves
        // the picture the same way as subtracting here.
        if (hooks.IsOrthographic(camera.id))
        {
            projection[12] -= dx;
            projection[13] -= dy;
        }
        else
        {
            projection[8] += dx;
            projection[9] += dy;
        }
        hooks.SetProjectionMatrix(camera.id, projection);
    }
}

// Renders factor x factor shifted frames into result, interleaving their pixels.
void CaptureTiles(const ImageBuffer& result, ImageBuffer& tile, const int window[4], int factor)
{
    ScreenshotCameraHooks& hooks = InstalledHooks<ScreenshotCameraHooks>::Get();
    std::vector<int> cameraIDs;
    hooks.GetCameraIDs(cameraIDs);
    std::vector<RememberedCamera> cameras;
    for (const int id : cameraIDs)
    {
        // A camera whose viewport cannot be read is left out, and so is neither shifted nor
        // restored.
        RememberedCamera camera{id, {}};
        if (hooks.GetNormalizedViewportRect(id, camera.viewport))
            cameras.push_back(camera);
    }
    int minAniso = 0;
    int maxAniso = 0;
    // The limits are shared by all textures, so they are read before being overridden and put back
    // after the last tile.
    TextureSettings::GetAnisoLimits(minAniso, maxAniso);
    TextureSettings::SetAnisotropyLimits(kMaxAnisotropy, kMaxAnisotropy);
    std::vector<Object*> objects;
    FindObjectsOfType(Texture::kClassID, &objects, false);
    std::vector<RememberedTexture> textures;
    // The bit width less one is the whole part of log2: factor 4 gives a drop of 1 + 2 = 3, factor
    // 3 gives 1 + 1 = 2. Each doubling of the size calls for one finer mip level.
    const float biasDrop = 1.0f + static_cast<float>(std::bit_width(static_cast<unsigned>(factor)) - 1);
    for (Object* object : objects)
    {
        auto* texture = static_cast<Texture*>(object);
        textures.push_back(RememberedTexture{texture->GetInstanceID(), texture->GetSettings().m_MipBias});
        if (texture->HasMipMap())
            texture->SetMipMapBias(texture->GetSettings().m_MipBias - biasDrop);
        texture->ApplySettings();
    }

    GfxDevice& device = GetGfxDevice();
    const int width = window[2];
    const int height = window[3];
    for (int row = 0; row < factor; ++row)
        for (int column = 0; column < factor; ++column)
        {
            ShiftCameras(cameras, row, column, factor);
            hooks.RenderFrame();
            device.ReadbackPixelsRGBA(window[0], window[1], width, height, tile.GetImageData());
            // Pixel (x, y) of a tile lands at (column + x * factor, row + y * factor). With factor
            // 2, row 1 and column 0, pixel (3, 5) goes to (6, 11).
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    std::memcpy(result.GetRowPtr(row + y * factor) + (column + x * factor) * 4,
                                tile.GetRowPtr(y) + x * 4, 4);
        }

    // Comes before the texture loop so that the ApplySettings calls there run under the old
    // limits.
    TextureSettings::SetAnisotropyLimits(minAniso, maxAniso);
    for (const RememberedTexture& remembered : textures)
        if (auto* texture = DynamicCast<Texture>(LookUpLoadedObject(remembered.id)))
        {
            texture->SetMipMapBias(remembered.mipBias);
            texture->ApplySettings();
        }
    // The reset removes the shift of the last tile, and a camera that no longer answers is
    // skipped.
    for (const RememberedCamera& camera : cameras)
        if (hooks.ResetProjection(camera.id))
            hooks.SetNormalizedViewportRect(camera.id, camera.viewport);
}

// The frame (or the supersampled frames) in an RGBA32 image; null when it cannot be captured.
std::unique_ptr<ImageBuffer> CaptureImage(int factor)
{
    int window[4] = {};
    InstalledHooks<ScreenshotCameraHooks>::Get().GetWindowRect(window);
    const int width = window[2];
    const int height = window[3];
    // Factors 0 and 1 both read the frame that is already there, without rendering again.
    if (factor < 2)
    {
        auto image = std::make_unique<ImageBuffer>(width, height, kTexFormatRGBA32);
        if (!IsImageAllocated(*image) ||
            !GetGfxDevice().ReadbackPixelsRGBA(window[0], window[1], width, height, image->GetImageData()))
            return nullptr;
        return image;
    }
    auto result = std::make_unique<ImageBuffer>(width * factor, height * factor, kTexFormatRGBA32);
    ImageBuffer tile(width, height, kTexFormatRGBA32);
    // A tile that cannot be allocated would fill the picture with garbage.
    if (!IsImageAllocated(*result) || !IsImageAllocated(tile))
        return nullptr;
    CaptureTiles(*result, tile, window, factor);
    return result;
}
} // namespace

void RequestScreenshot(const std::string& fileName, int sizeFactor)
{
    gPendingPath = AppendPathName(GetDocumentsFolderPath(), fileName);
    // A factor of 20 becomes 16 and -3 becomes 0.
    gSizeFactor = std::clamp(sizeFactor, 0, kMaxScreenshotSizeFactor);
}

bool IsScreenshotRequested()
{
    return gPendingPath.has_value();
}

int GetRequestedScreenshotSizeFactor()
{
    return gSizeFactor;
}

void CaptureRequestedScreenshot()
{
    if (!gPendingPath)
        return;
    std::unique_ptr<ImageBuffer> image = CaptureImage(gSizeFactor);
    if (image == nullptr)
    {
        LogScreenshotError("Failed to capture screen shot");
        // A failed capture drops the request too, so it is not tried again on the next frame.
        gPendingPath.reset();
        return;
    }
    // Must come before the job is replaced, since the assignment frees the old one. Waiting only
    // after the capture lets the previous writer work in the meantime.
    WaitForScreenshotWriter();
    WriterJob() = std::make_unique<ScreenshotJob>(ScreenshotJob{*gPendingPath, std::move(image)});
    WriterThread().Run(&StoreScreenshot, WriterJob().get());
    gPendingPath.reset();
}

void WaitForScreenshotWriter()
{
    // The job is released only after the thread has ended, which also frees the captured image.
    WriterThread().WaitForExit();
    WriterJob().reset();
}
