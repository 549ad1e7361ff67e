// A terrain's tree drawn by the tree renderer on the ES 2.0 device with the
// test tree shaders: near, the prototype's mesh (a leaf card 4 wide and 10
// high, its lower half green, its upper half orange); far, a billboard quad
// textured from the imposter picture of that mesh. The camera stands 16 in
// front of the tree at half its height, with a 90° view of 100 x 100 pixels,
// so either covers pixels 44 to 56 across and 34 to 66 up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Terrain/TreeShaders.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// With a 90° view, 16 units away shows 32 units over these 100 pixels, or 3.125 pixels a unit. The
// card's 4 x 10 units become about 12.5 x 31 pixels.
constexpr int kSize = 100;
// The leaves shader's "_Color" (1, 0.5, 0.25) on the card's white upper
// half and its green lower half.
const PixelRGBA kUpperLeaves = {255, 128, 64, 255};
// Green (0, 1, 0) times (1, 0.5, 0.25) leaves only half green, or 128.
const PixelRGBA kLowerLeaves = {0, 128, 0, 255};
const PixelRGBA kBackground = {0, 0, 0, 255};
constexpr float kPi = 3.14159265358979f;

// Each test queues the tree with QueueTrees, which also tells which mesh was chosen, then draws
// the frame with DrawFrame and checks its pixels. SetUp swaps in its own render manager and script
// mapper, and TearDown puts the earlier ones back.
class TreePixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        level.emplace();
        scene.emplace();
        // The manager already in the slot is remembered so that TearDown can restore it for later
        // tests.
        m_PreviousManager = GetGlobalManager(kRenderManagerSlot);
        m_Manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_PreviousMapper = GetGlobalManager(kScriptMapperSlot);
        // The mapper must exist before the shaders below, because AddShader registers each of them
        // with it.
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
        AddShader(TreeShaders::LeavesShader(true));
        // Only this variant is kept by name, for the prototype's material; the other shaders just
        // need to be registered.
        Shader* leaves = AddShader(TreeShaders::LeavesShader(false));
        AddShader(TreeShaders::BillboardShader());

        m_Camera = Made(CreateGameObject("Camera", {"Transform", "Camera"})).QueryComponent<Camera>();
        // The tree stands at (16, 0, 16), so this puts the camera 16 units in front of it, level
        // with its middle and looking along +z.
        PlaceCamera(Vector3f(16, 5, 0), Quaternionf::identity);
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        m_Camera->SetFieldOfView(90.0f);

        // A 32 x 10 x 32 terrain at the origin with one tree in its middle.
        m_Terrain = TerrainData::CreateFromScript(nullptr);
        m_Terrain->GetHeightmap().SetSize(Vector3f(32, 10, 32));
        TreeDatabase& trees = m_Terrain->GetTreeDatabase();
        TreePrototype prototype;
        Material* material = Keep(Material::CreateMaterial(*leaves, 0));
        material->SetTexture(FastPropertyName("_MainTex").index, MakeTwoToneTexture());
        // The prototype points at a game object held in m_Made, so the terrain data must be
        // destroyed before that object is.
        prototype.prefab = &MakeLeafCard(*material);
        trees.SetTreePrototypes({prototype});
        TreeInstance tree;
        // The position is a fraction of the terrain's size: 0.5 of 32 puts the tree at 16 in both
        // x and z.
        tree.position = Vector3f(0.5f, 0, 0.5f);
        // Unit scales keep the card at 4 x 10, which the expected pixels depend on.
        tree.widthScale = tree.heightScale = 1.0f;
        tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        trees.GetInstances().push_back(tree);
        // Built last, once the database already holds its prototype and its instance.
        m_Renderer.emplace(trees, Vector3f::zero, -1);
    }
    void TearDown() override
    {
        // Teardown runs against the order of setup: the renderer before the terrain whose trees it
        // was given, and the terrain before the prefab its prototype points to.
        m_Renderer.reset();
        // TearDown still runs when the device fails to start and SetUp returns early, so these
        // pointers may be null.
        if (m_Terrain != nullptr)
            DestroySingleObject(m_Terrain);
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DestroyObjectImmediately(*made);
        // A null mapper means the managers were never swapped. Otherwise the earlier ones go back
        // into their slots before the temporary ones are destroyed, so no slot is left pointing at
        // a dead object.
        if (m_Mapper != nullptr)
        {
            SetGlobalManager(kScriptMapperSlot, m_PreviousMapper);
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(m_Mapper);
            DestroySingleObject(m_Manager);
        }
        scene.reset();
        level.reset();
        StopWithDevice();
    }

    // The tree renderer queues this frame's trees for the camera: the meshes it draws.
    std::vector<const Mesh*> QueueTrees(float billboardDistance)
    {
        // The tree is 16 units away, so a billboard distance of 100 gives its mesh and one of 5
        // gives a billboard.
        m_Renderer->Render(*m_Camera, {}, billboardDistance, 200, 0, 10, 0);
        std::vector<const Mesh*> meshes;
        // The cast is unchecked: it relies on the camera's frame holding only the intermediate
        // renderers that the tree renderer queued.
        for (const BaseRenderer* queued : m_Camera->GetFrameRenderers())
            meshes.push_back(static_cast<const IntermediateRenderer*>(queued)->GetMesh());
        return meshes;
    }
    // Draws what QueueTrees queued, so that has to be called first for each frame. The picture is
    // also saved under the given name.
    std::vector<std::uint8_t> DrawFrame(const std::string& name)
    {
        UpdateAllRenderers();
        m_Manager->RenderCameras();
        std::vector<std::uint8_t> pixels(kSize * kSize * 4);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Device().ReadbackPixelsRGBA(0, 0, kSize, kSize, pixels.data()));
        SavePng(pixels, name);
        return pixels;
    }
    // Row 0 is the bottom of the picture and each pixel takes 4 bytes, so (50, 55) starts at byte
    // (55 x 100 + 50) x 4 = 22200. The coordinates must lie inside the target.
    static PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::uint8_t* pixel = &pixels[(y * kSize + x) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // The tree covers its rectangle the right way up and nothing else, edges aside.
    static void ExpectTreeRectangle(const std::vector<std::uint8_t>& pixels)
    {
        // Every third pixel both ways is enough to find a misplaced or flipped tree without
        // testing all 10000.
        for (int y = 0; y < kSize; y += 3)
            for (int x = 0; x < kSize; x += 3)
            {
                // Pixels within one of an outer edge, or of the colour change at y 50, are
                // skipped, since rounding and filtering may put them on either side.
                if (std::abs(x - 44) <= 1 || std::abs(x - 56) <= 1 || std::abs(y - 34) <= 1 ||
                    std::abs(y - 66) <= 1 || std::abs(y - 50) <= 1)
                    continue;
                const bool inside = x > 44 && x < 56 && y > 34 && y < 66;
                const PixelRGBA expected = !inside ? kBackground : y < 50 ? kLowerLeaves : kUpperLeaves;
                ASSERT_TRUE(IsNearPixel(PixelAt(pixels, x, y), expected)) << "at " << x << ", " << y;
            }
    }

    // Sets the world position and rotation. Trees queued earlier were chosen for the old view, so
    // QueueTrees must be called again after a move.
    void PlaceCamera(const Vector3f& position, const Quaternionf& rotation)
    {
        Transform& transform = *m_Camera->GetGameObject()->QueryComponent<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
    }

    std::optional<TreeRenderer> m_Renderer;
    // Set by MakeLeafCard and compared by address to tell the tree's own mesh from a billboard's.
    const Mesh* m_Card = nullptr;

private:
    Shader* AddShader(const std::string& text)
    {
        Shader* shader = Keep(NewTestObject<Shader>());
        // The script is set first, so the mapper receives a shader that already has its text.
        shader->SetScript(text);
        m_Mapper->AddShader(shader);
        return shader;
    }
    // Records the object for TearDown and hands it back, so that creation can be wrapped in place.
    GameObject& Made(GameObject& gameObject)
    {
        m_Made.push_back(&gameObject);
        return gameObject;
    }
    // Green below, white above, sampled without blending the two.
    Texture2D* MakeTwoToneTexture()
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        texture->Resize(1, 2, kTexFormatRGBA32, false);
        // The first texel is the bottom row, so v below 0.5 is green. On the card the change falls
        // at height 5, which is pixel row 50.
        const ColorRGBA32 texels[2] = {{0, 255, 0, 255}, {255, 255, 255, 255}};
        texture->SetPixels32(0, texels);
        texture->SetFilterMode(kTexFilterNearest);
        // Clamping keeps the card's top edge, at v 1, from wrapping round to the green row.
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        return texture;
    }
    // An inactive prefab: a card from (-2, 0) to (2, 10) facing the camera, uvs 0..1.
    GameObject& MakeLeafCard(Material& material)
    {
        GameObject& prefab = Made(CreateGameObjectWithHideFlags("Leaf card", false, 0,
                                                                {"Transform", "MeshFilter", "MeshRenderer"}));
        Mesh* card = Keep(NewTestObject<Mesh>());
        card->FinishLoad(Mesh::kAwakeCreated);
        const Vector3f corners[4] = {{-2, 0, 0}, {2, 0, 0}, {2, 10, 0}, {-2, 10, 0}};
        // The normals point along -z, towards the camera's first position.
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        card->SetVertices(corners, 4);
        card->SetNormals(normals, 4);
        card->SetUV(0, uvs, 4);
        card->SetSubMeshCount(1);
        card->SetTriangles(indices, 6, 0, kTriangles16Bit);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(card);
        m_Card = card;
        prefab.QueryComponent<Renderer>()->SetMaterial(&material, 0);
        return prefab;
    }
    static void SavePng(const std::vector<std::uint8_t>& pixels, const std::string& name)
    {
        SavePixelsAsPNG(pixels, kSize, "trees_" + name);
    }

    std::optional<SceneFixture> level;
    std::optional<LightTestScene> scene;
    Object* m_PreviousManager = nullptr;
    RenderManager* m_Manager = nullptr;
    Object* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Terrain = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<GameObject*> m_Made;
};

