#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeUtility.h"

struct RenderSurface;

// A texture the device renders into: cameras, image effects, grab passes and
// scripts draw into it and sample it afterwards. Its device surfaces are made
// on Create or on first activation; while they exist its size, formats and
// flags are fixed.
class RenderTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 84;
    static constexpr const char* kClassName = "RenderTexture";
    static constexpr bool kIsAbstract = false;
    // Colour format asking for the device's default render format.
    static constexpr int kDefaultColorFormat = 7;
    // Colour format asking for the device's default high-dynamic-range format.
    static constexpr int kDefaultHDRColorFormat = 9;
    // Sampler wrap modes.
    static constexpr int kWrapRepeat = 0;
    static constexpr int kWrapClamp = 1;

    // SetActive flags: keep the viewport, then the target flags handed on to the device.
    enum ActiveFlags
    {
        kKeepViewport = 1 << 0,
        kTargetFlagBit1 = 1 << 1,
        kTargetFlagBit2 = 1 << 2,
        kTargetFlagBit3 = 1 << 3
    };

    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;
    // Lets a lost graphics context release every render texture.
    static void InitializeClass();
    static void CleanupClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    int GetDimension() const override;
    bool ExtractImage(ImageView&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    void ApplySettings() override;
    void ReloadToGfxDevice() override {}

    static bool IsEnabled();
    // Turning render textures off targets the back buffer and releases them all.
    static void SetEnabled(bool enabled);
    static bool IsDepthFormat(int colorFormat);

    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    RenderSurface* GetColorSurface() const { return m_ColorSurface; }
    RenderSurface* GetDepthSurface() const { return m_DepthSurface; }
    // Makes the device surfaces, falling back to a smaller size the device takes.
    bool Create();
    // Destroys the surfaces; the texture is made again on its next activation.
    void Release();
    static void ReleaseAll();
    // Null or a texture that cannot be created targets the back buffer.
    // Returns whether the target changed.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, unsigned flags = 0);
    // One colour surface with any depth surface as the target; texture (which
    // may be null) is what the device reports as active and sizes the viewport.
    static bool SetActiveBuffers(RenderSurface* color, RenderSurface* depth, RenderTexture* texture,
                                 int mipLevel = 0, unsigned flags = 0);
    static RenderTexture* GetActive();
    // sRGB writes are on in linear colour space unless the target texture is not sRGB.
    static void ApplySRGBWrite(const RenderTexture* texture);
    // Makes this texture a global shader texture property.
    void SetGlobalShaderProperty(int propertyName);
    // On devices that do not render textures upright the texel height is
    // negative while the image is held flipped.
    void CorrectVerticalTexelSize(bool flipped);
    // Copies a rectangle of the current target into this texture, creating it
    // first when needed; the rectangle is clipped to the texture's size.
    void GrabPixels(int x, int y, int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool IsCubemap() const { return m_IsCubemap; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDiscardHint() const { return m_DiscardHint; }
    void SetDiscardHint(bool discard) { m_DiscardHint = discard; }

    // Each setter only logs and changes nothing while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetMipMap(bool mipMap);
    void SetCubemap(bool cubemap);
    void SetSRGBReadWrite(bool sRGB);

    // For the pool: a reused texture starts from the default sampler settings.
    void ResetTextureSettings() { m_TextureSettings.Reset(); }
    // The device may drop what the surfaces hold.
    void DiscardContents();

private:
    // The surfaces' bytes on the device, for the render-texture memory counter.
    int SurfaceBytes() const;
    void DestroySurfaces();
    void UpdateTexelSize();
    // False (and logged) while created.
    bool CheckChangeable(const char* message) const;
    bool FitToDevice();

    int m_Width = 256;
    int m_Height = 256;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    bool m_SRGB = false;
    int m_SecondaryTexID = 0;
    RenderSurface* m_ColorSurface = nullptr;
    RenderSurface* m_DepthSurface = nullptr;
    bool m_DepthIsTexture = false;
    bool m_DiscardHint = false;
};

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}
