/*
 * Gives a texture the device surfaces that rendering goes into and manages their life. Setters and
 * FinishLoad prepare size, format and flags; Create checks them against the device, makes the
 * surfaces and adds their bytes to the frame statistics, and DestroySurfaces undoes both.
 * SetActive creates a texture on demand and passes its surfaces to SetActiveBuffers, which binds
 * them and updates viewport and projection flip. Textures enter a shared list in FinishLoad and
 * leave it in the destructor, so ReleaseAll can reach them when the graphics context is lost.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kColorSurfaceCubemap = 1;
constexpr int kColorSurfaceMipmapped = 2;
constexpr int kColorSurfaceSRGB = 4;
constexpr int kDepthSurfaceShadowMap = 8;
constexpr int kShadowMapFormat = 3;
constexpr int kSmallestFallbackSide = 4;

bool gRenderTexturesEnabled = true;

std::vector<RenderTexture*>& AllRenderTextures()
{
    static std::vector<RenderTexture*> textures;
    return textures;
}

void LogRenderTextureError(const std::string& message, int instanceID)
{
    LogConsoleMessageString(message, 0, "Runtime/Graphics/RenderTexture", 0, kLogError, instanceID);
}

int ColorBytesPerPixel(int format)
{
    constexpr int kBytes[] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8};
    return format >= 0 && format < static_cast<int>(std::size(kBytes)) ? kBytes[format] : 4;
}

int DepthBytesPerPixel(int depthFormat)
{
    return depthFormat == 1 ? 2 : depthFormat == 2 ? 4 : 0;
}

// The range test comes first because the format indexes the capability array and may come from
// stored data.
bool SupportsColorFormat(int format)
{
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// GL devices render textures the right way up; others flip the projection.
bool RendersTexturesUpright()
{
    return GetGfxDevice().UsesOpenGLTextureCoords();
}

class ReleaseOnContextLoss final : public GraphicsResourceReloadHooks
{
public:
    void ReleaseAllRenderTextures() override { RenderTexture::ReleaseAll(); }
};

ReleaseOnContextLoss gReleaseOnContextLoss;
} // namespace

void RenderTexture::InitializeClass()
{
    InstalledHooks<GraphicsResourceReloadHooks>::Install(&gReleaseOnContextLoss);
}

void RenderTexture::CleanupClass()
{
    InstalledHooks<GraphicsResourceReloadHooks>::Install(nullptr);
}

// Takes a second texture ID beside the one from Texture. Both map to this object in the ID table,
// and the second is put to use when Create makes the depth buffer a texture of its own.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode), m_SecondaryTexID(TakeTextureID())
{
    m_TextureSettings.m_WrapMode = kWrapClamp;
}

// The surfaces go before the IDs they were created on. The main ID is given back afterwards by the
// Texture destructor.
RenderTexture::~RenderTexture()
{
    Release();
    std::vector<RenderTexture*>& all = AllRenderTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    GiveBackTextureID(m_SecondaryTexID);
}

void RenderTexture::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (IsDepthFormat(m_ColorFormat))
        m_MipMap = false;
    // The height is set before the wrap test below, which reads it: a stored 256 by 300 cube map
    // becomes 256 by 256 and may keep repeat wrapping.
    if (m_IsCubemap)
        m_Height = m_Width;
    if (IsDepthFormat(m_ColorFormat) || (m_TextureSettings.m_WrapMode == kWrapRepeat &&
                                         (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))))
        m_TextureSettings.m_WrapMode = kWrapClamp;
    std::vector<RenderTexture*>& all = AllRenderTextures();
    // A texture that finishes loading twice must still be listed once.
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.push_back(this);
    UpdateTexelSize();
}

int RenderTexture::GetDimension() const
{
    return m_IsCubemap ? kTexDimCUBE : kTexDim2D;
}

bool RenderTexture::IsEnabled()
{
    return gRenderTexturesEnabled && GetGraphicsCaps().hasRenderToTexture;
}

void RenderTexture::SetEnabled(bool enabled)
{
    if (!enabled)
    {
        SetActive(nullptr);
        ReleaseAll();
    }
    gRenderTexturesEnabled = enabled;
}

bool RenderTexture::IsDepthFormat(int colorFormat)
{
    return colorFormat == kRTFormatDepth || colorFormat == kShadowMapFormat;
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    // A zero side keeps the previous texel size and avoids a division by zero.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
}

// A 256 by 256 texture with 4 colour and 4 depth bytes per pixel counts 262144 + 262144 = 524288
// bytes; a mip chain adds a third of the colour part, 87381. Cube maps count six colour faces but
// one depth surface. The result must be the same at creation and destruction, or the running total
// drifts.
int RenderTexture::SurfaceBytes() const
{
    const DeviceCaps& caps = GetGraphicsCaps();
    const int pixels = m_Width * m_Height;
    const bool depthInTexture = IsDepthFormat(m_ColorFormat) && caps.hasNativeDepthTexture;
    int colorBytes = depthInTexture ? 0 : ColorBytesPerPixel(m_ColorFormat) * pixels;
    if (m_IsCubemap)
        colorBytes *= 6;
    if (m_MipMap && caps.hasRenderTargetMipmaps)
        colorBytes += colorBytes / 3;
    return colorBytes + DepthBytesPerPixel(m_DepthFormat) * pixels;
}

void RenderTexture::DestroySurfaces()
{
    // Leaving early keeps the byte counter from being lowered twice for the same surfaces.
    if (!IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().renderTextureBytes -= SurfaceBytes();
    if (m_ColorSurface != nullptr)
        device.DestroyRenderSurface(m_ColorSurface);
    if (m_DepthSurface != nullptr)
        device.DestroyRenderSurface(m_DepthSurface);
    m_ColorSurface = nullptr;
    m_DepthSurface = nullptr;
}

// Halves a power-of-two size the device refuses until it fits.
bool RenderTexture::FitToDevice()
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsTextureSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
        return true;
    if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
    {
        LogRenderTextureError("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
        return false;
    }
    // The loop below never goes under a side of 4, so a device limit of 3 or less could not be
    // met.
    if (GetGraphicsCaps().maxRenderTextureSize <= 3)
    {
        LogRenderTextureError("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
        return false;
    }
    while (!device.IsTextureSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        // Both sides are halved together: where 4096 is the limit, 8192 by 2048 becomes 4096 by
        // 1024. The members themselves are overwritten, so GetWidth and GetHeight report the
        // smaller size from then on.
        m_Width = std::max(m_Width / 2, kSmallestFallbackSide);
        m_Height = std::max(m_Height / 2, kSmallestFallbackSide);
    }
    return true;
}

bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    // Calling Create on a created texture rebuilds it; a failure below leaves it without surfaces,
    // and SetActive will try again next time.
    DestroySurfaces();
    const int instanceID = GetInstanceID();
    if (m_Width < 1 || m_Height < 1)
    {
        LogRenderTextureError("RenderTexture.Create failed: width & height must be larger than 0", instanceID);
        return false;
    }
    // Stays valid after FitToDevice, which changes only power-of-two sizes and keeps them powers
    // of two.
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (m_IsCubemap && (!powerOfTwo || m_Width != m_Height))
    {
        LogRenderTextureError(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height", instanceID);
        return false;
    }
    if (!FitToDevice())
        return false;
    const DeviceCaps& caps = GetGraphicsCaps();
    if (!SupportsColorFormat(m_ColorFormat))
    {
        LogRenderTextureError("RenderTexture.Create failed: format unsupported.", instanceID);
        return false;
    }
    if (!powerOfTwo && caps.npotSupport == 0)
    {
        LogRenderTextureError("RenderTexture.Create failed: non-power-of-two sizes not supported.", instanceID);
        return false;
    }
    if (m_IsCubemap && (!caps.hasRenderToCubemap || !caps.hasCubeMaps || IsDepthFormat(m_ColorFormat)))
    {
        LogRenderTextureError("RenderTexture.Create failed: cubemap not supported.", instanceID);
        return false;
    }

    int colorTexture = 0;
    int depthTexture = 0;
    m_DepthIsTexture = false;
    if (IsDepthFormat(m_ColorFormat) && caps.hasNativeDepthTexture)
    {
        // The depth surface takes the main ID, so sampling this texture reads depth, and the
        // colour surface gets ID 0.
        depthTexture = GetTextureID();
    }
    else
    {
        colorTexture = GetTextureID();
        // Here the main ID is the colour image, and the depth buffer can be sampled through the
        // second ID. Cube maps and textures without depth do not get one.
        if (!m_IsCubemap && m_DepthFormat != 0 && caps.hasDepthTextures)
        {
            depthTexture = m_SecondaryTexID;
            m_DepthIsTexture = true;
        }
    }
    std::uint32_t colorFlags = 0;
    if (m_IsCubemap)
        colorFlags |= kColorSurfaceCubemap;
    if (caps.hasRenderTargetMipmaps && IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) && m_MipMap)
        colorFlags |= kColorSurfaceMipmapped;
    if (m_SRGB)
        colorFlags |= kColorSurfaceSRGB;
    const std::uint32_t depthFlags = m_ColorFormat == kShadowMapFormat ? kDepthSurfaceShadowMap : 0;

    GfxDevice& device = GetGfxDevice();
    m_ColorSurface = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, m_ColorFormat, colorFlags);
    m_DepthSurface = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, m_DepthFormat, depthFlags);
    // Reached when the device gave neither surface; the byte counter has not been raised yet, so
    // nothing needs undoing.
    if (!IsCreated())
    {
        LogRenderTextureError("RenderTexture.Create failed", instanceID);
        return false;
    }
    device.GetFrameStats().renderTextureBytes += SurfaceBytes();
    // The hint reaches the surfaces only here; SetDiscardHint on a created texture just stores the
    // flag until the next Create.
    if (m_DiscardHint)
    {
        device.SetSurfaceHint(m_ColorSurface, 2, -4);
        device.SetSurfaceHint(m_DepthSurface, 2, -4);
    }
    // Set before ApplySettings, which reads it through GetUploadColorSpace.
    m_ColorSpace = m_SRGB ? 1 : 0;
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::ApplySettings()
{
    // Anisotropy is switched off for the upload when depth is involved, then the stored level is
    // put back so that the setting itself is not lost.
    const int saved = m_TextureSettings.m_Aniso;
    if (IsDepthFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetUploadColorSpace();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), colorSpace);
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    m_TextureSettings.m_Aniso = saved;
    NotifyMipBiasChanged();
}

void RenderTexture::Release()
{
    // The device must not go on naming a texture as active whose surfaces are about to be
    // destroyed.
    if (IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        LogRenderTextureError("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Targeting the back buffer first keeps Release from logging an error for the active texture.
    // The textures stay listed and are created again when next activated.
    SetActive(nullptr, -1, 0);
    for (RenderTexture* texture : AllRenderTextures())
        texture->Release();
}

// False when nothing changed.
bool RenderTexture::SetActiveBuffers(RenderSurface* color, RenderSurface* depth, RenderTexture* texture,
                                     int mipLevel, unsigned flags)
{
    const int width = texture != nullptr ? texture->m_Width : 0;
    const int height = texture != nullptr ? texture->m_Height : 0;
    if (!RenderTexture::IsEnabled())
    {
        color = nullptr;
        depth = nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    RenderSurface* previousColor = device.GetActiveRenderColorSurface(0);
    RenderSurface* previousDepth = device.GetActiveRenderDepthSurface();
    // Renumbers the flags for the device: a value of 14, all three target bits, becomes 1 + 2 + 8
    // = 11, while kKeepViewport is handled below and not passed on.
    std::uint32_t targetFlags = 0;
    if ((flags & RenderTexture::kTargetFlagBit1) != 0)
        targetFlags |= 1;
    if ((flags & RenderTexture::kTargetFlagBit2) != 0)
        targetFlags |= 2;
    if ((flags & RenderTexture::kTargetFlagBit3) != 0)
        targetFlags |= 8;
    device.SetRenderTargetsWithFlags(1, &color, depth, mipLevel, targetFlags);
    // The targets were already sent to the device above, so a new mip level or flag reaches it
    // even when this returns false; viewport and active texture stay as they were. Binding the
    // back buffer, with both surfaces null, never takes this exit and goes on to the viewport
    // code.
    if (color == previousColor && depth == previousDepth && (color != nullptr || depth != nullptr))
        return false;
    device.SetActiveRenderTexture(texture);

    const bool hasSurface = color != nullptr || depth != nullptr;
    if ((flags & RenderTexture::kKeepViewport) == 0)
    {
        if (hasSurface)
        {
            device.SetViewport(0, 0, width, height);
        }
        else if (const RenderManager* manager = GetRenderManagerPtr())
        {
            int viewport[4];
            SnapRectToViewport(manager->GetWindowRect(), viewport);
            FlipViewportForScreen(device, viewport);
            device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
    }
    // Turned off again for the back buffer, or a flip left by a texture target would carry over.
    device.SetInvertProjectionMatrix(hasSurface && !RendersTexturesUpright());
    return true;
}
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, unsigned flags)
{
    if (!IsEnabled() || texture == nullptr || (!texture->IsCreated() && !texture->Create()))
        return SetActiveBuffers(nullptr, nullptr, nullptr, mipLevel, flags);
    return SetActiveBuffers(texture->m_ColorSurface, texture->m_DepthSurface, texture, mipLevel, flags);
}

RenderTexture* RenderTexture::GetActive()
{
    return static_cast<RenderTexture*>(GetGfxDevice().GetActiveRenderTexture());
}

void RenderTexture::ApplySRGBWrite(const RenderTexture* texture)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    GetGfxDevice().SetSRGBWrite(linear && (texture == nullptr || texture->m_SRGB));
}

void RenderTexture::SetGlobalShaderProperty(int propertyName)
{
    if (Glazier::PropertySheet* globals = Glazier::GetGlobalProperties())
        globals->SetTexture(propertyName, this);
}

void RenderTexture::CorrectVerticalTexelSize(bool flipped)
{
    if (RendersTexturesUpright())
        return;
    // The absolute value lets calls repeat without toggling the sign: at height 256 the result is
    // 1/256 or -1/256 whatever it was before.
    const float height = std::fabs(GetTexelSizeY());
    SetTexelSize(GetTexelSizeX(), flipped ? -height : height);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // Creation comes before the clipping because FitToDevice may shrink the texture.
    if (!IsCreated() && !Create())
        return;
    if (x < 0)
    {
        // A rectangle starting at -10 with a width of 100 becomes one starting at 0 with a width
        // of 90.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().GrabIntoRenderTexture(m_ColorSurface, m_DepthSurface, x, y, width, height);
}

// The surfaces are built from the guarded fields and SurfaceBytes reads them again on destruction,
// so they must not change in between.
bool RenderTexture::CheckChangeable(const char* message) const
{
    if (!IsCreated())
        return true;
    LogRenderTextureError(message, GetInstanceID());
    return false;
}

// The value is not clamped here: FinishLoad raises it to at least 1, and Create rejects anything
// less.
void RenderTexture::SetWidth(int width)
{
    if (!CheckChangeable("Resizing of render texture that is loaded not supported!"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (!CheckChangeable("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (!CheckChangeable("Changing format of render texture that is loaded not supported!"))
        return;
    m_ColorFormat = format == kDefaultColorFormat ? GetGfxDevice().GetDefaultRenderTextureFormat() : format;
    if (IsDepthFormat(m_ColorFormat))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (CheckChangeable("Setting depth of render texture that is loaded not supported!"))
        m_DepthFormat = format;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // A request for mips on a device without them turns into false first, so it is quietly dropped
    // when mips are already off rather than logged.
    mipMap = mipMap && GetGraphicsCaps().hasRenderTargetMipmaps;
    if (mipMap == m_MipMap)
        return;
    if (CheckChangeable("Setting mipmap mode of render texture that is loaded not supported!"))
        m_MipMap = mipMap;
}

void RenderTexture::SetCubemap(bool cubemap)
{
    if (CheckChangeable("Setting cubemap mode of render texture that is loaded not supported!"))
        m_IsCubemap = cubemap;
}

// Depends on the colour format, so SetColorFormat has to come first. Asking for sRGB outside
// linear colour space stores false.
void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (CheckChangeable("Changing srgb mode of render texture that is loaded not supported!"))
        m_SRGB = sRGB && GetActiveColorSpace() == kLinearColorSpace &&
                 m_ColorFormat != GetGfxDevice().GetDefaultHDRRenderTextureFormat();
}

void RenderTexture::DiscardContents()
{
    GfxDevice& device = GetGfxDevice();
    device.DiscardContents(m_ColorSurface);
    device.DiscardContents(m_DepthSurface);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
