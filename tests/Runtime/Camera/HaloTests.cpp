/*
 * Checks how halos are stored, turned into a triangle strip and drawn. The strip tests call
 * BuildHaloStrip with an identity view, so positions given there are already view positions.
 * HaloRenderTest wakes a manager with its own shader and a recording device, then inspects the
 * chunk that RenderRenderable produces. HaloComponentTest starts at the other end and follows
 * changes to a component into its manager entry. The shader lookup and the current camera are
 * engine-wide state, which destructors here clear again.
 */
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ScopedHaloManager.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A halo at view depth z on layer 0, white and opaque unless told otherwise.
HaloEntry HaloAt(float z, float size = 1.0f, ColorRGBA32 color = {255, 255, 255, 255}, int layerBit = 1)
{
    HaloEntry entry;
    entry.position = Vector3f(0.0f, 0.0f, z);
    entry.size = size;
    entry.color = color;
    entry.layerBit = layerBit;
    return entry;
}

// The strip of the halos seen through the identity view, sized for all of them.
std::vector<HaloVertex> Strip(const std::vector<HaloEntry>& halos, std::uint32_t mask = ~0u, int* drawn = nullptr)
{
    // The builder writes through a raw pointer and is not told the buffer size, so there is room
    // here for every halo. It returns a count of halos, not vertices: two drawn halos keep 2 * 21
    // = 42 vertices.
    std::vector<HaloVertex> vertices(halos.size() * HaloManager::kVerticesPerHalo);
    const int count =
        BuildHaloStrip(halos.data(), static_cast<int>(halos.size()), Matrix4x4f::identity, mask, vertices.data());
    vertices.resize(static_cast<std::size_t>(count * HaloManager::kVerticesPerHalo));
    if (drawn != nullptr)
        *drawn = count;
    return vertices;
}

TEST(HaloManagerHandles, NewHandlesFollowTheLastEntry)
{
    ScopedHaloManager scoped;
    HaloManager& halos = *scoped.manager;
    EXPECT_EQ(halos.AddHalo(), 1);
    EXPECT_EQ(halos.AddHalo(), 2);
    EXPECT_EQ(halos.AddHalo(), 3);
    halos.DeleteHalo(3);
    EXPECT_EQ(halos.AddHalo(), 3);
    // A new handle is one above the last entry's. Deleting 3 from 1, 2, 3 left 2 last, so 3 came
    // again; deleting 2 leaves 3 last, so the next is 4 and the gap stays.
    halos.DeleteHalo(2);
    EXPECT_EQ(halos.AddHalo(), 4);

    // Unknown handles change nothing.
    halos.UpdateHalo(2, Vector3f(1, 1, 1), ColorRGBA32(1, 2, 3, 4), 9.0f, 8);
    halos.DeleteHalo(17);
    ASSERT_EQ(halos.GetHalos().size(), 3u);
    for (const HaloEntry& entry : halos.GetHalos())
    {
        EXPECT_EQ(entry.size, 1.0f);
        EXPECT_EQ(entry.color, ColorRGBA32(0, 0, 0, 255));
        EXPECT_EQ(entry.layerBit, 1);
    }
    halos.UpdateHalo(3, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 9.0f, 8);
    ASSERT_NE(scoped.Find(3), nullptr);
    EXPECT_EQ(scoped.Find(3)->position, Vector3f(1, 2, 3));
    EXPECT_EQ(scoped.Find(3)->size, 9.0f);
}

TEST(HaloStrip, HalosFadeOutBetweenTwoSizesAndOneSizeFromTheCamera)
{
    struct Case
    {
        float depth;
        bool drawn;
        ColorRGBA32 color;
    };
    const ColorRGBA32 grey(200, 100, 255, 40);
    // At size 1 a halo nearer than depth 1 is dropped, and one at exactly 1 is drawn with all
    // channels 0. From there to depth 2 each channel is multiplied by k and divided by 256,
    // rounding down: at 1.5, 200 * 128 / 256 = 100, and 255 * 128 / 256 = 127.5 becomes 127. From
    // depth 2 on the colour is passed through unscaled, so no step is lost.
    const Case cases[] = {
        {-0.9f, false, {}},
        {-1.0f, true, {0, 0, 0, 0}},
        // k = 128.
        {-1.5f, true, {100, 50, 127, 20}},
        // k = 255: a full channel loses one step.
        {-1.999f, true, {199, 99, 254, 39}},
        {-2.0f, true, grey},
        {-40.0f, true, grey},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        int drawn = 0;
        const std::vector<HaloVertex> strip = Strip({HaloAt(c.depth, 1.0f, grey)}, ~0u, &drawn);
        ASSERT_EQ(drawn, c.drawn ? 1 : 0);
        for (const HaloVertex& vertex : strip)
            EXPECT_EQ(vertex.color, c.color);
    }
}

