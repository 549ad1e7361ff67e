/*
 * Holds a video frame in CPU memory and copies it into a texture whose sides are padded to powers
 * of two. Setting up the memory allocates the pixel buffer, fills the texture with an opaque
 * colour and scales the UVs to the part that holds the picture. After that, an upload repeats the
 * frame's last row and column and sends the buffer as a sub-image. Instances join a shared list
 * when constructed and leave it when destroyed, and the static functions walk that list to update,
 * pause or stop them together.
 */
#include "Runtime/Graphics/BaseVideoTexture.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::uint32_t kOpaqueFill = 255;
constexpr std::size_t kBufferAlignment = 16;
constexpr std::int64_t kMaximumBufferPixels = std::int64_t {1} << 30;
constexpr int kBilinearFilter = 1;
constexpr int kClampWrap = 1;

std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// Fixed-point tables scaled by 256. Luma is 298 * (i - 16), so 16 gives 0; the chroma entries are
// centred on 128 and add 128 before the shift to round, so vToRed is 0 at 128 and 203 at 255.
YuvConversionTables BuildYuvConversionTables()
{
    YuvConversionTables tables;
    for (int i = 0; i < 256; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        tables.luma[index] = (298 * i - 4768) >> 8;
        tables.vToRed[index] = (409 * i - 52224) >> 8;
        tables.vToGreen[index] = (208 * i - 26496) >> 8;
        tables.uToGreen[index] = (100 * i - 12672) >> 8;
        tables.uToBlue[index] = (516 * i - 65920) >> 8;
    }
    // Sums of table entries can fall below 0 or above 255. Adding kClampOffset to a sum gives its
    // index here, so a lookup replaces two comparisons.
    for (std::size_t i = 0; i < tables.clamp.size(); ++i)
        tables.clamp[i] = static_cast<std::uint8_t>(
            std::clamp(static_cast<int>(i) - YuvConversionTables::kClampOffset, 0, 255));
    return tables;
}

void LogVideoError(const char* message, int instanceID)
{
    LogConsoleMessageString(message, 0, "Runtime/Graphics/BaseVideoTexture", 0, kLogError, instanceID);
}
} // namespace

const YuvConversionTables& GetYuvConversionTables()
{
    static const YuvConversionTables tables = BuildYuvConversionTables();
    return tables;
}

void BaseVideoTexture::FreeAligned::operator()(std::uint8_t* memory) const
{
    // Memory from std::aligned_alloc must go back through std::free, not delete[].
    std::free(memory);
}

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The tables are built on the first call, so that cost falls on construction and not on the
    // first frame converted.
    GetYuvConversionTables();
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    std::vector<BaseVideoTexture*>& textures = VideoTextures();
    const auto found = std::find(textures.begin(), textures.end(), this);
    if (found != textures.end())
        textures.erase(found);
    // The device may already be gone at shutdown, in which case there is no texture left to
    // delete.
    if (IsGfxDevice())
        GetGfxDeviceForTextures().DeleteTexture(GetTextureID());
}

int BaseVideoTexture::GetDimension() const
{
    return kTexDim2D;
}

int BaseVideoTexture::GetBufferTextureFormat() const
{
    return kTexFormatARGB32;
}

