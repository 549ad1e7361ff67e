/*
 * Loads the default particle material from a freshly written resource file and follows its
 * references. The shader and texture it points to must be the very objects the table returns for
 * their own names. The texture is then sampled to pin a soft spot: nearly opaque in the middle,
 * partly transparent halfway out and empty at the sampled border points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Misc/WrittenDefaultResources.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/BuiltinParticleResources.h"

namespace
{
TEST(BuiltinParticleResources, TheDefaultParticleMaterialLoadsWithItsShaderAndSoftTexture)
{
    LogCapture log;
    WrittenDefaultResources resources;
    BuiltinResourceManager& table = resources.Table();

    auto* material = static_cast<Material*>(table.GetResource(Material::kClassID, "Default-Particle.mat"));
    ASSERT_NE(material, nullptr);
    Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader, table.GetResource(Shader::kClassID, "Particle Alpha Blend.shader"));
    auto* texture = dynamic_cast<Texture2D*>(material->GetTexture(FastPropertyName("_MainTex").index));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, table.GetResource(Texture2D::kClassID, "Default-Particle.psd"));

    const int size = kDefaultParticleTextureSize;
    std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(size) * size);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data()));
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * size + x]; };
    EXPECT_GE(at(size / 2, size / 2).a, 250);
    EXPECT_EQ(at(0, 0).a, 0);
    EXPECT_EQ(at(size / 2, 0).a, 0);
    EXPECT_GT(at(size / 2, size / 4).a, 0);
    EXPECT_LT(at(size / 2, size / 4).a, 255);
    // Red is full where alpha is only partial, so at this point the softness comes from alpha and
    // not from a darker colour.
    EXPECT_EQ(at(size / 2, size / 4).r, 255);
    EXPECT_EQ(log.Count(), 0u);

    // The casts give the list a single element type, since the three pointers differ in theirs.
    for (Object* object : {static_cast<Object*>(material), static_cast<Object*>(texture), static_cast<Object*>(shader)})
        UnloadObject(object->GetInstanceID());
}
} // namespace
