/*
 * Keeps the pixels of a 2D texture in main memory, the mip chains of its images back to back, and
 * sends them to the graphics device. InitTexture or the stream loader sets up that memory, the
 * pixel setters change it, and Upload makes one device texture from a power-of-two size or a
 * scaled and a padded one from other sizes. Upload then drops the pixels of a texture that is not
 * readable, so later pixel access fails and a reload goes back to disk. Textures awakened on a
 * loading thread and screen reads made outside drawing wait in two queues, which the installed
 * hooks empty.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TextureHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kMaximumSize = 10000;
// Allocation and release of image memory both use this value; aligned operator new and delete must
// be given the same alignment.
constexpr std::size_t kMemoryAlignment = 32;
// Uploads of the loading thread larger than this keep the list locked.
constexpr int kUnlockedUploadBytes = 0x80000;
// A bit of the awake mode: when it is set, FinishLoad skips a texture that is already on the
// device.
constexpr int kAwakeUploadsOnlyOnce = 2;
// Opaque white, returned by the single-pixel getters when the pixels or the image index can't be
// used.
const ColorRGBAf kUnreadablePixel(1.0f, 1.0f, 1.0f, 1.0f);

void LogTextureError(const std::string& message, int instanceID = 0)
{
    LogConsoleMessageString(message, 0, "Runtime/Graphics/Texture2D", 0, kLogError, instanceID);
}

// Rounds down: 8 gives 3 and 9 also gives 3. Both 0 and 1 give 0, so an empty size does no harm
// here.
int Log2(std::uint32_t value)
{
    int log = 0;
    while (value > 1)
    {
        value >>= 1;
        ++log;
    }
    return log;
}

// The arguments of one postponed ReadPixels call. The apply fields are filled in later, when Apply
// is called while the read is still waiting, so that the upload follows the read. The texture
// pointer does not own its target; the texture's destructor removes its requests from the queue.
struct ReadPixelsRequest
{
    Texture2D* texture = nullptr;
    int imageIndex = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int destX = 0;
    int destY = 0;
    bool flip = false;
    bool recalculateMipMaps = false;
    bool applyPending = false;
    bool applyUpdateMipmaps = false;
    bool applyMakeNoLongerReadable = false;
};

// Newest first.
std::vector<ReadPixelsRequest>& ReadPixelsQueue()
{
    static std::vector<ReadPixelsRequest> queue;
    return queue;
}

// Textures whose loading thread has finished with them and which still need an upload. The list is
// shared between threads, so the mutex must be held to touch it. The pointers own nothing; a dying
// texture takes itself out.
struct PendingUploads
{
    std::mutex mutex;
    std::vector<Texture2D*> textures;
};

PendingUploads& GetPendingUploads()
{
    static PendingUploads pending;
    return pending;
}

// Pixel reads and writes wait for drawing when asked for outside it.
bool MustDefer()
{
    // An active render texture gives a read something to read from, so it can run at once even
    // when the player is not rendering. With no device at all the work is postponed too.
    return !IsPlayerRendering() && (!IsGfxDevice() || GetGfxDevice().GetActiveRenderTexture() == nullptr);
}

// Carries the hook calls to the static functions of the class. One object serves both interfaces,
// so InitializeClass installs the same address twice.
class Texture2DHooks final : public PendingReadPixelsHooks, public TextureUploadHooks
{
public:
    void ProcessPendingReadPixels() override { Texture2D::ProcessPendingReadPixels(); }
    void IntegrateThreadedUploads() override { Texture2D::IntegrateThreadedUploads(); }
};

Texture2DHooks gTexture2DHooks;
} // namespace

// The array form of delete with an explicit alignment has to match the operator new[] in
// AllocateImageMemory; a plain delete[] on this memory would be undefined behaviour.
void Texture2D::FreeAligned::operator()(std::uint8_t* data) const
{
    ::operator delete[](data, std::align_val_t {kMemoryAlignment});
}

// The bytes are left uninitialised. InitTexture clears them itself and the stream loader
// overwrites them.
Texture2D::ImageMemory Texture2D::AllocateImageMemory(std::size_t bytes)
{
    return ImageMemory(static_cast<std::uint8_t*>(::operator new[](bytes, std::align_val_t {kMemoryAlignment})));
}

// The second device name is taken up front and kept for the object's whole life, even if the size
// is a power of two and it stays unused. Only the contents behind the name come and go, as the
// uploaded flags record.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode), m_UnscaledTexID(TakeTextureID())
{
}

Texture2D::~Texture2D()
{
    // The device textures are deleted while their names still belong to this object; the extra
    // name is handed back only afterwards.
    ReleaseDeviceTextures();
    GiveBackTextureID(m_UnscaledTexID);
    {
        // A texture destroyed before the main thread took it must not be uploaded.
        PendingUploads& pending = GetPendingUploads();
        std::lock_guard<std::mutex> lock(pending.mutex);
        std::erase(pending.textures, this);
    }
    auto& queue = ReadPixelsQueue();
    // Waiting reads hold a bare pointer to this texture, so they must go before the memory does.
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [this](const ReadPixelsRequest& request) { return request.texture == this; }),
                queue.end());
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

template <class TransferFunction> void Texture2D::TransferImageData(TransferFunction& transfer)
{
    // Computed in 64 bits from sizes clamped to zero, so neither a negative stored value nor a
    // large product can wrap around.
    const std::uint64_t total = static_cast<std::uint64_t>(std::max(m_CompleteImageSize, 0)) *
                                static_cast<std::uint64_t>(std::max(m_ImageCount, 0));
    // A texture without pixels, or with more than 32 bits can count, is written with size 0. When
    // reading, the next call replaces this value with the size found in the stream.
    std::uint32_t size = m_Data != nullptr && total <= std::numeric_limits<std::uint32_t>::max()
                             ? static_cast<std::uint32_t>(total)
                             : 0;
    transfer.TransferTypeless(size, "image data", 1);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        // Old device textures and pixels go first, since the fields read before this point may
        // already describe a different size. SetSize then derives the device size again, as it
        // follows from width and height.
        ReleaseDeviceTextures();
        m_Data.reset();
        SetSize(m_Width, m_Height);
        // Two checks are needed: the stream must hold as many bytes as the fields promise, and the
        // promised bytes must cover the size, format and mip chain. LevelData trusts those fields
        // and would otherwise walk past the end of the memory.
        if (size != total || !StoredSizeFits())
        {
            // The data is still transferred, with no destination, so that the read deals with the
            // same number of bytes as in the good case. The texture stays without pixels.
            transfer.TransferTypelessData(size, nullptr);
            LogTextureError("Texture data is smaller than its size and format need; the texture has no pixels",
                            GetInstanceID());
            return;
        }
        // At least one byte is allocated, because a null m_Data means "no pixels" throughout the
        // class and an empty texture must stay distinct from that.
        m_Data = AllocateImageMemory(std::max<std::uint32_t>(size, 1));
        transfer.TransferTypelessData(size, m_Data.get());
    }
    else
        transfer.TransferTypelessData(size, m_Data.get());
}

// Checks loaded fields before they are used to address memory. More bytes than needed are
// accepted, fewer are not. The range and format tests come first, so the size functions see only
// valid input.
bool Texture2D::StoredSizeFits() const
{
    if (m_Width < 0 || m_Height < 0 || m_Width > kMaximumSize || m_Height > kMaximumSize || m_ImageCount < 1 ||
        !IsValidTextureFormat(m_TextureFormat))
        return false;
    const int needed = m_MipMap ? ComputeMipmapSize(m_Width, m_Height, m_TextureFormat)
                                : ComputeImageSize(m_Width, m_Height, m_TextureFormat);
    return m_CompleteImageSize >= needed;
}

// Sets the real size together with the values derived from it, which must change as one. A 100 x
// 64 texture gets a device size of 128 x 64, is marked as not a power of two, and has texel sizes
// of 1/128 and 1/64. A zero device size uses 1 to avoid dividing by zero.
void Texture2D::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_GLWidth = static_cast<int>(NextPowerOfTwo(static_cast<std::uint32_t>(std::max(width, 0))));
    m_GLHeight = static_cast<int>(NextPowerOfTwo(static_cast<std::uint32_t>(std::max(height, 0))));
    m_PowerOfTwo = m_GLWidth == width && m_GLHeight == height;
    SetTexelSize(m_GLWidth > 0 ? 1.0f / static_cast<float>(m_GLWidth) : 1.0f,
                 m_GLHeight > 0 ? 1.0f / static_cast<float>(m_GLHeight) : 1.0f);
}

// Deletes what was uploaded but keeps the device names for the next upload. Without a device there
// is nothing to delete, yet the flags must still be cleared; otherwise a later Upload would update
// textures that do not exist.
void Texture2D::ReleaseDeviceTextures()
{
    if (!IsGfxDevice())
    {
        m_Uploaded = m_UnscaledUploaded = false;
        return;
    }
    if (m_Uploaded)
        GetGfxDeviceForTextures().DeleteTexture(GetTextureID());
    if (m_UnscaledUploaded)
        GetGfxDeviceForTextures().DeleteTexture(m_UnscaledTexID);
    m_Uploaded = m_UnscaledUploaded = false;
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Gives the texture a new size and format with zeroed pixels. The checks come before anything is
// released, so a refused call returns false and leaves the old texture as it was. Nothing is sent
// to the device here; that takes a later Upload.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    // The cast turns a negative width into a huge unsigned number, so one comparison covers both
    // ends of the range.
    if (static_cast<unsigned>(width) > kMaximumSize || height < 0 || height > kMaximumSize)
    {
        LogTextureError("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogTextureError("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipmaps = (flags & kInitMipMaps) != 0;
    const std::uint64_t imageSize = static_cast<std::uint64_t>(
        mipmaps ? ComputeMipmapSize(width, height, format) : ComputeImageSize(width, height, format));
    // Uncompressed images get one spare pixel at the end: a 4 x 4 RGBA32 texture without mips
    // takes 64 + 4 = 68 bytes. The spare bytes are not counted in m_CompleteImageSize, so they are
    // neither uploaded nor stored.
    const std::uint64_t slack = IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
    const std::uint64_t total = imageSize * static_cast<std::uint64_t>(std::max(imageCount, 0)) + slack;
    if (imageCount < 1 || total > std::numeric_limits<std::uint32_t>::max())
        return false;

    // With the keep flag the uploaded flags stay set, so the next Upload(false) updates the
    // existing device textures instead of creating them.
    if ((flags & kInitKeepDeviceTextures) == 0)
        ReleaseDeviceTextures();
    // The old pixels are freed before the new block is requested, so the two do not occupy memory
    // together.
    m_Data.reset();
    const std::size_t bytes = static_cast<std::size_t>(std::max<std::uint64_t>(total, 1));
    m_Data = AllocateImageMemory(bytes);
    // A new texture is black and clear rather than whatever the memory held.
    std::fill_n(m_Data.get(), bytes, std::uint8_t {0});
    m_TextureDimension = kTexDim2D;
    SetSize(width, height);
    m_TextureFormat = format;
    // The size of one image with its mips, not of all images; LevelData uses it as the step from
    // one image to the next.
    m_CompleteImageSize = static_cast<int>(imageSize);
    m_MipMap = mipmaps;
    m_ImageCount = imageCount;
    return true;
}

int Texture2D::GetMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

// The chain of the device size can be longer than the stored one. Halving 100 down to 1 takes 7
// levels, halving 128 takes 8; Upload has to fill the difference.
int Texture2D::GetGLMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1;
}

// The unscaled texture exists only for sizes that are not powers of two. In other cases the main
// texture already has the original pixels, so its name is returned.
int Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledUploaded ? m_UnscaledTexID : GetTextureID();
}

// Skips whole images, then adds up the levels before the wanted one. For a 4 x 4 RGBA32 image,
// level 1 starts at byte 64 and level 2 at 64 + 16 = 80. Nothing is checked: the caller must make
// sure that m_Data is set and that both indices are in range.
std::uint8_t* Texture2D::LevelData(int imageIndex, int mipLevel) const
{
    std::uint8_t* data = m_Data.get() + static_cast<std::ptrdiff_t>(imageIndex) * m_CompleteImageSize;
    int width = m_Width;
    int height = m_Height;
    for (int level = 0; level < mipLevel; ++level)
    {
        data += ComputeImageSize(width, height, m_TextureFormat);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return data;
}

// The view points straight into m_Data, so writes through it change the texture, and it must not
// be used after the pixels are freed or reallocated. Compressed formats are refused because they
// have no rows of single pixels. On failure outView is left unchanged.
bool Texture2D::GetImageView(ImageView& outView, int imageIndex, int mipLevel) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= GetMipmapCount())
        return false;
    const int width = std::max(m_Width >> mipLevel, 1);
    const int height = std::max(m_Height >> mipLevel, 1);
    outView = ImageView(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat,
                        LevelData(imageIndex, mipLevel));
    return true;
}

bool Texture2D::ExtractImage(ImageView& destination, int imageIndex) const
{
    return ExtractImage(destination, true, imageIndex);
}

// Fills the destination from the mip level closest to its size, either stretched to fit or copied
// into the corner with the border padded. Compressed levels are decoded into a temporary image
// first. The image index is not checked here, so the caller must pass a valid one.
bool Texture2D::ExtractImage(ImageView& destination, bool scale, int imageIndex) const
{
    if (m_Data == nullptr)
    {
        LogTextureError("Texture is not accessible.", GetInstanceID());
        return false;
    }
    // Sizes are compared as rounded-up powers of two, so the difference of the logarithms is the
    // number of halvings between them. From 256 x 256 to 60 x 20 the differences are 8 - 6 = 2 and
    // 8 - 5 = 3.
    const int widthRatio = Log2(NextPowerOfTwo(static_cast<std::uint32_t>(m_Width))) -
                           Log2(NextPowerOfTwo(static_cast<std::uint32_t>(destination.GetWidth())));
    const int heightRatio = Log2(NextPowerOfTwo(static_cast<std::uint32_t>(m_Height))) -
                            Log2(NextPowerOfTwo(static_cast<std::uint32_t>(destination.GetHeight())));
    // The larger difference wins, which gives level 3 (32 x 32) in that example. A destination
    // larger than the source gives a negative number and uses level 0; a texture without mips is
    // held at level 0 as well.
    const int level = std::min(GetMipmapCount() - 1, std::max(0, std::max(widthRatio, heightRatio)));
    const int width = std::max(m_Width >> level, 1);
    const int height = std::max(m_Height >> level, 1);

    ImageBuffer decoded;
    ImageView source;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        // Compressed data comes in blocks of 4 x 4 pixels, so the decoder needs room for whole
        // blocks: a width of 6 is decoded into 8. The sub-image then hides the extra columns and
        // rows.
        const int roundedWidth = (width + 3) / 4 * 4;
        const int roundedHeight = (height + 3) / 4 * 4;
        decoded.SetImage(roundedWidth, roundedHeight, kTexFormatRGBA32, true);
        if (!DecompressImage(m_TextureFormat, width, height, LevelData(imageIndex, level), roundedWidth,
                             roundedHeight, decoded.GetImageData()))
            return false;
        source = MakeSubImage(decoded, 0, 0, width, height);
    }
    else
        source = ImageView(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat,
                           LevelData(imageIndex, level));

    if (scale)
        destination.BlitImage(source, kImageBlitBilinearScale);
    else
    {
        destination.BlitImage(source, kImageBlitCopy);
        PadImageBorder(destination, width, height);
    }
    return true;
}

namespace
{
// Device-size images of every mip level of every image, back to back.
struct DeviceImages
{
    std::vector<std::uint8_t> bytes;
    int imageSize = 0;
};

// The same walk as LevelData, but for a given size and format, since the device images differ from
// the stored ones in both.
int LevelOffset(int width, int height, int format, int level)
{
    int offset = 0;
    for (int i = 0; i < level; ++i)
    {
        offset += ComputeImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return offset;
}

// Compressed blocks of the source level row by row into the corner of the
// destination level; the rest of each row and the rows above are zero.
void PadCompressedLevel(const std::uint8_t* source, int width, int height, std::uint8_t* dest, int destWidth,
                        int destHeight, int format)
{
    // A height of 4 gives the bytes of one row of blocks. With 8-byte blocks, a width of 100 has
    // 25 blocks or 200 bytes, and a destination width of 128 has 32 blocks or 256 bytes, so 56
    // bytes of each row stay zero.
    const int sourceRowBytes = ComputeImageSize(width, 4, format);
    const int destRowBytes = ComputeImageSize(destWidth, 4, format);
    const int rows = (height + 3) / 4;
    std::fill(dest, dest + ComputeImageSize(destWidth, destHeight, format), std::uint8_t {0});
    // The loop also stops at the end of the destination level, and the copy length is the shorter
    // row, so a source larger than the destination is cut off rather than written past it.
    for (int row = 0; row < rows && row * destRowBytes < ComputeImageSize(destWidth, destHeight, format); ++row)
        std::copy_n(source + static_cast<std::ptrdiff_t>(row) * sourceRowBytes, std::min(sourceRowBytes, destRowBytes),
                    dest + static_cast<std::ptrdiff_t>(row) * destRowBytes);
}
} // namespace

// Sends the pixels and the sampler settings to the device. newTexture forces the device textures
// to be created again; otherwise this happens only for one not uploaded yet. The early returns
// leave the pixels in memory, so an upload attempted without a device can be repeated later.
void Texture2D::Upload(bool newTexture)
{
    if (m_Data == nullptr)
    {
        LogTextureError("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0 || !IsGfxDevice())
        return;
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    GfxDevice& device = GetGfxDeviceForTextures();
    const int colorSpace = GetUploadColorSpace();
    const int deviceMips = GetGLMipmapCount();
    // Settings are applied after each upload, to the same name, because the two device textures
    // carry their sampler state separately.
    const auto send = [&](int textureID, const std::uint8_t* data, int imageSize, int format, bool isNew) {
        device.UploadTexture2D(textureID, m_TextureDimension, data, imageSize, m_GLWidth, m_GLHeight, format,
                               deviceMips, isNew, Texture::GetMasterTextureLimit(), m_LightmapFormat, colorSpace);
        m_TextureSettings.Apply(textureID, m_TextureDimension, HasMipMap(), colorSpace);
    };

    if (m_PowerOfTwo)
    {
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
        // A power-of-two texture already has the layout the device gets, so its memory is sent
        // directly with no copy.
        send(GetTextureID(), m_Data.get(), m_CompleteImageSize * m_ImageCount, m_TextureFormat,
             newTexture || !m_Uploaded);
        m_Uploaded = true;
    }
    else
    {
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // Scaling needs single pixels, so the scaled version of a compressed texture is sent as
        // RGBA32. The padded version keeps the compressed format, as whole blocks can be moved
        // without decoding.
        const int scaledFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
        const auto imageSizeOf = [&](int format) {
            return m_MipMap ? ComputeMipmapSize(m_GLWidth, m_GLHeight, format)
                            : ComputeImageSize(m_GLWidth, m_GLHeight, format);
        };
        DeviceImages scaled {std::vector<std::uint8_t>(), imageSizeOf(scaledFormat)};
        DeviceImages padded {std::vector<std::uint8_t>(), imageSizeOf(m_TextureFormat)};
        scaled.bytes.assign(static_cast<std::size_t>(scaled.imageSize) * m_ImageCount + 16, 0);
        padded.bytes.assign(static_cast<std::size_t>(padded.imageSize) * m_ImageCount + 16, 0);
        const int sourceMips = GetMipmapCount();
        for (int image = 0; image < m_ImageCount; ++image)
            for (int level = 0; level < deviceMips; ++level)
            {
                const int width = std::max(m_GLWidth >> level, 1);
                const int height = std::max(m_GLHeight >> level, 1);
                std::uint8_t* scaledLevel = scaled.bytes.data() + image * scaled.imageSize +
                                            LevelOffset(m_GLWidth, m_GLHeight, scaledFormat, level);
                ImageView scaledView(width, height, ComputeRowBytes(width, scaledFormat), scaledFormat, scaledLevel);
                // Both sides round up to the same power of two, so device level n is scaled from
                // stored level n, or from the last stored level once the shorter chain has ended.
                ExtractImage(scaledView, true, image);

                // Device levels beyond the stored chain repeat its last level.
                const int sourceLevel = std::min(level, sourceMips - 1);
                const int sourceWidth = std::max(m_Width >> sourceLevel, 1);
                const int sourceHeight = std::max(m_Height >> sourceLevel, 1);
                std::uint8_t* paddedLevel = padded.bytes.data() + image * padded.imageSize +
                                            LevelOffset(m_GLWidth, m_GLHeight, m_TextureFormat, level);
                if (compressed)
                    PadCompressedLevel(LevelData(image, sourceLevel), sourceWidth, sourceHeight, paddedLevel, width,
                                       height, m_TextureFormat);
                else
                {
                    ImageView paddedView(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat,
                                         paddedLevel);
                    const ImageView source(sourceWidth, sourceHeight, ComputeRowBytes(sourceWidth, m_TextureFormat),
                                           m_TextureFormat, LevelData(image, sourceLevel));
                    paddedView.BlitImage(source, kImageBlitCopy);
                    PadImageBorder(paddedView, std::min(sourceWidth, width), std::min(sourceHeight, height));
                }
            }
        // Shaders using the normal name see the image stretched over the full device size. The
        // padded one, at its original pixel size in a corner, goes under the second name.
        send(GetTextureID(), scaled.bytes.data(), scaled.imageSize * m_ImageCount, scaledFormat,
             newTexture || !m_Uploaded);
        m_Uploaded = true;
        const bool unscaledIsNew = newTexture || !m_UnscaledUploaded;
        m_UnscaledUploaded = true;
        send(m_UnscaledTexID, padded.bytes.data(), padded.imageSize * m_ImageCount, m_TextureFormat, unscaledIsNew);
    }
    // This must come last, since both branches read m_Data. Setting the size to 0 along with it
    // keeps the stored byte count in step with the missing pixels.
    if (!m_IsReadable)
    {
        m_Data.reset();
        m_CompleteImageSize = 0;
    }
}

// The padded texture has its own sampler state, so a changed setting must reach it too.
// Environments using the texture are told about the mip bias afterwards.
void Texture2D::ApplySettings()
{
    const int colorSpace = GetUploadColorSpace();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), colorSpace);
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

void Texture2D::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // In these two modes a missing image is expected and skipped quietly; in other modes Upload
    // logs an error for it.
    if ((awakeMode == 0 || awakeMode == 4) && m_Data == nullptr)
        return;
    // Avoids sending the data a second time when IntegrateThreadedUploads has already done so.
    if ((awakeMode & kAwakeUploadsOnlyOnce) != 0 && m_Uploaded)
        return;
    Upload(false);
}

// Runs on the loading thread and only queues the texture, leaving the upload to
// IntegrateThreadedUploads. The lock is released before the short sleep, so the pause does not
// hold up whoever empties the list.
void Texture2D::ThreadAwake()
{
    Super::ThreadAwake();
    PendingUploads& pending = GetPendingUploads();
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        pending.textures.push_back(this);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Texture2D::IntegrateThreadedUploads()
{
    PendingUploads& pending = GetPendingUploads();
    std::unique_lock<std::mutex> lock(pending.mutex);
    std::vector<Texture2D*> taken;
    // Swapping empties the shared list in one step, so each entry is taken once.
    taken.swap(pending.textures);
    long long total = 0;
    for (const Texture2D* texture : taken)
        total += texture->m_CompleteImageSize;
    // Up to 512 KB in total, the lock is dropped before uploading and loading threads can go on
    // adding textures. Above that it is held to the end, so a thread in ThreadAwake waits until
    // the uploads are done instead of piling up more.
    if (total <= kUnlockedUploadBytes)
        lock.unlock();
    for (Texture2D* texture : taken)
        if (texture->m_Data != nullptr)
            texture->Upload(false);
}

// Restores the device copy from memory if possible, else from disk. A readable texture takes the
// first path even without pixels, in which case Upload logs the error. Textures marked
// unreloadable are left alone.
void Texture2D::ReloadToGfxDevice()
{
    if (m_Unreloadable)
        return;
    if (m_Data != nullptr || m_IsReadable)
    {
        ReleaseDeviceTextures();
        Upload(true);
        return;
    }
    // Reading from disk also brings back the stored sampler settings. Those in use now are saved,
    // restored afterwards and applied again, so that changes made while running survive the
    // reload.
    const TextureSettings remembered = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(this);
    m_TextureSettings = remembered;
    ApplySettings();
}

void Texture2D::UpdateImageData()
{
    RebuildMipMaps();
    Upload(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    Upload(false);
}

// Computes the smaller levels from level 0 of each image and overwrites whatever they held. It
// changes main memory only; UpdateImageData adds the upload.
void Texture2D::RebuildMipMaps()
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        LogTextureError("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(LevelData(image, 0), m_Width, m_Height, 1, m_TextureFormat);
}

// Logs why the pixels are missing, so callers need no message of their own. The deciding fact is
// m_Data, not the readable flag: a texture marked unreadable can be accessed until its upload
// drops the pixels.
bool Texture2D::CanAccessPixels() const
{
    if (m_Data != nullptr)
        return true;
    const std::string name = GetName();
    if (m_IsReadable)
        LogTextureError("Texture '" + name + "' has no data", GetInstanceID());
    else
        LogTextureError("Texture '" + name +
                            "' is not readable, the texture memory can not be accessed from scripts. You can make the "
                            "texture readable in the Texture Import Settings.",
                        GetInstanceID());
    return false;
}

namespace
{
bool CheckImageIndex(const char* call, int imageIndex, int imageCount)
{
    if (imageIndex >= 0 && imageIndex < imageCount)
        return true;
    LogTextureError(std::string(call) + " called on an undefined image (valid values are 0 - " +
                    std::to_string(imageCount - 1));
    return false;
}

// Moves a copy's start on one axis up to 0, moving the matching start on the
// other side of the copy along and shortening the copy by as much.
void ClipCopyStart(int& start, int& otherStart, int& size)
{
    if (start >= 0)
        return;
    size += start;
    otherStart -= start;
    start = 0;
}
} // namespace

// Reads level 0 from main memory, so it shows changes made by SetPixel even before they are
// uploaded. Bytes are mapped to 0..1, so 51 becomes 0.2.
ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CanAccessPixels() || !CheckImageIndex("GetPixel", imageIndex, m_ImageCount))
        return kUnreadablePixel;
    const ColorRGBA32 pixel = GetImagePixel(LevelData(imageIndex, 0), m_Width, m_Height, m_TextureFormat,
                                            m_TextureSettings.m_WrapMode, x, y);
    return ColorRGBAf(pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, pixel.a / 255.0f);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CanAccessPixels() || !CheckImageIndex("GetPixelBilinear", imageIndex, m_ImageCount))
        return kUnreadablePixel;
    return GetImagePixelBilinear(LevelData(imageIndex, 0), m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapMode, u, v);
}

// Changes main memory only; Apply must follow before the device shows the new colour. Compressed
// textures are refused, because GetImageView gives no view of them.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CanAccessPixels() || !CheckImageIndex("SetPixel", imageIndex, m_ImageCount))
        return;
    ImageView view;
    if (!GetImageView(view, imageIndex, 0))
    {
        LogTextureError(IsCompressedTextureFormat(m_TextureFormat)
                            ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"
                            : "Unable to retrieve image reference",
                        GetInstanceID());
        return;
    }
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapMode, color);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* outColors,
                          int imageIndex) const
{
    // An empty block succeeds before any other check, even on a texture without pixels.
    if (width == 0 || height == 0)
        return true;
    if (!CanAccessPixels())
        return false;
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
    {
        LogTextureError("Invalid mip level", GetInstanceID());
        return false;
    }
    if (!CheckImageIndex("GetPixels", imageIndex, m_ImageCount))
        return false;
    return GetImagePixelBlock(LevelData(imageIndex, mipLevel), std::max(m_Width >> mipLevel, 1),
                              std::max(m_Height >> mipLevel, 1), m_TextureFormat, x, y, width, height, outColors);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                          int imageIndex)
{
    if (width == 0 || height == 0 || !CanAccessPixels())
        return;
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
    {
        LogTextureError("Invalid mip level", GetInstanceID());
        return;
    }
    if (!CheckImageIndex("SetPixels", imageIndex, m_ImageCount))
        return;
    // The block is written into the given level alone. Other levels stay as they are until the
    // mipmaps are rebuilt, and a rebuild replaces what was written to levels above 0.
    SetImagePixelBlock(LevelData(imageIndex, mipLevel), std::max(m_Width >> mipLevel, 1),
                       std::max(m_Height >> mipLevel, 1), m_TextureFormat, x, y, width, height, colorCount, colors);
}

// Copies a whole level of image 0 as RGBA32. outColors must have room for width x height of that
// level, at least 1 x 1. Failures return false without a log message.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* outColors) const
{
    if (m_Data == nullptr || mipLevel < 0 || mipLevel >= GetMipmapCount())
        return false;
    const int width = std::max(m_Width >> mipLevel, 1);
    const int height = std::max(m_Height >> mipLevel, 1);
    const ImageView output(width, height, width * 4, kTexFormatRGBA32, outColors);
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        ImageView level;
        if (!GetImageView(level, 0, mipLevel))
            return false;
        output.BlitImage(level, kImageBlitCopy);
        return true;
    }
    const int block = GetMinDecompressionSize(m_TextureFormat);
    // Rounds up to whole blocks, with one block as the minimum: with a block of 4, a width of 6
    // becomes 8 and a width of 1 becomes 4.
    const int roundedWidth = std::max((width + block - 1) / block * block, block);
    const int roundedHeight = std::max((height + block - 1) / block * block, block);
    // If the level is already made of whole blocks, it is decoded straight into the caller's
    // memory. Otherwise decoding there would overrun it, so a temporary image is used and cropped.
    if (roundedWidth == width && roundedHeight == height)
        return DecompressImage(m_TextureFormat, width, height, LevelData(0, mipLevel), width, height,
                               reinterpret_cast<std::uint8_t*>(outColors));
    ImageBuffer decoded(roundedWidth, roundedHeight, kTexFormatRGBA32);
    if (!DecompressImage(m_TextureFormat, width, height, LevelData(0, mipLevel), roundedWidth, roundedHeight,
                         decoded.GetImageData()))
        return false;
    output.BlitImage(MakeSubImage(decoded, 0, 0, width, height), kImageBlitCopy);
    return true;
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors)
{
    ImageView level;
    if (!GetImageView(level, 0, mipLevel))
        return;
    // ImageView takes a writable pointer, hence the cast. The view is only the source of the copy,
    // so the caller's colours are not changed.
    const ImageView input(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32,
                          const_cast<ColorRGBA32*>(colors));
    level.BlitImage(input, kImageBlitCopy);
}

// If a read into this texture is still waiting, uploading now would send the old pixels. The
// upload is therefore attached to the waiting read, and a second call overwrites the flags of the
// first. With no such read it happens at once, even outside drawing.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (MustDefer())
    {
        for (ReadPixelsRequest& request : ReadPixelsQueue())
            if (request.texture == this)
            {
                request.applyPending = true;
                request.applyUpdateMipmaps = updateMipmaps;
                request.applyMakeNoLongerReadable = makeNoLongerReadable;
                return;
            }
    }
    ApplyNow(updateMipmaps, makeNoLongerReadable);
}

void Texture2D::ApplyNow(bool updateMipmaps, bool makeNoLongerReadable)
{
    // This comes before the update because Upload looks at the readable flag at its end to decide
    // whether to free the pixels.
    if (makeNoLongerReadable)
        MakeUnreadable();
    if (updateMipmaps && !IsCompressedTextureFormat(m_TextureFormat))
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    if (MustDefer())
    {
        ReadPixelsRequest request;
        request.texture = this;
        request.imageIndex = imageIndex;
        request.x = x;
        request.y = y;
        request.width = width;
        request.height = height;
        request.destX = destX;
        request.destY = destY;
        request.flip = flip;
        request.recalculateMipMaps = recalculateMipMaps;
        // Inserting at the front makes the latest read the first match when Apply searches the
        // queue.
        ReadPixelsQueue().insert(ReadPixelsQueue().begin(), request);
        return;
    }
    ReadPixelsNow(imageIndex, x, y, width, height, destX, destY, flip, recalculateMipMaps);
}

// Copies a rectangle of the screen or active target into level 0 of one image. The device gets
// nothing new until Apply is called.
void Texture2D::ReadPixelsNow(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                              bool recalculateMipMaps)
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        LogTextureError("ReadPixels called on undefined image " + std::to_string(imageIndex) +
                            " (valid values are 0 - " + std::to_string(m_ImageCount - 1),
                        GetInstanceID());
        return;
    }
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        LogTextureError("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    ImageView view;
    if (!GetImageView(view, imageIndex, 0))
    {
        LogTextureError("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Clip on every side: the source may start left of or below the target,
    // and the destination may start outside the texture.
    ClipCopyStart(x, destX, width);
    ClipCopyStart(y, destY, height);
    ClipCopyStart(destX, x, width);
    ClipCopyStart(destY, y, height);
    // Cuts off what would pass the right or upper edge of the texture. This relies on destX and
    // destY being at least 0 by now.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0 || !IsGfxDevice())
        return;
    ImageBuffer read(width, height, m_TextureFormat);
    if (!GetGfxDevice().ReadbackImage(read, x, y, width, height, 0, 0))
        return;
    view.BlitImageAt(destX, destY, read);
    // Only the rows of the copied rectangle are turned over; pixels around it keep their place.
    if (flip)
        MakeSubImage(view, destX, destY, width, height).FlipImageY();
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMaps();
}

void Texture2D::ProcessPendingReadPixels()
{
    std::vector<ReadPixelsRequest> queue;
    // The queue is moved to a local list first, so a read requested while this runs goes into the
    // emptied queue and can't disturb the loop.
    queue.swap(ReadPixelsQueue());
    for (const ReadPixelsRequest& request : queue)
    {
        // The "Now" versions are called directly, since ReadPixels and Apply could postpone the
        // work again.
        request.texture->ReadPixelsNow(request.imageIndex, request.x, request.y, request.width, request.height,
                                       request.destX, request.destY, request.flip, request.recalculateMipMaps);
        if (request.applyPending)
            request.texture->ApplyNow(request.applyUpdateMipmaps, request.applyMakeNoLongerReadable);
    }
}

// Leaves one image with cleared pixels; the old content is not scaled. As no keep flag is passed,
// the device textures are released too, so Apply is needed before the texture can be drawn again.
bool Texture2D::Resize(int width, int height, int format, bool mipmaps)
{
    if (!m_IsReadable)
    {
        LogTextureError("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        LogTextureError("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmaps ? kInitMipMaps : 0, 1);
}

// Encodes level 0 of image 0 from main memory. A texture whose pixels were dropped after its
// upload fails at the view.
bool Texture2D::EncodeToPNG(std::vector<std::uint8_t>& outBytes) const
{
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        LogTextureError("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return false;
    }
    ImageView view;
    if (!GetImageView(view, 0, 0))
    {
        LogTextureError("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    if (ConvertImageToPNG(view, outBytes))
        return true;
    LogTextureError("Failed to encode to PNG", GetInstanceID());
    return false;
}

void Texture2D::Compress()
{
    if (!m_IsReadable)
        LogTextureError("Texture '" + std::string(GetName()) +
                            "' is not readable, Compress will not work. You can make the texture readable in the "
                            "Texture Import Settings.",
                        GetInstanceID());
}

void Texture2D::InitializeClass()
{
    InstalledHooks<PendingReadPixelsHooks>::Install(&gTexture2DHooks);
    InstalledHooks<TextureUploadHooks>::Install(&gTexture2DHooks);
}

void Texture2D::CleanupClass()
{
    // The hooks are removed before the queue is cleared, so no later hook call reaches this class.
    // Reads still waiting are dropped without being carried out.
    InstalledHooks<PendingReadPixelsHooks>::Install(nullptr);
    InstalledHooks<TextureUploadHooks>::Install(nullptr);
    ReadPixelsQueue().clear();
}
