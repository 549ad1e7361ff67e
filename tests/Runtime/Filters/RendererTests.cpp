/*
 * Exercises Renderer through a TestRenderer: when it enters and leaves the scene, how it splits
 * its transform, and how its materials, lightmap index, batching data and stored fields behave.
 * Enabled renderers on active objects wait in an update list, and UpdateAllRenderers gives them
 * their scene node; a scene handle of -1 means there is none yet. Leaving is immediate, while
 * joining takes effect at the next update, so most tests call the update before they look at the
 * handle. Helpers compare boxes and subset lists, and small recorders capture the messages and
 * hook calls.
 */
#include "Runtime/Filters/Renderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/Runtime/support/TestRenderer.h"

using ::testing::ElementsAre;

namespace
{
// Counts the visibility messages its game object receives.
class VisibilityListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 211;
    static constexpr const char* kClassName = "VisibilityListener";
    static constexpr bool kIsAbstract = false;

    VisibilityListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Handlers are registered by class id, so they are static functions that get the receiver
    // passed in and cast it back to this class.
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnBecameVisible, &Visible);
        RegisterMessageHandler(kClassID, kOnBecameInvisible, &Invisible);
    }

    // Counted per listener and never reset, so a test reads totals since the component was added.
    int visible = 0;
    int invisible = 0;

private:
    static void Visible(Object* receiver, int, MessageData&) { ++static_cast<VisibilityListener*>(receiver)->visible; }
    static void Invisible(Object* receiver, int, MessageData&)
    {
        ++static_cast<VisibilityListener*>(receiver)->invisible;
    }
};

const int kRendererRegistered = AddTestClass<TestRenderer>();
const int kListenerRegistered = AddTestClass<VisibilityListener, &VisibilityListener::InitializeClass>();

// Copies the range into a vector so that ElementsAre can match it whole; an empty result means
// that no subset index was ever set.
std::vector<std::uint32_t> Subsets(const Renderer& renderer)
{
    return std::vector<std::uint32_t>(renderer.GetSubsetIndices().begin(), renderer.GetSubsetIndices().end());
}

class RendererTest : public ::testing::Test
{
protected:
    // Built anew for each test, which is why the first renderer updated in a test can expect scene
    // handle 0.
    SceneFixture fixture;
};

TEST_F(RendererTest, AnInactiveObjectKeepsItsRendererOutOfTheListAndTheScene)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    // Deactivating takes the renderer off the update list, so the update that follows has nothing
    // to add and the scene stays empty.
    renderer.GetGameObject()->Deactivate(0);
    EXPECT_FALSE(renderer.IsInUpdateList());
    UpdateAllRenderers();
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(fixture.scene->GetNodeCount(), 0);

    renderer.GetGameObject()->Activate();
    EXPECT_TRUE(renderer.IsInUpdateList());
    UpdateAllRenderers();
    EXPECT_EQ(renderer.GetSceneHandle(), 0);
    // The node keeps a BaseRenderer pointer. The explicit cast makes the comparison use that
    // base's address, which need not equal the address of the whole object.
    EXPECT_EQ(fixture.scene->GetNode(0).renderer, static_cast<BaseRenderer*>(&renderer));
}

TEST_F(RendererTest, DisablingAVisibleRendererLeavesAtOnceAndEnablingWaitsForTheUpdate)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    auto* listener = static_cast<VisibilityListener*>(
        AddComponent(*renderer.GetGameObject(), VisibilityListener::kClassID, nullptr, nullptr));
    // Puts the renderer in the scene first, so that the later disabling has a node to remove.
    UpdateAllRenderers();
    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsVisible());
    EXPECT_EQ(listener->visible, 1);

    // No update runs between this call and the checks: the node, the list entry and the visible
    // state all go within SetEnabled itself.
    renderer.SetEnabled(false);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(fixture.scene->GetNodeCount(), 0);
    EXPECT_EQ(listener->invisible, 1);
    EXPECT_FALSE(renderer.IsInUpdateList());

    renderer.SetEnabled(true);
    // Enabling only joins the update list; the handle stays -1 until the next walk.
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    UpdateAllRenderers();
    EXPECT_EQ(renderer.GetSceneHandle(), 0);
}