TEST(HaloStrip, OneHaloIsAFanWrittenAsAStripAroundItsPulledInCentre)
{
    const std::vector<HaloVertex> strip = Strip({HaloAt(-10.0f, 2.0f)});
    ASSERT_EQ(strip.size(), 21u);
    struct Expected
    {
        float x, y, z, u, v;
    };
    const Expected centre {0, 0, -10.0f + 0.333f * 2.0f, 0.5f, 0.5f};
    // Eight points on the square, the first repeated to close the ring. u follows x and v follows
    // y: -2 gives 0, 0 gives 0.5 and 2 gives 1.
    const Expected ring[9] = {{-2, 0, -10, 0, 0.5f}, {-2, -2, -10, 0, 0},   {0, -2, -10, 0.5f, 0},
                              {2, -2, -10, 1, 0},    {2, 0, -10, 1, 0.5f},   {2, 2, -10, 1, 1},
                              {0, 2, -10, 0.5f, 1},  {-2, 2, -10, 0, 1},     {-2, 0, -10, 0, 0.5f}};
    // The count is 1 + 9 * 2 + 2 = 21. In ring, centre, ring the three points form a real
    // triangle, while centre, ring, centre has no area. The doubled centre at both ends makes the
    // triangles between two neighbouring halos flat as well, so many halos can share one strip.
    std::vector<Expected> order {centre};
    for (const Expected& point : ring)
    {
        order.push_back(centre);
        order.push_back(point);
    }
    order.push_back(centre);
    order.push_back(centre);
    for (std::size_t i = 0; i < strip.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(strip[i].position.x, order[i].x);
        EXPECT_FLOAT_EQ(strip[i].position.y, order[i].y);
        EXPECT_FLOAT_EQ(strip[i].position.z, order[i].z);
        EXPECT_EQ(strip[i].uv.x, order[i].u);
        EXPECT_EQ(strip[i].uv.y, order[i].v);
    }
}

TEST(HaloStrip, CulledHalosLeaveNoVerticesAndEntriesPastTheCapAreNotDrawn)
{
    int drawn = 0;
    EXPECT_EQ(Strip({HaloAt(-5), HaloAt(-6), HaloAt(-7)}, ~0u, &drawn).size(), 63u);
    const std::vector<HaloVertex> twoOfThree =
        Strip({HaloAt(-5), HaloAt(-6, 1.0f, {255, 255, 255, 255}, 1 << 4), HaloAt(-7)}, ~(1u << 4), &drawn);
    ASSERT_EQ(twoOfThree.size(), 42u);
    // The middle halo's layer is masked out, so vertex 21, the centre of the second drawn halo,
    // belongs to the one at -7: -7 + 0.333 = -6.667.
    EXPECT_FLOAT_EQ(twoOfThree[21].position.z, -7.0f + 0.333f);

    const std::vector<HaloEntry> many(HaloManager::kMaxDrawnHalos + 5, HaloAt(-5));
    Strip(many, ~0u, &drawn);
    EXPECT_EQ(drawn, HaloManager::kMaxDrawnHalos);
}

