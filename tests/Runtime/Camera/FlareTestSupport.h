/*
 * Supplies what flare drawing needs in a test without real assets. A fake resource access installs
 * itself globally and serves the flare shader, recorded chunks are turned back into vertices, and
 * an owner object makes flares and textures and destroys them when it goes.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Flare.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// "Internal-Flare.shader" as the built-in resources would hold it. The shader
// lives as long as the process: the engine-wide flare manager keeps the
// material made from it.
class FakeFlareResources final : public BuiltinResourceAccess
{
public:
    // The old access is read before it is replaced. Nested instances must be destroyed in reverse
    // order of creation, or a dead one could be put back.
    FakeFlareResources() : m_Previous(&GetBuiltinResourceAccess()) { SetBuiltinResourceAccess(this); }
    ~FakeFlareResources() override { SetBuiltinResourceAccess(m_Previous); }
    FakeFlareResources(const FakeFlareResources&) = delete;
    FakeFlareResources& operator=(const FakeFlareResources&) = delete;

    Object* GetBuiltinResource(const char* name, int classID) override
    {
        if (std::string(name) != "Internal-Flare.shader" || classID != Shader::kClassID)
            return nullptr;
        static Shader* const shader =
            Material::CreateWithShaderText("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { } } }", 13)
                ->GetShader();
        return shader;
    }

private:
    BuiltinResourceAccess* m_Previous;
};

// One streamed flare vertex.
struct StreamedFlareVertex
{
    // The fields must keep the order and sizes of the streamed data, 12 + 4 + 8 = 24 bytes without
    // padding, because FlareVertices copies raw bytes over them.
    float x, y, z;
    std::uint8_t r, g, b, a;
    float u, v;
};

inline std::vector<StreamedFlareVertex> FlareVertices(const RecordedChunk& chunk)
{
    std::vector<StreamedFlareVertex> vertices(chunk.vertices.size() / sizeof(StreamedFlareVertex));
    std::memcpy(vertices.data(), chunk.vertices.data(), vertices.size() * sizeof(StreamedFlareVertex));
    return vertices;
}

// Flare assets and their textures, destroyed after the test.
class FlareAssets
{
public:
    FlareAssets() = default;
    ~FlareAssets()
    {
        // Objects are destroyed here in the order they were made, so a test must not destroy one
        // itself.
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }
    FlareAssets(const FlareAssets&) = delete;
    FlareAssets& operator=(const FlareAssets&) = delete;

    Texture2D& MakeTexture(int width, int height)
    {
        auto* texture = NewTestObject<Texture2D>();
        // This is an EXPECT because a gtest ASSERT needs a function that returns void.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        m_Made.push_back(texture);
        return *texture;
    }
    // A flare of the given elements on texture, without fog.
    Flare& MakeFlare(Texture* texture, const std::vector<FlareElement>& elements, int layout = 0)
    {
        auto* flare = NewTestObject<Flare>();
        flare->Reset();
        flare->FinishLoad(0);
        // The setters follow Reset and FinishLoad, so the test's values are the last ones written.
        // The texture may be null.
        flare->SetTexture(texture);
        flare->SetElements(elements);
        flare->SetTextureLayout(layout);
        flare->SetUseFog(false);
        m_Made.push_back(flare);
        return *flare;
    }

private:
    std::vector<Object*> m_Made;
};