TEST_F(RendererTest, ARendererJoiningDuringTheWalkWaitsForTheNextCall)
{
    TestRenderer& first = fixture.MakeRenderer();
    TestRenderer& late = fixture.MakeRenderer();
    // This is each renderer's first update, so both counters stand at 1 from here on.
    UpdateAllRenderers();
    // Disabling and enabling first puts it back on the list alone, while late stays off until the
    // hook brings it in.
    late.SetEnabled(false);
    first.SetEnabled(false);
    first.SetEnabled(true);
    // first's update enables late, which joins the list mid-walk; first
    // also rejoins itself.
    first.afterUpdate = [&late](TestRenderer& self) {
        late.SetEnabled(true);
        self.SetUpdateListMembership(true);
        self.afterUpdate = nullptr;
    };
    // The walk visits first and nobody else. Both objects that join during it are kept for the
    // next call, otherwise late would reach 2 here and first could be visited again without end.
    UpdateAllRenderers();
    EXPECT_EQ(late.updates, 1) << "only its first update, at creation";
    EXPECT_EQ(first.updates, 2);
    EXPECT_EQ(late.GetSceneHandle(), -1);
    UpdateAllRenderers();
    EXPECT_EQ(late.updates, 2);
    EXPECT_EQ(first.updates, 3);
    EXPECT_NE(late.GetSceneHandle(), -1);
}

TEST_F(RendererTest, LightmapIndicesStoreAsOneByte)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    struct Case
    {
        int index;
        int readBack;
        bool lightmapped;
        bool logged;
    };
    // The stored byte can hold 0 to 255, and 255 reads back as -1, so -1 and 255 both mean no
    // lightmap and pass quietly. 254 keeps its value yet does not count as lightmapped, which
    // leaves 0 to 253 as real indices. Values that do not fit, such as 300 and -2, are logged and
    // end up as -1.
    const Case cases[] = {{-1, -1, false, false}, {0, 0, true, false},    {253, 253, true, false},
                          {254, 254, false, false}, {255, -1, false, false}, {300, -1, false, true},
                          {-2, -1, false, true}};
    for (const Case& c : cases)
    {
        // Created inside the loop so that a message from one case cannot satisfy the next.
        LogCapture log;
        renderer.SetLightmapIndex(c.index);
        EXPECT_EQ(renderer.GetLightmapIndex(), c.readBack) << c.index;
        EXPECT_EQ(renderer.IsLightmapped(), c.lightmapped) << c.index;
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.logged) << c.index;
    }
}

TEST_F(RendererTest, ASubsetIndexMakesTheRendererStaticallyBatched)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetMaterialCount(3);
    EXPECT_EQ(renderer.GetRenderTransform(), renderer.GetGameObject()->QueryComponent<Transform>());
    // The first subset index fills the list with each slot's own number, 0, 1, 2, and then
    // overwrites slot 1 with 0, giving 0, 0, 2.
    renderer.SetSubsetIndex(1, 0);
    EXPECT_THAT(Subsets(renderer), ElementsAre(0u, 0u, 2u));
    EXPECT_EQ(renderer.GetSubsetIndex(1), 0);
    // A batched renderer no longer draws with its own transform. Until a batch root is set it uses
    // the shared identity transform, and afterwards the root's.
    EXPECT_EQ(renderer.GetRenderTransform(), Renderer::GetIdentityTransform());
    EXPECT_EQ(Renderer::GetIdentityTransform()->GetHideFlags(), 13);

    TestRenderer& root = fixture.MakeRenderer("Root");
    Transform* rootTransform = root.GetGameObject()->QueryComponent<Transform>();
    renderer.SetStaticBatchRoot(rootTransform);
    EXPECT_EQ(renderer.GetRenderTransform(), rootTransform);
}

