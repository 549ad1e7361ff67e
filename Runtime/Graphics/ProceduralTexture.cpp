/*
 * Shows a procedural texture from baked pixels, since nothing here generates any. After a read,
 * FinishLoad passes the baked data to UploadBakedTexture, which checks its size, sends it to the
 * device and frees the memory copy. ReloadToGfxDevice repeats the upload if the copy still exists
 * and otherwise goes back to disk. m_Uploaded records whether a device texture exists that must be
 * deleted.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Shaders/ProceduralMaterial.h"

bool IsSubstanceSupported()
{
    return false;
}

int GetSubstanceTextureFormat()
{
    return kTexFormatRGBA32;
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

ProceduralTexture::~ProceduralTexture()
{
    // Without a device there is nothing left to delete from, as can happen at shutdown.
    if (m_Uploaded && IsGfxDevice())
        GetGfxDeviceForTextures().DeleteTexture(GetTextureID());
}

int ProceduralTexture::GetDimension() const
{
    return kTexDim2D;
}

void ProceduralTexture::ResetTextureParameters()
{
    // A texture already on the device keeps its reported size when it is read again.
    if (m_Uploaded)
        return;
    m_TextureParameters.width = 0;
    m_TextureParameters.textureFormat = GetSubstanceTextureFormat();
}

void ProceduralTexture::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_SubstanceMaterial.Resolve();
    // A baked width of 0 means there are no baked pixels.
    if (m_BakedParameters.width != 0)
        UploadBakedTexture();
}

void ProceduralTexture::UploadBakedTexture()
{
    if (!IsGfxDevice() || m_BakedData.empty())
        return;
    // Data shorter than its stated size would have the device read past it.
    const int needed = ComputeTextureSize(m_BakedParameters.width, m_BakedParameters.height,
                                          m_BakedParameters.textureFormat, m_BakedParameters.mipLevels);
    // A 4 x 4 RGBA32 image with one mip needs 64 bytes, so 60 bytes are refused. Refusal comes
    // before the delete below, so an earlier upload stays in place.
    if (m_BakedParameters.height <= 0 || m_BakedParameters.mipLevels <= 0 || needed <= 0 ||
        m_BakedData.size() < static_cast<std::size_t>(needed))
    {
        LogConsoleMessageString("Baked procedural texture data is smaller than its size and format need", 0,
                                "Runtime/Graphics/ProceduralTexture", 0, kLogError, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDeviceForTextures();
    // The new upload reuses the same texture ID, so the old texture has to go first.
    if (m_Uploaded)
        device.DeleteTexture(GetTextureID());
    const int colorSpace = GetUploadColorSpace();
    device.UploadTexture2D(GetTextureID(), kTexDim2D, m_BakedData.data(), static_cast<int>(m_BakedData.size()),
                           m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.textureFormat,
                           m_BakedParameters.mipLevels, true, Texture::GetMasterTextureLimit(), m_LightmapFormat,
                           colorSpace);
    m_Uploaded = true;
    m_TextureSettings.Apply(GetTextureID(), kTexDim2D, m_BakedParameters.mipLevels != 1, colorSpace);
    // Swapping with an empty vector releases the memory, whereas clear() would keep the capacity.
    // From here on m_BakedData is empty, which sends ReloadToGfxDevice to the disk.
    std::vector<std::uint8_t>().swap(m_BakedData);
}

void ProceduralTexture::ReloadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedTexture();
    else if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(this);
}
