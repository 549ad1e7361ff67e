/*
 * Gives GUI element tests a recording device, a table of built-in resources holding the GUI
 * texture shader, and ownership of the objects they make. Tests pass objects to Keep and read what
 * was drawn from the chunks of VBO(), which VerticesOf turns from bytes back into vertices. On
 * destruction the kept objects go in reverse order, while the device and the resource table are
 * still in place.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLayers/GUITextureMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestResources.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A recording device, the GUI texture shader among the built-in resources,
// and textures and objects the test made, destroyed with it.
class GUIRecordingTest : public ::testing::Test
{
protected:
    GUIRecordingTest()
    {
        // The shader belongs to a material made from text. The material is kept as a member
        // because it is the way back to the shader on destruction.
        m_ShaderMaterial = Material::CreateWithShaderText(kTestGUITextureShader, 0);
        builtins.resources[{"Internal-GUITexture.shader", Shader::kClassID}] = m_ShaderMaterial->GetShader();
    }
    ~GUIRecordingTest() override
    {
        // The shared GUI material goes before the shader this fixture registered, so it can't be
        // left pointing at a destroyed one for the next test.
        DestroyObjectImmediately(GetGUITextureMaterial());
        // In reverse, so that an object made later goes before the earlier ones it may refer to.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediately(*it);
        DestroyObjectImmediately(m_ShaderMaterial->GetShader());
        DestroyObjectImmediately(m_ShaderMaterial);
    }

    Texture2D* MakeTexture(int width, int height, int flags = 0)
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, flags, 1));
        return Keep(texture);
    }
    template <class T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    RecordingDynamicVBO& VBO() { return scoped.device.dynamicVBO; }
    // Copies the bytes into typed vertices, as the chunk only stores raw data. The count is
    // rounded down, so the chunk is expected to hold whole GUITextureVertex entries.
    static std::vector<GUITextureVertex> VerticesOf(const RecordedChunk& chunk)
    {
        std::vector<GUITextureVertex> vertices(chunk.vertices.size() / sizeof(GUITextureVertex));
        std::memcpy(vertices.data(), chunk.vertices.data(), vertices.size() * sizeof(GUITextureVertex));
        return vertices;
    }

    ScopedRecordingDevice scoped;
    FakeBuiltinResources builtins;

private:
    Material* m_ShaderMaterial = nullptr;
    std::vector<Object*> m_Objects;
};