TEST_F(RendererTest, SubsetIndicesFollowTheMaterialCount)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 3);
    renderer.SetSubsetIndex(1, 1);
    // Slots that already exist keep their values and new ones get their own number: 3, 1 grows to
    // 3, 1, 2, 3, 4. Shrinking cuts from the end, so only the 3 is left.
    renderer.SetMaterialCount(5);
    EXPECT_THAT(Subsets(renderer), ElementsAre(3u, 1u, 2u, 3u, 4u));
    renderer.SetMaterialCount(1);
    EXPECT_THAT(Subsets(renderer), ElementsAre(3u));
}

TEST_F(RendererTest, SlotsBeyondTheMaterialCountAreReportedAndChangeNothing)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    ASSERT_EQ(renderer.GetMaterialCount(), 1) << "one empty slot after creation";
    Material* material = NewTestObject<Material>();
    LogCapture log;
    renderer.SetMaterial(material, 1);
    renderer.SetSubsetIndex(1, 0);
    // The getter reports the bad slot as well, so it has to run before the count: two refused
    // writes and one refused read make three messages.
    EXPECT_EQ(renderer.GetMaterial(1), PPtr<Material>());
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // The refused index must not fill the list as a side effect, because a filled list would turn
    // the renderer into a statically batched one.
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    renderer.SetMaterial(material, 0);
    EXPECT_EQ(renderer.GetMaterial(0).Resolve(), material);
    DestroySingleObject(material);
}

TEST_F(RendererTest, AMaterialInstanceIsMadeOncePerRenderer)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    Material* shared = NewTestObject<Material>();
    shared->SetName("Red");
    renderer.SetMaterial(shared, 0);
    // The copy replaces the shared material in the slot. That is how the second request finds the
    // instance and returns it instead of copying again.
    Material* instance = renderer.GetMaterialInstance(0, true);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Red (Instance)");
    EXPECT_EQ(renderer.GetMaterial(0).Resolve(), instance);
    EXPECT_EQ(renderer.GetMaterialInstance(0, true), instance);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // The instance is an object of its own, so it and the shared material are destroyed
    // separately.
    DestroySingleObject(instance);
    DestroySingleObject(shared);
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A failure names the half that is off, centre or extent, so a wrong offset can be told from a
// wrong size.
void ExpectBoxNear(const AABB& actual, const AABB& expected)
{
    ExpectVectorNear(actual.m_Center, expected.m_Center, "centre");
    ExpectVectorNear(actual.m_Extent, expected.m_Extent, "extent");
}

// Measures the scale along one axis as the length of that column's upper three entries. Columns 0
// to 2 are the axes; column 3 holds the translation and must not be passed.
float AxisLength(const Matrix4x4f& matrix, int column)
{
    const float x = matrix.Get(0, column), y = matrix.Get(1, column), z = matrix.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}

TEST_F(RendererTest, ANonUniformScaleMovesIntoTheLocalBounds)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetLocalBounds(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)));
    Transform& transform = *renderer.GetGameObject()->QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(1, 2, 1));
    transform.SetLocalPosition(Vector3f(5, 0, 0));
    transform.SetLocalEulerAngles(Vector3f(0, 90, 0));

    // Checks the same split after each kind of change. The scale (1, 2, 1) goes into the local
    // box, turning centre (0, 1, 0) and extent (1, 1, 1) into (0, 2, 0) and (1, 2, 1), and the
    // world matrix keeps only rotation and position with unit axes. The world box must still match
    // the unsplit matrix: at x = 5 its centre is (5, 2, 0).
    auto expectSplit = [&](const char* when) {
        SCOPED_TRACE(when);
        // Fetched before the transform info, so that the info is read after the refresh.
        const AABB& world = renderer.GetWorldState();
        const TransformInfo& info = renderer.GetTransformInfo();
        Matrix4x4f full;
        transform.GetLocalToWorldMatrix(full);
        ExpectBoxNear(world, BoxTransformedByMatrix(renderer.localBounds, full));
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(AxisLength(info.worldMatrix, column), 1.0f, 1e-5f);
        ExpectBoxNear(info.localAABB, AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
        EXPECT_EQ(info.invScale, 1.0f);
        EXPECT_NE(info.transformType & ScaleNonUniform, 0u);
    };
    expectSplit("first refresh");
    // Leaves the transform untouched, so a refresh that handles the bounds alone must not drop the
    // scale from the local box.
    renderer.SetMaterialCount(2);
    expectSplit("after a bounds-only change");
    transform.SetLocalPosition(Vector3f(-3, 1, 0));
    expectSplit("after a move");
}