// Answers the built-in lookup for the halo shader. It has to exist when a halo manager wakes,
// because the manager's material is made from this shader then. Requests under another name or
// class ID get null.
class FakeHaloShader final : public BuiltinResourceAccess
{
public:
    FakeHaloShader()
    {
        Material* made = Material::CreateWithShaderText("Shader \"HaloTest\" { SubShader { Pass { Cull Off } } }", 0);
        shader = made->GetShader();
        DestroySingleObject(made);
        SetBuiltinResourceAccess(this);
    }
    ~FakeHaloShader() override
    {
        // The lookup goes first so that the shader can no longer be fetched through it, then the
        // material that uses the shader, then the shader itself.
        SetBuiltinResourceAccess(nullptr);
        // The engine-wide material is made again by the next manager that wakes.
        if (Material* material = HaloManager::GetHaloMaterial())
            DestroySingleObject(material);
        DestroySingleObject(shader);
    }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        return std::string(name) == "Internal-Halo.shader" && classID == Shader::kClassID ? shader : nullptr;
    }
    Shader* shader = nullptr;
};

// A woken halo manager, a camera at the origin as the current camera and a
// recording device.
class HaloRenderTest : public CameraTest
{
protected:
    HaloRenderTest() : camera(MakeCamera())
    {
        halos.manager->FinishLoad(0);
        manager->SetCurrentCamera(&camera);
    }
    ~HaloRenderTest() override { manager->SetCurrentCamera(nullptr); }

    // A halo that far in front of the camera.
    int AddHaloAhead(float distance, int layerBit = 1)
    {
        const int handle = halos.manager->AddHalo();
        // Camera space looks down negative z, and UpdateHalo is given a world position. With size
        // 1, distances of 2 or more keep the full colour.
        const Vector3f world = camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, -distance));
        halos.manager->UpdateHalo(handle, world, ColorRGBA32(255, 255, 255, 255), 1.0f, layerBit);
        return handle;
    }

    // Built in this order and destroyed in reverse, so the manager goes before the shader lookup
    // and the device it draws with.
    ScopedRecordingDevice scoped;
    FakeHaloShader resources;
    ScopedHaloManager halos;
    Camera& camera;
};

TEST_F(HaloRenderTest, AllHalosGoOutInOneStripDrawnInViewSpace)
{
    const auto& renderables = manager->GetRenderables();
    ASSERT_EQ(renderables.count(HaloManager::kRenderQueue), 1u);
    EXPECT_EQ(renderables.find(HaloManager::kRenderQueue)->second, halos.manager);
    ASSERT_NE(HaloManager::GetHaloMaterial(), nullptr);
    EXPECT_EQ(HaloManager::GetHaloMaterial()->GetShader(), resources.shader);

    AddHaloAhead(5.0f);
    AddHaloAhead(6.0f);
    // The device gets a view that is not the identity, so the identity recorded at the draw must
    // come from the manager, and the last check can tell whether this view was put back.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    scoped.device.SetViewMatrix(view.GetPtr());
    halos.manager->RenderRenderable();

    RecordingDynamicVBO& vbo = scoped.device.dynamicVBO;
    ASSERT_EQ(vbo.chunks.size(), 1u);
    const RecordedChunk& chunk = vbo.chunks[0];
    EXPECT_EQ(chunk.channelMask, 13u);
    EXPECT_EQ(chunk.renderMode, kDrawTriangleStrip);
    EXPECT_EQ(chunk.releasedVertices, 42);
    // Each halo counts 21 - 2 = 19 triangles, so two make 38. A strip of 42 vertices could form
    // 40; the two left out repeat the centre and have no area.
    EXPECT_EQ(chunk.triangleCount, 38);
    EXPECT_TRUE(chunk.viewAtDraw.IsIdentity());
    HaloVertex first;
    std::memcpy(&first, chunk.vertices.data(), sizeof(first));
    EXPECT_NEAR(first.position.z, -5.0f + 0.333f, 1e-5f);
    EXPECT_EQ(std::memcmp(scoped.device.GetViewMatrix(), view.GetPtr(), sizeof(view.m_Data)), 0);
}

TEST_F(HaloRenderTest, AHaloOnALayerTheCameraDoesNotRenderIsSkippedWithOrWithoutAHaloLayer)
{
    AddHaloAhead(5.0f);
    AddHaloAhead(5.0f, 1 << 4);
    camera.SetCullingMask(~(1u << 4));
    for (bool withLayer : {false, true})
    {
        SCOPED_TRACE(withLayer);
        if (withLayer)
            AddComponentsByName(*camera.GetGameObject(), {"HaloLayer"});
        scoped.device.dynamicVBO.chunks.clear();
        halos.manager->RenderRenderable();
        ASSERT_EQ(scoped.device.dynamicVBO.chunks.size(), 1u);
        EXPECT_EQ(scoped.device.dynamicVBO.chunks[0].releasedVertices, 21);
    }
}

