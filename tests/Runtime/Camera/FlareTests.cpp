/*
 * Follows flare data from the asset through the manager's slot table to the recorded geometry. The
 * plain tests work on a Flare alone: its defaults, its byte layout and its cached half texel. The
 * fixture tests change a LensFlare or a Light and read the result back from the engine-wide flare
 * manager through the source's handle, so a setter passes when the slot shows the new value. Two
 * further tests tie a FlareLayer to its camera's fades and to what RenderCameras draws. The
 * manager is shared between tests, so the fixture destroys the flare objects it made.
 */
#include "Runtime/Camera/Flare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/FlareTestSupport.h"
#include "tests/Runtime/Camera/LightTestScene.h"

namespace
{
using Fields = std::vector<std::tuple<std::string, std::string, bool>>;

// Name, type and whether the field carries the 0x800 flag.
Fields TopFields(const TypeTree& tree)
{
    Fields fields;
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_Type, (field.m_MetaFlag & 0x800) != 0);
    return fields;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Lens flares, flare layers and cameras in active game objects, with the
// engine-wide flare manager they register with.
class FlareComponentTest : public CameraTest
{
protected:
    // Runs before the assets member is destroyed, so the lens flares go while the FlareAssets
    // object that supplied their flares still exists.
    ~FlareComponentTest() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
    }
    LensFlare& MakeLensFlare(const Vector3f& position)
    {
        GameObject& gameObject = CreateGameObject("Flare", {"Transform", "LensFlare"});
        m_Made.push_back(&gameObject);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return *gameObject.QueryComponent<LensFlare>();
    }
    // Looks the entry up afresh by handle, including one whose slot has been released; that is how
    // the tests see used turn false.
    static const FlareEntry& EntryOf(int handle) { return GetFlareManager().GetEntry(handle); }
    static Transform& TransformOf(Component& component)
    {
        return *component.GetGameObject()->QueryComponent<Transform>();
    }

    FlareAssets assets;

private:
    std::vector<GameObject*> m_Made;
};
} // namespace

TEST(Flare, ResetGivesOneWhiteTransparentZoomingElement)
{
    FlareAssets assets;
    // The flare starts from an empty element list, so the one element counted below comes from
    // Reset.
    Flare& flare = assets.MakeFlare(nullptr, {});
    flare.Reset();
    ASSERT_EQ(flare.GetElements().size(), 1u);
    const FlareElement& element = flare.GetElements().front();
    EXPECT_EQ(element.m_ImageIndex, 0u);
    EXPECT_EQ(element.m_Position, 0.0f);
    EXPECT_EQ(element.m_Size, 0.5f);
    EXPECT_EQ(element.m_Color, ColorRGBAf(1, 1, 1, 0));
    EXPECT_TRUE(element.m_UseLightColor);
    EXPECT_FALSE(element.m_Rotate);
    EXPECT_TRUE(element.m_Zoom);
    EXPECT_TRUE(element.m_Fade);
    EXPECT_EQ(flare.GetTextureLayout(), 0);
    EXPECT_TRUE(flare.GetUseFog());
}

TEST(Flare, SerializedFormHoldsThirtyTwoBytesPerElementAndRoundTrips)
{
    FlareAssets assets;
    FlareElement element;
    element.m_ImageIndex = 3;
    element.m_Rotate = true;
    Flare& flare = assets.MakeFlare(&assets.MakeTexture(8, 8), {element}, 4);
    const std::vector<std::uint8_t> one = WriteObjectBytes(flare);
    // Only the element count changes between the two writes, so the name, texture reference and
    // other fixed parts cancel out in the subtraction.
    flare.SetElements({element, element});
    const std::vector<std::uint8_t> two = WriteObjectBytes(flare);
    // Index, position and size take 4 bytes each, the colour's four floats 16 and the four bools 1
    // each: 12 + 16 + 4 = 32.
    EXPECT_EQ(two.size() - one.size(), 32u);

    Flare& copy = assets.MakeFlare(nullptr, {});
    // The read has to use up exactly what was written. Writing the copy again and comparing bytes
    // then covers the fields that are not checked one by one.
    EXPECT_EQ(ReadObjectBytes(copy, two), two.size());
    EXPECT_EQ(WriteObjectBytes(copy), two);
    EXPECT_EQ(copy.GetTextureLayout(), 4);
    ASSERT_EQ(copy.GetElements().size(), 2u);
    EXPECT_EQ(copy.GetElements()[1].m_ImageIndex, 3u);
    EXPECT_TRUE(copy.GetElements()[1].m_Rotate);

    TypeTree tree;
    BuildTypeTree(flare, tree, 0);
    const Fields expected = {{"m_Name", "string", false},
                             {"m_FlareTexture", "PPtr<Texture>", true},
                             {"m_TextureLayout", "int", true},
                             {"m_Elements", "vector", true},
                             {"m_UseFog", "bool", false}};
    EXPECT_EQ(TopFields(tree), expected);
    // Goes from the fourth field, m_Elements, to its first child and on to that child's last
    // child, which describes one element. The 3 depends on the order in expected, so a field added
    // before m_Elements has to change both.
    const TypeTree& data = std::next(tree.m_Children.begin(), 3)->m_Children.front().m_Children.back();
    EXPECT_EQ(data.m_Type, "FlareElement");
    // The elements take the array's flag; their own order and types matter here.
    std::vector<std::pair<std::string, std::string>> elementFields;
    for (const TypeTree& field : data.m_Children)
        elementFields.emplace_back(field.m_Name, field.m_Type);
    const std::vector<std::pair<std::string, std::string>> expectedElement = {
        {"m_ImageIndex", "unsigned int"}, {"m_Position", "float"}, {"m_Size", "float"},
        {"m_Color", "ColorRGBA"},         {"m_UseLightColor", "bool"}, {"m_Rotate", "bool"},
        {"m_Zoom", "bool"},               {"m_Fade", "bool"}};
    EXPECT_EQ(elementFields, expectedElement);
}