TEST_F(RendererTest, AUniformScaleStaysInTheWorldMatrix)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    // The result is dropped; the call is there for the refresh that comes before the transform
    // info is read.
    renderer.GetWorldState();
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_NEAR(AxisLength(info.worldMatrix, 0), 2.0f, 1e-5f);
    // With an even scale of 2 the matrix keeps it, so the inverse is 1 / 2. The world extent of 1
    // comes from a local extent of 0.5 doubled.
    EXPECT_FLOAT_EQ(info.invScale, 0.5f);
    ExpectBoxNear(info.worldAABB, AABB(Vector3f::zero, Vector3f(1, 1, 1)));
}

TEST_F(RendererTest, DestructionTellsTheCullingAnimationAndVisibilityChangesReachIt)
{
    // Writes each hook call down as a word, so one list shows both which calls came and in what
    // order. No override looks into the Animation it receives.
    struct Recorder final : AnimationCullingHooks
    {
        void SetVisible(Animation&, bool visible) override { calls.push_back(visible ? "visible" : "hidden"); }
        void UpdateVisibilityFromRenderers(Animation&) override { calls.push_back("recompute"); }
        void RendererRemoved(Animation&, Renderer&) override { calls.push_back("removed"); }
        std::vector<std::string> calls;
    } recorder;
    ScopedHooks<AnimationCullingHooks> installed(&recorder);
    GameObject& gameObject = CreateGameObject("Animated", {"Transform", "TestRenderer"});
    auto* renderer = gameObject.QueryComponent<TestRenderer>();
    auto* animation = reinterpret_cast<Animation*>(&gameObject); // only its address is passed on
    renderer->SetCullingAnimation(animation);
    UpdateAllRenderers();
    renderer->BecameVisible();
    renderer->BecameInvisible();
    DestroyObjectImmediately(&gameObject);
    // Going invisible asks for a recompute and does not report "hidden" itself. Destruction then
    // adds "removed" and no further visibility call, as the renderer was already invisible.
    EXPECT_THAT(recorder.calls, ElementsAre("visible", "recompute", "removed"));
}
TEST_F(RendererTest, TheTenFieldsAreStoredInOrderWithTheirFlags)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    TypeTree tree;
    BuildTypeTree(renderer, tree, 0);
    struct Field
    {
        const char* name;
        const char* type;
        bool hidden;
    };
    // The link to the game object comes first and the renderer's own ten fields follow. The order
    // is part of the stored format, so moving an entry changes how the data is laid out.
    const Field expected[] = {{"m_GameObject", "PPtr<GameObject>", false},
                              {"m_Enabled", "bool", true},
                              {"m_CastShadows", "bool", false},
                              {"m_ReceiveShadows", "bool", false},
                              {"m_LightmapIndex", "UInt8", true},
                              {"m_LightmapTilingOffset", "Vector4f", true},
                              {"m_Materials", "vector", false},
                              {"m_SubsetIndices", "vector", true},
                              {"m_StaticBatchRoot", "PPtr<Transform>", true},
                              {"m_UseLightProbes", "bool", false},
                              {"m_LightProbeAnchor", "PPtr<Transform>", false}};
    // Must stop the test on a mismatch, because the loop below advances through the children
    // without checking for their end.
    ASSERT_EQ(tree.m_Children.size(), std::size(expected));
    auto field = tree.m_Children.begin();
    for (const Field& e : expected)
    {
        EXPECT_EQ(field->m_Name, e.name);
        EXPECT_EQ(field->m_Type, e.type) << e.name;
        if (field->m_Name != "m_GameObject")
        {
            // The lowest bit of the meta flag marks a hidden field; the game object link is left
            // out of this check.
            EXPECT_EQ((field->m_MetaFlag & 1u) != 0, e.hidden) << e.name;
        }
        const bool aligned = (field->m_MetaFlag & kAlignBytesMetaFlag) != 0;
        // The four single-byte fields from m_Enabled to m_LightmapIndex fill four bytes together,
        // whereas m_UseLightProbes stands alone and needs padding before the reference after it.
        EXPECT_EQ(aligned, field->m_Name == "m_UseLightProbes") << e.name;
        ++field;
    }
}

