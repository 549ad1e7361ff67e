/*
 * Makes the default particle material from a shader found by name and a texture computed pixel by
 * pixel. The shader and texture come first because the material is created from the one and points
 * at the other. All three stay with the caller, who hands them back to be destroyed in one call.
 */
#include "tools/datafolder/BuiltinParticleResources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// White with an alpha that falls smoothly from 1 at the centre to 0 at the
// inscribed circle's edge.
std::vector<ColorRGBA32> DrawSoftDisc(int size)
{
    std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(size) * size);
    const float centre = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Samples at pixel centres, scaled so the circle's edge is at distance 1. For size 64,
            // x = 0 gives (0.5 - 32) / 32 = -0.984.
            const float dx = (static_cast<float>(x) + 0.5f - centre) / centre;
            const float dy = (static_cast<float>(y) + 0.5f - centre) / centre;
            // Corners lie further than 1 from the centre, so the clamp keeps them at zero.
            const float edge = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Smoothstep flattens the slope at both ends, so no rim shows: 0.25 becomes about
            // 0.156, while 0.5 stays 0.5.
            const float alpha = edge * edge * (3.0f - 2.0f * edge);
            // Adding 0.5 rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128.
            pixels[static_cast<std::size_t>(y) * size + x] =
                ColorRGBA32(255, 255, 255, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f));
        }
    }
    return pixels;
}
} // namespace

BuiltinParticleResources MakeBuiltinParticleResources()
{
    BuiltinParticleResources made;
    made.shader = MakeDefaultShader("Particle Alpha Blend.shader");

    made.texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    made.texture->InitTexture(kDefaultParticleTextureSize, kDefaultParticleTextureSize, kTexFormatRGBA32,
                              Texture2D::kInitMipMaps, 1);
    const std::vector<ColorRGBA32> pixels = DrawSoftDisc(kDefaultParticleTextureSize);
    made.texture->SetPixels32(0, pixels.data());
    made.texture->UpdateImageData();
    made.texture->SetName("Default-Particle");

    made.material = Material::CreateMaterial(*made.shader, 0);
    made.material->SetName("Default-Particle");
    made.material->SetTexture(FastPropertyName("_MainTex").index, made.texture);
    return made;
}

// The material goes first because it refers to the other two. Clearing the struct leaves no
// dangling pointers.
void DestroyBuiltinParticleResources(BuiltinParticleResources& resources)
{
    DestroyObjectLocked(resources.material);
    DestroyObjectLocked(resources.texture);
    DestroyObjectLocked(resources.shader);
    resources = {};
}
