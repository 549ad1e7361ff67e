/*
 * Copies the screen into pooled textures and publishes them as global shader properties.
 * ApplyGrabPass asks the hooks for the current camera, TakeAndGrab fetches and fills a texture,
 * and Publish attaches it with a projecting matrix. The textures held between calls live in one
 * static GrabTextures, which ReleaseGrabTextures hands back to the pool and ForgetGrabTextures
 * merely clears.
 */
#include "External/glazier/Library/GrabPass.h"

#include <utility>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace Glazier
{
namespace
{
constexpr int kBilinearFilter = 1;

struct GrabTextures
{
    Texture* defaultTexture = nullptr;
    std::vector<std::pair<int, Texture*>> named;
};

GrabTextures& GetGrabTextures()
{
    static GrabTextures textures;
    return textures;
}

int TruncatedHalfUp(float size)
{
    // Rounds a size that is not negative to the nearest integer: 639.5 gives 640 and 639.4 gives
    // 639.
    return static_cast<int>(size + 0.5f);
}

// Clip space to texture space: x and z halved and moved by one half, y the
// same with the sign the device's coordinates need.
Matrix4x4f ClipToTexture(bool flipY)
{
    // Maps -1 to 0 and 1 to 1 on each axis, as 0.5 * -1 + 0.5 = 0. With flipY, y runs the other
    // way: 1 becomes 0 and -1 becomes 1.
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.m_Data[0] = 0.5f;
    matrix.m_Data[5] = flipY ? -0.5f : 0.5f;
    matrix.m_Data[10] = 0.5f;
    matrix.m_Data[12] = 0.5f;
    matrix.m_Data[13] = 0.5f;
    matrix.m_Data[14] = 0.5f;
    return matrix;
}

void Publish(int nameId, Texture& texture, const GrabCamera& camera)
{
    texture.SetFilterMode(kBilinearFilter);
    PropertySheet* global = GetGlobalProperties();
    if (global == nullptr)
        return;
    const GfxDevice& device = GetGfxDevice();
    const bool upright = device.GetInvertProjectionMatrix() || device.UsesOpenGLTextureCoords();
    Matrix4x4f matrix;
    // The camera's projection is the right-hand factor, so a point is projected first and moved
    // into texture space second.
    MultiplyMatrices4x4(ClipToTexture(!upright).m_Data, camera.projection.m_Data, matrix.m_Data);
    TexEnv& env = global->SetTexture(nameId, &texture);
    env.SetMatrix(matrix);
    // The matrix starts from the camera's projection, so it has to be fed eye-space positions,
    // which this mode generates.
    env.SetTexGenMode(kTexGenEyeLinear);
}

Texture* TakeAndGrab(int width, int height, const GrabCamera& camera)
{
    GrabBufferHooks& hooks = InstalledHooks<GrabBufferHooks>::Get();
    const GfxDevice& device = GetGfxDevice();
    const int format = camera.hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    Texture* texture = hooks.GetTempBuffer(width, height, format);
    if (texture == nullptr)
        return nullptr;
    hooks.GrabScreen(*texture, camera);
    // Only the sign of the texel height changes, which lets a shader tell from the texel size
    // which way up the image is.
    if (!device.UsesOpenGLTextureCoords())
        texture->SetTexelSize(texture->GetTexelSizeX(), -texture->GetTexelSizeY());
    return texture;
}
} // namespace

void ApplyGrabPass(int nameId)
{
    GrabCamera camera;
    if (!IsGfxDevice() || !InstalledHooks<GrabCameraHooks>::Get().GetCurrentCamera(camera))
        return;
    const int width = TruncatedHalfUp(camera.targetWidth);
    const int height = TruncatedHalfUp(camera.targetHeight);
    GrabTextures& textures = GetGrabTextures();
    Texture* texture = nullptr;
    if (nameId != -1)
    {
        // A name already grabbed keeps its texture and the property published then. Entries with
        // null do not count, so a grab that failed for want of a buffer is tried again by the next
        // pass of that name.
        for (const auto& [name, grabbed] : textures.named)
            if (name == nameId && grabbed != nullptr)
                return;
        texture = TakeAndGrab(width, height, camera);
        textures.named.emplace_back(nameId, texture);
    }
    else
    {
        // The unnamed texture is grabbed anew on each call; giving the old one back first means
        // that no more than one is held.
        if (textures.defaultTexture != nullptr)
            InstalledHooks<GrabBufferHooks>::Get().ReleaseTempBuffer(textures.defaultTexture);
        texture = textures.defaultTexture = TakeAndGrab(width, height, camera);
        nameId = FastPropertyName("_GrabTexture").index;
    }
    if (texture != nullptr)
        Publish(nameId, *texture, camera);
}

void ReleaseGrabTextures()
{
    GrabTextures& textures = GetGrabTextures();
    GrabBufferHooks& hooks = InstalledHooks<GrabBufferHooks>::Get();
    if (textures.defaultTexture != nullptr)
        hooks.ReleaseTempBuffer(textures.defaultTexture);
    for (const auto& [name, texture] : textures.named)
        if (texture != nullptr)
            hooks.ReleaseTempBuffer(texture);
    // Drops the pointers just given back, so that a second call cannot release them twice.
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    GrabTextures& textures = GetGrabTextures();
    textures.defaultTexture = nullptr;
    textures.named.clear();
}
} // namespace Glazier