// Failures are logged and return before any member changes, so an earlier buffer and its sizes
// stay valid together. On success, the old buffer is freed when the new one replaces it.
void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        LogVideoError("Video frames need a positive size", GetInstanceID());
        return;
    }
    const std::int64_t paddedWidth = NextPowerOfTwo(static_cast<std::uint32_t>(width));
    const std::int64_t paddedHeight = NextPowerOfTwo(static_cast<std::uint32_t>(height));
    // One extra column and row are kept for edge copies, unless the side is already a full power
    // of two. A 640 by 480 frame has a 1024 by 512 texture and a 641 by 481 buffer, with 641 * 482
    // pixels allocated to include the spare row.
    const std::int64_t bufferWidth = std::min<std::int64_t>(std::int64_t {width} + 1, paddedWidth);
    const std::int64_t bufferHeight = std::min<std::int64_t>(std::int64_t {height} + 1, paddedHeight);
    const std::int64_t pixels = bufferWidth * (bufferHeight + 1);
    // A padded size that wrapped to 0 would leave no room for the frame.
    if (paddedWidth < width || paddedHeight < height || pixels >= kMaximumBufferPixels ||
        paddedWidth * paddedHeight >= kMaximumBufferPixels)
    {
        LogVideoError("integer overflow in multiplication", GetInstanceID());
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    // std::aligned_alloc expects a size that is a multiple of the alignment: 1235848 bytes become
    // 1235856.
    const std::size_t rounded = (bytes + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    std::unique_ptr<std::uint8_t[], FreeAligned> memory(
        static_cast<std::uint8_t*>(std::aligned_alloc(kBufferAlignment, rounded)));
    if (memory == nullptr)
    {
        LogVideoError("Could not allocate memory for the video frame", GetInstanceID());
        return;
    }
    m_BufferMemory = std::move(memory);
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_PaddedWidth = static_cast<int>(paddedWidth);
    m_PaddedHeight = static_cast<int>(paddedHeight);
    m_BufferWidth = static_cast<int>(bufferWidth);
    m_BufferHeight = static_cast<int>(bufferHeight);

    // One spare row in front of the frame.
    auto* words = reinterpret_cast<std::uint32_t*>(m_BufferMemory.get());
    std::fill_n(words, static_cast<std::size_t>(pixels), kOpaqueFill);
    m_FrameBuffer = words + m_BufferWidth;

    const int colorSpace = GetUploadColorSpace();
    if (IsGfxDevice())
    {
        // The whole padded texture is filled once, because later uploads cover only the buffer's
        // part of it.
        const std::vector<std::uint32_t> opaque(static_cast<std::size_t>(paddedWidth * paddedHeight), kOpaqueFill);
        GfxDevice& device = GetGfxDeviceForTextures();
        device.UploadTexture2D(GetTextureID(), kTexDim2D, reinterpret_cast<const std::uint8_t*>(opaque.data()),
                               m_PaddedWidth * m_PaddedHeight * 4, m_PaddedWidth, m_PaddedHeight,
                               GetBufferTextureFormat(), 1, true, 0, 0, colorSpace);
        device.SetTextureParams(GetTextureID(), kTexDim2D, kBilinearFilter, kClampWrap, 1, false, colorSpace);
    }
    m_UpdatedThisFrame = true;
    // For 640 by 480 the scale is 0.625 by 0.9375, which keeps sampling within the picture.
    SetUVScale(static_cast<float>(width) / static_cast<float>(m_PaddedWidth),
               static_cast<float>(height) / static_cast<float>(m_PaddedHeight));
}

void BaseVideoTexture::UploadVideoFrame()
{
    if (m_FrameBuffer == nullptr)
        return;
    const auto at = [&](int x, int y) -> std::uint32_t& {
        return m_FrameBuffer[static_cast<std::ptrdiff_t>(y) * m_BufferWidth + x];
    };
    // Repeats the last row and then the last column, so that bilinear filtering at the picture's
    // edge blends with the same colour and not with the fill. The column loop runs second and
    // includes the added row, which also sets the corner pixel.
    if (m_BufferHeight > m_VideoHeight && m_BufferHeight > 1)
        std::copy_n(&at(0, m_VideoHeight - 1), m_BufferWidth, &at(0, m_VideoHeight));
    if (m_BufferWidth > m_VideoWidth && m_BufferWidth > 1)
        for (int y = 0; y < m_BufferHeight; ++y)
            at(m_VideoWidth, y) = at(m_VideoWidth - 1, y);
    if (IsGfxDevice())
        GetGfxDeviceForTextures().UploadTextureSubData2D(
            GetTextureID(), reinterpret_cast<const std::uint8_t*>(m_FrameBuffer), m_BufferWidth * m_BufferHeight * 4,
            0, 0, 0, m_BufferWidth, m_BufferHeight, GetBufferTextureFormat(), GetUploadColorSpace());
    m_UpdatedThisFrame = true;
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    m_BufferMemory.reset();
    m_FrameBuffer = nullptr;
}

// The view refers to the frame buffer itself, so it must not outlive ReleaseVideoMemory or a new
// InitVideoMemory. Its row pitch is that of the buffer, which can be one pixel wider than the
// picture.
bool BaseVideoTexture::GetCurrentFrame(ImageView& frame) const
{
    if (m_FrameBuffer == nullptr)
        return false;
    frame = ImageView(m_VideoWidth, m_VideoHeight, m_BufferWidth * 4, GetBufferTextureFormat(), m_FrameBuffer);
    return true;
}

bool BaseVideoTexture::ExtractImage(ImageView& destination, int) const
{
    ImageView frame;
    // Without video memory, the destination is left as it was.
    if (!GetCurrentFrame(frame))
        return false;
    destination.BlitImage(frame, kImageBlitCopy);
    return true;
}

void BaseVideoTexture::UpdateAllVideoTextures()
{
    // By index: an update may add video textures to the list.
    const std::vector<BaseVideoTexture*>& textures = VideoTextures();
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        BaseVideoTexture* texture = textures[i];
        // Cleared even for textures that are not playing, so the flag tells whether a frame
        // arrived since this pass reached the texture.
        texture->m_UpdatedThisFrame = false;
        if (texture->IsPlaying())
            texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::PauseAllVideoTextures()
{
    // Pause must not create or destroy a video texture, because changing the list would invalidate
    // this loop; the same holds for Stop below.
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Pause();
}

void BaseVideoTexture::StopAllVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Stop();
}