TEST_F(RendererTest, TheStoredFormRoundTrips)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(1, 4);
    renderer.SetLightmapIndex(3);
    renderer.SetLightmapTilingOffset(Vector4f(0.5f, 0.5f, 0.25f, 0));
    renderer.SetUseLightProbes(true);
    renderer.SetCastShadows(false);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(renderer);
    TestRenderer& loaded = fixture.MakeRenderer("Loaded");
    // Reading must use up exactly the bytes that were written; a smaller or larger number means
    // that the two directions disagree about the layout.
    EXPECT_EQ(ReadObjectBytes(loaded, bytes), bytes.size());
    // Slot 0 holds its own number from the first fill and slot 1 the 4 that was set, so the
    // filled-in values are stored as well.
    EXPECT_THAT(Subsets(loaded), ElementsAre(0u, 4u));
    EXPECT_EQ(loaded.GetLightmapIndex(), 3);
    EXPECT_TRUE(loaded.GetUseLightProbes());
    EXPECT_FALSE(loaded.GetCastShadows());
    EXPECT_EQ(WriteObjectBytes(loaded).size(), bytes.size());
}

TEST_F(RendererTest, CustomPropertiesReachOnlyWhatTheTechniqueReads)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    // The pass refers to _Color only. _Shininess is declared but read by nothing, which lets the
    // test tell the two apart.
    Material* material = Material::CreateWithShaderText(
        "Shader \"Tinted\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Shininess (\"Shine\", Float) = 1 } "
        "SubShader { Pass { Color [_Color] } } }",
        0);
    ASSERT_NE(material, nullptr);
    Shader* shader = material->GetShader();
    EXPECT_FALSE(renderer.ApplyCustomProperties(*material, shader, 0)) << "no block yet";

    const int color = FastPropertyName("_Color").index;
    const int shininess = FastPropertyName("_Shininess").index;
    MaterialPropertyBlock block;
    block.AddVector(color, Vector4f(0, 1, 0, 1));
    block.AddFloat(shininess, 5);
    renderer.SetPropertyBlock(block);
    // The values are written into the material itself, so they are read back from there: the
    // colour turns green while the shininess stays at its default of 1.
    EXPECT_TRUE(renderer.ApplyCustomProperties(*material, shader, 0));
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(material->GetFloat(shininess), 1.0f) << "the pass does not read it";

    renderer.ClearPropertyBlock();
    EXPECT_EQ(renderer.GetCustomProperties(), nullptr);
    DestroySingleObject(material);
    DestroySingleObject(shader);
}
TEST_F(RendererTest, ThePlayerLoopAndTheBatchRendererReachRenderersThroughTheirSeams)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    // Calls through the installed hook table and not the free function, so the test fails if the
    // renderer code did not install its entry.
    InstalledHooks<RendererHooks>::Get().UpdateAllRenderers();
    EXPECT_EQ(renderer.GetSceneHandle(), 0);
    const ChannelBindings channels;
    InstalledHooks<BatchRendererHooks>::Get().RenderSubset(renderer, 2, channels);
    EXPECT_THAT(renderer.drawnSubsets, ElementsAre(2));
}
} // namespace