TEST(Flare, TheHalfTexelIsMeasuredOnceFromTheStoredSizeUntilTheNextAwake)
{
    FlareAssets assets;
    Texture2D& texture = assets.MakeTexture(128, 64);
    Flare& flare = assets.MakeFlare(&texture, {});
    float x = 0.0f;
    float y = 0.0f;
    flare.GetHalfTexel(x, y);
    // Half a texel is 0.5 over the size: 0.5 / 128 = 0.00390625 and 0.5 / 64 = 0.0078125. Both are
    // exact in binary, so plain equality is enough.
    EXPECT_EQ(x, 0.5f / 128);
    EXPECT_EQ(y, 0.5f / 64);
    flare.SetTexture(nullptr);
    flare.GetHalfTexel(x, y);
    EXPECT_EQ(x, 0.5f / 128) << "kept until the next awake";
    // FinishLoad drops the cached value; with no texture left, the next query gives 0 on both
    // axes.
    flare.FinishLoad(0);
    flare.GetHalfTexel(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(FlareComponentTest, ALensFlareHoldsASlotWhileEnabledAndKeepsItUpToDate)
{
    LensFlare& lens = MakeLensFlare(Vector3f(1, 2, 3));
    EXPECT_EQ(lens.GetBrightness(), 1.0f);
    EXPECT_EQ(lens.GetColor(), ColorRGBAf(1, 1, 1, 0));
    EXPECT_EQ(lens.GetIgnoreLayers(), 6u);
    EXPECT_FALSE(lens.GetDirectional());
    const int handle = lens.GetHandle();
    ASSERT_NE(handle, -1);
    EXPECT_TRUE(EntryOf(handle).used);
    // No flare has been set, yet the source already holds a slot: being enabled is enough, and the
    // flare's instance ID is simply 0.
    EXPECT_EQ(EntryOf(handle).flare, 0);
    ExpectNear(EntryOf(handle).position, Vector3f(1, 2, 3));
    // 6 is binary 110, so the bits of layers 1 and 2 are set. The object itself sits on layer 0,
    // which gives a layer bit of 1 << 0 = 1.
    EXPECT_EQ(EntryOf(handle).ignoreLayers, 6);
    EXPECT_EQ(EntryOf(handle).layerBit, 1);

    Flare& flare = assets.MakeFlare(nullptr, {});
    // The handle taken above is used for all checks of these changes, so each setter has to update
    // the slot in place rather than take another one.
    lens.SetFlare(&flare);
    lens.SetBrightness(0.25f);
    lens.SetColor(ColorRGBAf(1, 0, 0, 1));
    lens.GetGameObject()->SetLayer(4);
    TransformOf(lens).SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(EntryOf(handle).flare, flare.GetInstanceID());
    EXPECT_EQ(EntryOf(handle).brightness, 0.25f);
    EXPECT_EQ(EntryOf(handle).color, ColorRGBAf(1, 0, 0, 1));
    ExpectNear(EntryOf(handle).position, Vector3f(4, 5, 6));
    EXPECT_EQ(EntryOf(handle).layerBit, 1 << 4);

    // A directional source sends its forward axis.
    lens.SetDirectional(true);
    TransformOf(lens).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    EXPECT_TRUE(EntryOf(handle).directional);
    // A quarter turn about y takes the forward axis (0, 0, 1) to (1, 0, 0). For a directional
    // source the position field carries this axis, so the (4, 5, 6) set before no longer shows.
    ExpectNear(EntryOf(handle).position, Vector3f(1, 0, 0));

    lens.SetEnabled(false);
    EXPECT_EQ(lens.GetHandle(), -1);
    EXPECT_FALSE(EntryOf(handle).used);
    // While disabled, the component alone keeps the new brightness. The 0.5 reaches the table when
    // enabling takes a slot and fills it from the component.
    lens.SetBrightness(0.5f);
    EXPECT_EQ(EntryOf(handle).brightness, 0.25f) << "a source without a slot leaves the freed slot alone";
    lens.SetEnabled(true);
    ASSERT_NE(lens.GetHandle(), -1);
    EXPECT_EQ(EntryOf(lens.GetHandle()).brightness, 0.5f);
}

TEST_F(FlareComponentTest, ALensFlareStoresItsFieldsInOrder)
{
    LensFlare& lens = MakeLensFlare(Vector3f(0, 0, 0));
    TypeTree tree;
    BuildTypeTree(lens, tree, 0);
    const Fields expected = {{"m_GameObject", "PPtr<GameObject>", false}, {"m_Enabled", "UInt8", false},
                             {"m_Flare", "PPtr<Flare>", true},            {"m_Color", "ColorRGBA", true},
                             {"m_Brightness", "float", false},            {"m_IgnoreLayers", "BitField", false},
                             {"m_Directional", "bool", false}};
    EXPECT_EQ(TopFields(tree), expected);
}

TEST_F(FlareComponentTest, AFlareLayerGivesItsCameraFadesWhileEnabled)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(GetFlareManager().GetFades(camera), nullptr);
    GameObject& gameObject = *camera.GetGameObject();
    ASSERT_NE(AddComponentByName(gameObject, "FlareLayer", nullptr), nullptr);
    auto& layer = *gameObject.QueryComponent<FlareLayer>();
    ASSERT_NE(GetFlareManager().GetFades(camera), nullptr);
    // This test makes no lens flare, so the length follows the slot table and not the flares in
    // use.
    EXPECT_EQ(GetFlareManager().GetFades(camera)->size(), static_cast<std::size_t>(GetFlareManager().GetSlotCount()));
    layer.SetEnabled(false);
    EXPECT_EQ(GetFlareManager().GetFades(camera), nullptr);
    layer.SetEnabled(true);
    EXPECT_NE(GetFlareManager().GetFades(camera), nullptr);

    // Destroying the camera's game object takes its fades along.
    GameObject& other = CreateGameObject("Camera", {"Transform", "Camera", "FlareLayer"});
    const Camera* otherCamera = other.QueryComponent<Camera>();
    ASSERT_NE(GetFlareManager().GetFades(*otherCamera), nullptr);
    DestroyObjectImmediately(&other);
    EXPECT_EQ(GetFlareManager().GetFades(*otherCamera), nullptr);
}

TEST_F(FlareComponentTest, ALightWithAFlareShinesItAtTheFlareStrength)
{
    ScopedLightRecordingDevice device;
    LightTestScene scene;
    scene.settings->SetFlareStrength(2.0f);
    Flare& flare = assets.MakeFlare(nullptr, {});
    Light& point = scene.MakeLight(Light::kPoint, Vector3f(1, 2, 3));
    // A light without a flare holds no slot, unlike a LensFlare, which takes one as soon as it is
    // enabled.
    EXPECT_EQ(point.GetFlareHandle(), -1);
    point.SetFlare(&flare);
    const int handle = point.GetFlareHandle();
    ASSERT_NE(handle, -1);
    EXPECT_EQ(EntryOf(handle).flare, flare.GetInstanceID());
    EXPECT_EQ(EntryOf(handle).brightness, 2.0f);
    EXPECT_EQ(EntryOf(handle).ignoreLayers, 6);
    EXPECT_FALSE(EntryOf(handle).directional);
    ExpectNear(EntryOf(handle).position, Vector3f(1, 2, 3));

    // This light sits at the origin, so the (1, 0, 0) in its slot can only be the turned forward
    // axis.
    Light& sun = scene.MakeLight(Light::kDirectional, Vector3f(0, 0, 0),
                                 AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    sun.SetFlare(&flare);
    ASSERT_NE(sun.GetFlareHandle(), -1);
    EXPECT_TRUE(EntryOf(sun.GetFlareHandle()).directional);
    ExpectNear(EntryOf(sun.GetFlareHandle()).position, Vector3f(1, 0, 0));

    point.SetFlare(nullptr);
    EXPECT_EQ(point.GetFlareHandle(), -1);
    EXPECT_FALSE(EntryOf(handle).used);
    // Saved before the light lets go of its slot; afterwards the light could no longer lead to the
    // freed entry.
    const int sunHandle = sun.GetFlareHandle();
    sun.SetEnabled(false);
    EXPECT_FALSE(EntryOf(sunHandle).used);
}

TEST_F(FlareComponentTest, ACameraWithAFlareLayerDrawsTheFlaresItSees)
{
    ScopedRecordingDevice recording;
    FakeFlareResources resources;
    Camera& camera = MakeCamera();
    camera.SetNear(1.0f);
    LensFlare& lens = MakeLensFlare(Vector3f(0, 0, 10));
    lens.SetFlare(&assets.MakeFlare(&assets.MakeTexture(4, 4), {FlareElement()}));
    std::vector<RecordedChunk>& chunks = recording.device.dynamicVBO.chunks;

    manager->RenderCameras();
    EXPECT_TRUE(chunks.empty()) << "no flare layer";
    ASSERT_NE(AddComponentByName(*camera.GetGameObject(), "FlareLayer", nullptr), nullptr);
    manager->RenderCameras();
    ASSERT_EQ(chunks.size(), 1u);
    // One flare with one element makes one quad, which is 4 vertices and 2 triangles.
    EXPECT_EQ(chunks.front().releasedVertices, 4);
    EXPECT_EQ(chunks.front().triangleCount, 2);
}