TEST_F(HaloRenderTest, NothingIsDrawnWithoutAMaterialOrAChunk)
{
    AddHaloAhead(5.0f);
    scoped.device.dynamicVBO.refusedChunks = 1;
    halos.manager->RenderRenderable();
    EXPECT_EQ(scoped.device.dynamicVBO.drawCount, 0);

    DestroySingleObject(HaloManager::GetHaloMaterial());
    halos.manager->RenderRenderable();
    EXPECT_TRUE(scoped.device.dynamicVBO.chunks.empty());
}

TEST_F(HaloRenderTest, TheManagerLeavesTheRenderablesWhenDestroyed)
{
    {
        ScopedHaloManager second;
        second.manager->FinishLoad(0);
        // Waking twice must not register twice: the fixture's manager and this one make 2, where a
        // repeated entry would make 3.
        second.manager->FinishLoad(0);
        EXPECT_EQ(manager->GetRenderables().count(HaloManager::kRenderQueue), 2u);
    }
    EXPECT_EQ(manager->GetRenderables().count(HaloManager::kRenderQueue), 1u);
}

// A halo component in an active game object, with the level's halo manager.
class HaloComponentTest : public ::testing::Test
{
protected:
    HaloComponentTest()
        : gameObject(CreateGameObject("Halo", {"Transform", "Halo"})), halo(*gameObject.QueryComponent<Halo>())
    {
    }
    ~HaloComponentTest() override { DestroyObjectImmediately(&gameObject); }

    // The manager comes first, because the component takes its handle while its game object is
    // being created. The destructor body removes the object while the manager still exists.
    ScopedHaloManager halos;
    GameObject& gameObject;
    Halo& halo;
};

TEST_F(HaloComponentTest, TheEntryFollowsTheComponentWhileItIsEnabled)
{
    ASSERT_NE(halo.GetHandle(), 0);
    const HaloEntry* entry = halos.Find(halo.GetHandle());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(entry->size, 5.0f);

    gameObject.SetLayer(3);
    gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, 6));
    entry = halos.Find(halo.GetHandle());
    EXPECT_EQ(entry->position, Vector3f(4, 5, 6));
    EXPECT_EQ(entry->layerBit, 1 << 3);

    halo.SetEnabled(false);
    EXPECT_EQ(halo.GetHandle(), 0);
    EXPECT_TRUE(halos.manager->GetHalos().empty());
    // Set without an entry, the size is kept in the component and goes into the entry made on
    // enabling.
    halo.SetSize(2.0f);
    halo.SetEnabled(true);
    ASSERT_NE(halos.Find(halo.GetHandle()), nullptr);
    EXPECT_EQ(halos.Find(halo.GetHandle())->size, 2.0f);
}

TEST_F(HaloComponentTest, SerializesItsColourAsOnePackedWordAndItsSize)
{
    TypeTree tree;
    BuildTypeTree(halo, tree, 0);
    const TypeTree& size = tree.m_Children.back();
    const TypeTree& color = *std::prev(tree.m_Children.end(), 2);
    EXPECT_EQ(size.m_Name, "m_Size");
    EXPECT_EQ(size.m_MetaFlag, 0x800u);
    EXPECT_EQ(color.m_Name, "m_Color");
    EXPECT_EQ(color.m_Type, "ColorRGBA");
    EXPECT_EQ(color.m_Version, 2);
    EXPECT_EQ(color.m_MetaFlag, 0x800u);
    // One UInt32 child means that the four 8-bit channels travel as one word and not as separate
    // fields.
    ASSERT_EQ(color.m_Children.size(), 1u);
    EXPECT_EQ(color.m_Children.front().m_Name, "rgba");
    EXPECT_EQ(color.m_Children.front().m_Type, "UInt32");
}
} // namespace
