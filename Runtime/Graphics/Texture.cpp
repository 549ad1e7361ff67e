/*
 * Holds what the kinds of texture share: device texture IDs with a locked table leading from ID
 * back to object, sampler settings, and global texture limits. The sampler setters go through
 * SetSetting, which stores a changed value and calls the virtual ApplySettings to upload it and
 * pass the mip bias to the TexEnv objects using the texture. InitializeClass installs the access
 * object through which other modules query textures.
 */
#include "Runtime/Graphics/Texture.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/TextureAccess.h"

namespace
{
struct TextureGlobals
{
    int masterTextureLimit = 0;
    int anisoMode = 1;
};

TextureGlobals& Globals()
{
    static TextureGlobals globals;
    return globals;
}

// Textures are also made on the loading thread, so the name table is locked.
struct TexturesByID
{
    std::mutex mutex;
    std::unordered_map<int, Texture*> textures;
};

TexturesByID& ByID()
{
    static TexturesByID byID;
    return byID;
}

class TextureObjectAccess final : public TextureAccess
{
public:
    TextureFacts GetFacts(const Texture& texture) const override
    {
        TextureFacts facts;
        facts.textureID = texture.GetTextureID();
        facts.dimension = texture.GetDimension();
        facts.uvScaleX = texture.GetUVScaleX();
        facts.uvScaleY = texture.GetUVScaleY();
        facts.mipBias = texture.GetSettings().m_MipBias;
        facts.texelSizeX = texture.GetTexelSizeX();
        facts.texelSizeY = texture.GetTexelSizeY();
        facts.glWidth = texture.GetGLWidth();
        facts.glHeight = texture.GetGLHeight();
        return facts;
    }
    void AddTexEnvUser(Texture& texture, IntrusiveListNode<Glazier::TexEnv>& user) override { texture.AddTexEnvUser(user); }
    Texture* FindTextureByID(int textureID) const override { return Texture::FindTextureByID(textureID); }
};

TextureObjectAccess gTextureObjectAccess;
} // namespace

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_TexID(TakeTextureID())
{
}

// The constructor calls this for the main ID and RenderTexture again for a second one, so one
// object may have two table entries. The device call stays outside the lock, which guards the
// table alone.
int Texture::TakeTextureID()
{
    if (!IsGfxDevice())
        return 0; // no device: the texture has no name to be found by
    const int textureID = GetGfxDeviceForTextures().GenerateUniqueID();
    std::lock_guard<std::mutex> lock(ByID().mutex);
    ByID().textures[textureID] = this;
    return textureID;
}

// The entry goes before the ID is freed: once the device can hand the number out again, another
// texture may be registered under it. The owner check likewise leaves another texture's entry
// alone.
void Texture::GiveBackTextureID(int textureID)
{
    {
        std::lock_guard<std::mutex> lock(ByID().mutex);
        const auto found = ByID().textures.find(textureID);
        if (found != ByID().textures.end() && found->second == this)
            ByID().textures.erase(found);
    }
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FreeUniqueID(textureID);
}

Texture::~Texture()
{
    GiveBackTextureID(m_TexID);
    m_TexEnvUsers.Clear();
}

// The sampler settings are left alone here, so the clamp mode from RenderTexture's constructor
// survives the Reset in MakeNew.
void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

int Texture::GetUploadColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), HasMipMap(), GetUploadColorSpace());
    NotifyMipBiasChanged();
}

template <class Tell> void Texture::TellUsers(Tell tell)
{
    // The next node is read after the callback returns, so tell must not unlink the user it is
    // given.
    for (auto* node = m_TexEnvUsers.front(); node != nullptr && node != m_TexEnvUsers.end(); node = node->GetNext())
        tell(*node->GetData());
}

void Texture::NotifyMipBiasChanged()
{
    const float bias = m_TextureSettings.m_MipBias;
    TellUsers([bias](Glazier::TexEnv& user) { user.SetMipBias(bias); });
}

void Texture::NotifyUVScaleChanged()
{
    const float x = m_UVScaleX;
    const float y = m_UVScaleY;
    TellUsers([x, y](Glazier::TexEnv& user) { user.SetUVScale(x, y); });
}

template <class T> void Texture::SetSetting(T& stored, T value)
{
    // An unchanged value costs no upload.
    if (stored == value)
        return;
    stored = value;
    ApplySettings();
}

void Texture::SetFilterMode(int mode)
{
    SetSetting(m_TextureSettings.m_FilterMode, mode);
}

void Texture::SetWrapMode(int mode)
{
    SetSetting(m_TextureSettings.m_WrapMode, mode);
}

void Texture::SetMipMapBias(float bias)
{
    SetSetting(m_TextureSettings.m_MipBias, bias);
}

void Texture::SetAnisoLevel(int level)
{
    SetSetting(m_TextureSettings.m_Aniso, level);
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    SetSetting(m_ColorSpace, colorSpace);
}

void Texture::InitializeClass()
{
    InstalledHooks<TextureAccess>::Install(&gTextureObjectAccess);
}

void Texture::CleanupClass()
{
    InstalledHooks<TextureAccess>::Install(nullptr);
}

Texture* Texture::FindTextureByID(int textureID)
{
    // Null for an unknown ID. The lock covers the lookup alone, so the caller must keep the
    // texture alive while using it.
    std::lock_guard<std::mutex> lock(ByID().mutex);
    const auto found = ByID().textures.find(textureID);
    return found != ByID().textures.end() ? found->second : nullptr;
}

int Texture::GetMasterTextureLimit()
{
    return Globals().masterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    // Setting the current limit again does nothing, even with reloadTextures true.
    if (Globals().masterTextureLimit == limit)
        return;
    Globals().masterTextureLimit = limit;
    if (reloadTextures)
        ReloadAll();
}

int Texture::GetAnisoMode()
{
    return Globals().anisoMode;
}

void Texture::SetGlobalAnisoLimits(int mode)
{
    if (Globals().anisoMode == mode)
        return;
    Globals().anisoMode = mode;
    // Mode 0 passes 1 for both limits, mode 2 lifts the lower one to 9, and other modes, the
    // initial 1 among them, span 1 to 16.
    if (mode == 0)
        TextureSettings::SetAnisotropyLimits(1, 1);
    else if (mode == 2)
        TextureSettings::SetAnisotropyLimits(9, 16);
    else
        TextureSettings::SetAnisotropyLimits(1, 16);

    // Settings already uploaded were made under the old limits, so existing textures apply theirs
    // again.
    std::vector<Object*> textures;
    FindObjectsOfType(kClassID, &textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::ReloadAll()
{
    std::vector<int> instanceIDs;
    FindObjectIDsOfType(kClassID, &instanceIDs, true);
    for (int instanceID : instanceIDs)
    {
        // IDs are resolved one by one, and a texture that is not loaded is loaded here. Render
        // textures have an empty ReloadToGfxDevice and keep their surfaces.
        Object* object = LookUpLoadedObject(instanceID);
        if (object == nullptr)
            object = LoadObjectByInstanceID(instanceID);
        if (Texture* texture = DynamicCast<Texture>(object))
            texture->ReloadToGfxDevice();
    }
}
