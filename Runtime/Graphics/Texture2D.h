#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A texture whose pixels the engine keeps in memory. An image whose size is
// not a power of two goes to the device twice: stretched to the next power of
// two under the texture's name, and padded under a second name.
class Texture2D : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 28;
    static constexpr const char* kClassName = "Texture2D";
    static constexpr bool kIsAbstract = false;

    enum InitFlags
    {
        kInitMipMaps = 1,
        kInitKeepDeviceTextures = 4
    };

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    // On the loading thread: queues the upload for the main thread.
    void ThreadAwake() override;

    int GetDimension() const override { return m_TextureDimension; }
    // Stretches the closest mip level into destination.
    bool ExtractImage(ImageView& destination, int imageIndex) const override;
    int GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    void ApplySettings() override;
    void ReloadToGfxDevice() override;
    void UploadToGfxDevice() override { Upload(false); }

    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount);
    // Mipmaps rebuilt, then the upload.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();

    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // The memory copy goes after the next upload and is never reloaded.
    void MakeUnreadable()
    {
        m_IsReadable = false;
        m_Unreloadable = true;
    }
    bool HasImageData() const { return m_Data != nullptr; }
    int GetMipmapCount() const;
    int GetGLMipmapCount() const;
    // False without a memory copy and for compressed formats.
    bool GetImageView(ImageView& outView, int imageIndex, int mipLevel) const;

    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* outColors, int imageIndex = 0) const;
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                   int imageIndex = 0);
    bool GetPixels32(int mipLevel, ColorRGBA32* outColors) const;
    void SetPixels32(int mipLevel, const ColorRGBA32* colors);

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Outside rendering the request waits for the rendering part of the frame.
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);
    static void ProcessPendingReadPixels();
    bool Resize(int width, int height, int format, bool mipmaps);
    void RebuildMipMaps();
    bool EncodeToPNG(std::vector<std::uint8_t>& outBytes) const;
    void Compress();
    // Packs the textures into this atlas and gives each its rectangle in 0..1
    // of the atlas (null inputs get an empty one). False, with the atlas
    // untouched, when they do not fit even shrunk.
    bool PackTextures(int maximumAtlasSize, const std::vector<Texture2D*>& textures, std::vector<Rectf>& outRects,
                      int padding, bool upload, bool makeNoLongerReadable);

    // Uploads what the loading thread finished.
    static void IntegrateThreadedUploads();
    // Installs the hooks through which the player loop reaches the class.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Cube maps and volumes send their images to the device their own way.
    virtual void Upload(bool newTexture);
    const std::uint8_t* GetRawImageData() const { return m_Data.get(); }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    void MarkUploaded() { m_Uploaded = true; }

private:
    struct FreeAligned
    {
        void operator()(std::uint8_t* data) const;
    };
    using ImageMemory = std::unique_ptr<std::uint8_t[], FreeAligned>;

    static ImageMemory AllocateImageMemory(std::size_t bytes);
    void ReleaseDeviceTextures();
    void SetSize(int width, int height);
    bool ExtractImage(ImageView& destination, bool scale, int imageIndex) const;
    bool CanAccessPixels() const;
    std::uint8_t* LevelData(int imageIndex, int mipLevel) const;
    void ReadPixelsNow(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                       bool recalculateMipMaps);
    void ApplyNow(bool updateMipmaps, bool makeNoLongerReadable);
    void FillUncompressedAtlas(const std::vector<Texture2D*>& textures, const struct AtlasLayout& layout);
    void FillCompressedAtlas(const std::vector<Texture2D*>& textures, const struct AtlasLayout& layout);
    template <class TransferFunction> void TransferImageData(TransferFunction& transfer);
    // Refuses stored data smaller than width, height, format and image count need.
    bool StoredSizeFits() const;

    ImageMemory m_Data;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = 0;
    int m_CompleteImageSize = 0;
    int m_UnscaledTexID = 0;
    int m_ImageCount = 0;
    int m_TextureDimension = 0;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_Unreloadable = false;
};

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    TransferImageData(transfer);
}
