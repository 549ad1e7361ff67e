#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ImageView;
namespace Glazier
{
class TexEnv;
}

// The base of every texture asset. It owns the device texture name, the
// sampler settings and the list of shader texture environments that use it,
// and the engine-wide switches: master texture limit, anisotropic mode and
// the reload of every texture.
class Texture : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 27;
    static constexpr const char* kClassName = "Texture";
    static constexpr bool kIsAbstract = true;

    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    virtual int GetDimension() const = 0;
    virtual bool ExtractImage(ImageView& destination, int imageIndex) const = 0;
    virtual int GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual void ApplySettings();
    virtual void ReloadToGfxDevice() = 0;
    virtual void UploadToGfxDevice() {}

    int GetTextureID() const { return m_TexID; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

    // Each setter re-applies the settings only when the value changes.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipMapBias(float bias);
    void SetAnisoLevel(int level);
    void SetStoredColorSpace(int colorSpace);

    // Environments read the facts they need when they bind the texture.
    void AddTexEnvUser(IntrusiveListNode<Glazier::TexEnv>& user) { m_TexEnvUsers.PushBack(user); }
    bool HasTexEnvUsers() const { return !m_TexEnvUsers.empty(); }

    // Lets shader code see textures (and find them by device name) while
    // the class is registered.
    static void InitializeClass();
    static void CleanupClass();
    // Null when no live texture has that device name.
    static Texture* FindTextureByID(int textureID);

    // Mip levels dropped from the top of every chain on upload.
    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    // 0 disabled, 1 per texture, 2 forced on; every live texture re-applies.
    static void SetGlobalAnisoLimits(int mode);
    static int GetAnisoMode();
    // Sends every live texture to the device again, in instance-ID order.
    static void ReloadAll();

    // A negative height marks a texture that holds its image upside down.
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    // Every environment using the texture is told the new UV scale.
    void NotifyUVScaleChanged();

protected:
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
        NotifyUVScaleChanged();
    }
    void SetLightmapFormat(int format) { m_LightmapFormat = format; }
    void NotifyMipBiasChanged();
    // The stored colour space while rendering in linear space, else 0.
    int GetUploadColorSpace() const;
    // A device texture name that finds this texture; 0 without a device.
    int TakeTextureID();
    void GiveBackTextureID(int textureID);

    TextureSettings m_TextureSettings;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0; // 1 marks data stored in gamma space

private:
    template <class T> void SetSetting(T& stored, T value);
    template <class Tell> void TellUsers(Tell tell);

    int m_TexID;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    IntrusiveList<Glazier::TexEnv> m_TexEnvUsers;
};