TEST_F(TreePixelTest, ANearTreeIsItsMesh)
{
    // Comparing whole vectors checks two things at once: exactly one mesh is queued, and it is the
    // prototype's.
    EXPECT_EQ(QueueTrees(100), std::vector<const Mesh*> {m_Card});
    ExpectTreeRectangle(DrawFrame("mesh"));
}

TEST_F(TreePixelTest, AFarTreeIsItsImposterOnABillboard)
{
    const std::vector<const Mesh*> queued = QueueTrees(5);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(queued[0], m_Card) << "a billboard mesh, not the tree's";
    ExpectTreeRectangle(DrawFrame("billboard"));

    // Seen 60° from its face the card is half as wide: its picture is taken
    // again for the new view, and the billboard turns to face the camera.
    PlaceCamera(Vector3f(16 - 16 * std::sin(kPi / 3), 5, 16 - 16 * std::cos(kPi / 3)),
                AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 3));
    // The camera has moved on a circle of radius 16 to about (2.1, 5, 8), so the tree is as far
    // away as before and still beyond the billboard distance.
    ASSERT_EQ(QueueTrees(5).size(), 1u);
    const std::vector<std::uint8_t> turned = DrawFrame("billboard_turned");
    int covered = 0;
    // Counts along one row of the upper half, five pixels above the colour change, so a single
    // leaf colour is enough to measure the width.
    for (int x = 0; x < kSize; ++x)
        covered += IsNearPixel(PixelAt(turned, x, 55), kUpperLeaves) ? 1 : 0;
    // The card's 4 units seen from 60° span 4 x cos 60° = 2 units, and 2 x 3.125 is about 6
    // pixels, against some 12 from the front.
    EXPECT_NEAR(covered, 6, 1);
    EXPECT_TRUE(IsNearPixel(PixelAt(turned, 50, 55), kUpperLeaves));
    // The centre column shows orange above row 50 and green below it, so the new picture is
    // centred and still the right way up.
    EXPECT_TRUE(IsNearPixel(PixelAt(turned, 50, 45), kLowerLeaves));
}
} // namespace
