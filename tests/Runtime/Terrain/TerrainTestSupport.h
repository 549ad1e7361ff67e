#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Stands in for a terrain's scripted user: records every "OnTerrainChanged"
// its object receives as (game object ID, flags), can run a test's code while
// handling one, and reports the supported-message mask it is given.
class TerrainChangeProbe : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 219;
    static constexpr const char* kClassName = "TerrainChangeProbe";
    static constexpr bool kIsAbstract = false;

    TerrainChangeProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetSupportedMessages() override { return supportedMessages; }

    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnTerrainChanged, &Record, kIntMessageParameter);
    }

    static void Record(Object* receiver, int, MessageData& data)
    {
        Received().emplace_back(static_cast<Component*>(receiver)->GetGameObject()->GetInstanceID(), data.GetInt());
        if (OnMessage())
            OnMessage()();
    }

    static std::vector<std::pair<int, int>>& Received()
    {
        static std::vector<std::pair<int, int>> received;
        return received;
    }
    static std::function<void()>& OnMessage()
    {
        static std::function<void()> onMessage;
        return onMessage;
    }

    int supportedMessages = 0;
};

inline const int kTerrainChangeProbeRegistered =
    AddTestClass<TerrainChangeProbe, &TerrainChangeProbe::InitializeClass>();

// Terrain data made as scripts make it, and game objects, all gone after the
// test; physics and a recording graphics device for as long as it runs.
class TerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TerrainChangeProbe::Received().clear();
        TerrainChangeProbe::OnMessage() = nullptr;
    }

    void TearDown() override
    {
        TerrainChangeProbe::OnMessage() = nullptr;
        for (int instanceID : m_Textures)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroySingleObject(object);
        for (int instanceID : m_GameObjects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        for (int instanceID : m_Terrains)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroySingleObject(object);
    }

    TerrainData& MakeTerrain()
    {
        TerrainData* terrain = TerrainData::CreateFromScript(nullptr);
        m_Terrains.push_back(terrain->GetInstanceID());
        return *terrain;
    }

    GameObject& MakeObject(std::initializer_list<const char*> componentNames, bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("terrain", active, 0, componentNames);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // A game object whose probe hears the terrain's changes.
    GameObject& MakeUser(TerrainData& terrain)
    {
        GameObject& user = MakeObject({"Transform", "TerrainChangeProbe"});
        terrain.AddUser(&user);
        return user;
    }

    // Heights by sample (x, y), normalised.
    static void FillHeights(TerrainData& terrain, const std::function<float(int, int)>& height)
    {
        Heightmap& heightmap = terrain.GetHeightmap();
        const int width = heightmap.GetWidth();
        std::vector<float> values(static_cast<std::size_t>(width) * width);
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x)
                values[static_cast<std::size_t>(y) * width + x] = height(x, y);
        ASSERT_TRUE(heightmap.SetHeights(0, 0, width, width, values.data(), false));
    }

    // A readable RGBA32 texture with mip maps, texel (x, y) from colour(x, y);
    // one without image data for a width of 0.
    Texture2D* MakeTexture(int width, int height, const std::function<ColorRGBA32(int, int)>& colour)
    {
        Texture2D* texture = CreateTexture2DObject(kDefaultAwakeFromLoad, kMemTexture);
        m_Textures.push_back(texture->GetInstanceID());
        if (width == 0)
            return texture;
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, Texture2D::kInitMipMaps, 1));
        std::vector<ColorRGBA32> texels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
        texture->SetPixels32(0, texels.data());
        texture->Apply(true, false);
        return texture;
    }
    Texture2D* SolidTexture(ColorRGBA32 colour)
    {
        return MakeTexture(4, 4, [colour](int, int) { return colour; });
    }

    // A prefab a mesh detail can be made from: one triangle with uvs, one material.
    GameObject& MakeDetailPrefab()
    {
        GameObject& prefab = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
        Mesh* shape = NewTestObject<Mesh>();
        m_Textures.push_back(shape->GetInstanceID());
        const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const Vector2f uvs[] = {{0, 0}, {1, 0}, {0, 1}};
        const std::uint16_t triangle[] = {0, 1, 2};
        shape->SetVertices(corners, 3);
        shape->SetUV(0, uvs, 3);
        shape->SetSubMeshCount(1);
        shape->SetTriangles(triangle, 3, 0, kTriangles16Bit);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(shape);
        static_cast<Renderer*>(prefab.QueryComponent(Renderer::kClassID))->SetMaterial(Material::GetBlankMaterial(), 0);
        return prefab;
    }

    ScopedPhysicsManager physics;
    // Base maps and alpha maps upload as they are made.
    ScopedRecordingDevice graphics;

private:
    std::vector<int> m_Terrains;
    // Textures and meshes.
    std::vector<int> m_Textures;
    std::vector<int> m_GameObjects;
};

// With a render manager of a 320 x 480 window in its slot, for cameras.
class TerrainCameraTest : public TerrainTest
{
protected:
    TerrainCameraTest() : m_Previous(GetGlobalManager(kRenderManagerSlot))
    {
        m_Manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, 320, 480));
    }
    ~TerrainCameraTest() override
    {
        SetGlobalManager(kRenderManagerSlot, m_Previous);
        DestroySingleObject(m_Manager);
    }

    // Near 0.3, field of view 60, 480 pixels high, looking along +z.
    Camera& MakeCamera(const Vector3f& position)
    {
        GameObject& gameObject = MakeObject({"Transform", "Camera"});
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return *gameObject.QueryComponent<Camera>();
    }
    // Moves it for the next frame, dropping the one-frame renderers of the last.
    static void MoveCamera(Camera& camera, const Vector3f& position)
    {
        camera.GetGameObject()->QueryComponent<Transform>()->SetPosition(position);
        camera.DestroyFrameRenderers(0);
    }

private:
    Object* m_Previous;
    RenderManager* m_Manager;
};
