/*
 * Puts scenes of logging renderers through DoRenderLoop, RenderSceneShaderReplacement and a few
 * helpers, and checks what was drawn, in which order and with which state. A test adds renderers
 * and their nodes through the fixture, runs the loop and compares the shared log with the expected
 * lines. Batches and renderables write to the same log, so their place among the draws shows too.
 * Path 0 takes the vertex-lit loop, path 1 the forward loop and path 2 the refused pre-pass.
 * Device caps and global keywords outlive a test, so a test that changes them puts them back.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "External/glazier/Library/LightModes.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPasses.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/Camera/ScopedQualitySettings.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
using Log = std::vector<std::string>;

// A drawable that notes its draws in the test's log.
class LoggingRenderer final : public BaseRenderer
{
public:
    // Keeps the log by reference and the materials as plain pointers, so both must outlive the
    // renderer.
    LoggingRenderer(Log& log, std::string name, std::vector<Material*> materials)
        : BaseRenderer(kRendererIntermediate), m_Log(log), m_Name(std::move(name)), m_Materials(std::move(materials))
    {
    }
    void Render(int subset, const ChannelBindings&) override
    {
        // The slot is added only when there are several materials: one material logs "a", three
        // log "a/0", "a/1" and "a/2".
        m_Log.push_back(m_Name + (m_Materials.size() > 1 ? "/" + std::to_string(subset) : ""));
        // Runs inside the draw, so a test can read device state before the next pass overwrites
        // it.
        if (onRender)
            onRender();
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Material> GetMaterial(int slot) const override { return m_Materials[static_cast<std::size_t>(slot)]; }
    // An empty block still marks the renderer as one with its own properties.
    void UsePropertyBlock() { customProperties = &m_PropertyBlock; }

    std::function<void()> onRender;

private:
    // customProperties points at this member, so the block has to live as long as the renderer
    // does.
    MaterialPropertyBlock m_PropertyBlock;
    Log& m_Log;
    std::string m_Name;
    std::vector<Material*> m_Materials;
};

// Registered from construction to destruction, so a local one takes part in each loop run in its
// scope. The log it refers to must live longer.
class LoggingRenderable final : public Renderable
{
public:
    LoggingRenderable(Log& log, int queue) : m_Log(log), m_Queue(queue)
    {
        GetRenderManager().RegisterRenderable(*this, queue);
    }
    ~LoggingRenderable() override { GetRenderManager().UnregisterRenderable(*this); }
    void RenderRenderable() override { m_Log.push_back("renderable " + std::to_string(m_Queue)); }

private:
    Log& m_Log;
    int m_Queue;
};

// Every renderer collects; a queue of two or more is noted as one batch.
class BatchRecorder final : public BatchRendererHooks
{
public:
    explicit BatchRecorder(Log& log) : m_Log(log) {}
    bool IsBatchable(const BaseRenderer&) override { return true; }
    void RenderSubset(BaseRenderer& renderer, int subset, const ChannelBindings& channels) override
    {
        // A single draw goes back to the renderer, which logs its name. That is how a test tells
        // lone draws from batches.
        renderer.Render(subset, channels);
    }
    void BatchRenderMeshes(const BatchItem*, int count, const ChannelBindings&) override
    {
        // Only the size is logged, and the renderers in the batch are not called. "batch 2"
        // therefore replaces two names in the log.
        m_Log.push_back("batch " + std::to_string(count));
    }

private:
    Log& m_Log;
    // Declared after m_Log, so the log reference is already bound when this object is passed on,
    // and the hook goes first on destruction.
    const ScopedHooks<BatchRendererHooks> m_Installed {this};
};

// Its single pass has no LightMode tag. Both path 0 and path 1 draw it, so tests can run the same
// scene on either.
const char* const kPlainShader = "Shader \"Plain\" { SubShader { Pass { } } }";

// Holds one camera, its loop and the objects to draw. The camera stands at z -3, so an object at z
// 1 is 4 units ahead of it. Nodes go straight to the loop without scene culling, which lets a test
// place objects anywhere.
class RenderLoopTest : public CameraTest
{
protected:
    RenderLoopTest() : camera(MakeCamera()), loop(camera)
    {
        camera.SetFieldOfView(90.0f);
        TransformOf(camera).SetPosition(Vector3f(0, 0, -3));
    }
    ~RenderLoopTest() override
    {
        // Nodes point to renderers and renderers point to materials, so the users go before what
        // they use.
        nodes.clear();
        renderers.clear();
        for (Material* material : m_Materials)
        {
            // The shader must be fetched first, since the material can't be asked once it is
            // destroyed. Each material was created with its own shader text, so each pair is
            // destroyed once.
            Shader* shader = material->GetShader();
            DestroySingleObject(material);
            DestroySingleObject(shader);
        }
    }

    Material* MakeMaterial(int queue, const char* shaderText = kPlainShader)
    {
        Material* material = Material::CreateWithShaderText(shaderText, 0);
        material->SetRenderQueue(queue);
        // The fixture owns the material and its shader until the test ends, so several renderers
        // may share one and tests don't delete it.
        m_Materials.push_back(material);
        return material;
    }
    // A renderer with its bounds centred at position.
    void Add(const std::string& name, const Vector3f& position, std::vector<Material*> materials,
             float lodFade = 0.999f)
    {
        // Held through unique_ptr, so the pointer stored in the node stays good when the vector
        // grows.
        renderers.push_back(std::make_unique<LoggingRenderer>(log, name, std::move(materials)));
        VisibleNode node;
        node.renderer = renderers.back().get();
        node.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.transformInfo.worldMatrix.SetTranslate(position);
        node.lodFade = lodFade;
        // Growing this list can move the nodes, so take addresses into it only after the last Add.
        nodes.push_back(node);
    }

    ScopedRecordingDevice device;
    LightTestScene lights;
    Camera& camera;
    RenderLoop loop;
    // Declared before renderers, which keep a reference to it, so it is destroyed after them.
    Log log;
    std::vector<std::unique_ptr<LoggingRenderer>> renderers;
    VisibleNodes nodes;

private:
    std::vector<Material*> m_Materials;
};

TEST_F(RenderLoopTest, QueuesUpTo2500AreOpaqueAndEachMaterialSlotIsAnEntry)
{
    // Slots 0, 1 and 2 have queues 2500, 2501 and 2000: two on the opaque side of the limit and
    // one just past it.
    Add("a", Vector3f(0, 0, 2), {MakeMaterial(2500), MakeMaterial(2501), MakeMaterial(2000)});
    DoRenderLoop(loop, 1, nodes);
    ASSERT_EQ(loop.opaqueObjects.size(), 2u);
    ASSERT_EQ(loop.transparentObjects.size(), 1u);
    // The list stays in slot order even after drawing, with 2500 ahead of 2000, while the log
    // below shows 2000 drawn first. Sorting must not be expected to reorder this list.
    EXPECT_EQ(loop.opaqueObjects[0].queue, 2500);
    EXPECT_EQ(loop.transparentObjects[0].queue, 2501);
    for (const RenderObjectList* list : {&loop.opaqueObjects, &loop.transparentObjects})
        for (const RenderObjectData& object : *list)
        {
            // Entries point into the caller's nodes, so the node list has to stay in place while
            // the loop's lists are in use.
            EXPECT_EQ(object.node, &nodes[0]);
            EXPECT_EQ(object.sortDistance, loop.opaqueObjects[0].sortDistance);
        }
    EXPECT_EQ(loop.transparentObjects[0].materialIndex, 1);
    // Opaque first by queue, then the transparent one.
    EXPECT_EQ(log, (Log {"a/2", "a/0", "a/1"}));
}

TEST_F(RenderLoopTest, TheSortModeChoosesSquaredDistanceOrViewDepth)
{
    // The offset from the camera is (1, 0, 4). Squared distance gives 1 + 16 = 17 and view depth
    // gives 4, both stored negated. Mode 1 forces the first and mode 2 the second, whatever the
    // projection; mode 0 takes depth for an orthographic camera and squared distance for a
    // perspective one.
    struct Case
    {
        bool orthographic;
        int sortMode;
        float expected;
    };
    // The object at (1, 0, 1) is 4 ahead of the camera and 1 aside.
    for (const Case& c : {Case {true, 1, -17.0f}, Case {false, 2, -4.0f}, Case {false, 0, -17.0f},
                          Case {true, 0, -4.0f}})
    {
        SCOPED_TRACE(c.sortMode);
        camera.SetOrthographic(c.orthographic);
        camera.SetTransparencySortMode(c.sortMode);
        // Only the nodes are dropped. Earlier renderers stay alive but are no longer drawn, as the
        // loop sees nothing but nodes.
        nodes.clear();
        Add("a", Vector3f(1, 0, 1), {MakeMaterial(3000)});
        DoRenderLoop(loop, 1, nodes);
        ASSERT_EQ(loop.transparentObjects.size(), 1u);
        EXPECT_FLOAT_EQ(loop.transparentObjects[0].sortDistance, c.expected);
    }
}

TEST_F(RenderLoopTest, RenderablesRunOnceInThePassThatHoldsTheirQueue)
{
    // With no objects at all, the renderables must still run, and none may run twice although the
    // loop makes an opaque and a transparent pass.
    LoggingRenderable early(log, 1000);
    LoggingRenderable atTransparentStart(log, 2501);
    LoggingRenderable late(log, 4999);
    DoRenderLoop(loop, 1, nodes);
    EXPECT_EQ(log, (Log {"renderable 1000", "renderable 2501", "renderable 4999"}));

    log.clear();
    Add("far", Vector3f(0, 0, 9), {MakeMaterial(2501)});
    Add("near", Vector3f(0, 0, 1), {MakeMaterial(3000)});
    Add("opaque", Vector3f(0, 0, 1), {MakeMaterial(2000)});
    // The renderable at 2501 shares its queue with "far", the first object of the transparent
    // pass, and so comes after it. The one at 4999 lies beyond the last object's queue and runs at
    // the end of the pass.
    DoRenderLoop(loop, 1, nodes);
    // A queue's renderables come before its objects, unless it starts the pass.
    EXPECT_EQ(log, (Log {"renderable 1000", "opaque", "far", "renderable 2501", "near", "renderable 4999"}));
}

TEST_F(RenderLoopTest, TransparentObjectsDrawFarthestFirstAndOpaqueOnesNearestFirst)
{
    // Each pair is added in the opposite order to the one expected, so the log can match only if
    // the loop sorts. Within a queue, opaque objects run from z 1 to z 9 and transparent ones from
    // z 9 to z 1.
    Add("opaque far", Vector3f(0, 0, 9), {MakeMaterial(2000)});
    Add("opaque near", Vector3f(0, 0, 1), {MakeMaterial(2000)});
    Add("glass near", Vector3f(0, 0, 1), {MakeMaterial(3000)});
    Add("glass far", Vector3f(0, 0, 9), {MakeMaterial(3000)});
    for (int path : {0, 1})
    {
        log.clear();
        DoRenderLoop(loop, path, nodes);
        EXPECT_EQ(log, (Log {"opaque near", "opaque far", "glass far", "glass near"})) << "path " << path;
    }
}

TEST_F(RenderLoopTest, ThePrePassPathIsRefusedAndDrawsNoOpaqueObject)
{
    Add("opaque", Vector3f(0, 0, 1), {MakeMaterial(2000)});
    Add("glass", Vector3f(0, 0, 1), {MakeMaterial(3000)});
    LogCapture capture;
    // Path 2 logs the error and skips the opaque pass, but the transparent pass still runs, so the
    // glass is drawn.
    DoRenderLoop(loop, 2, nodes);
    EXPECT_TRUE(capture.Contains("Pre-pass rendering loop should never happen on this platform!"));
    EXPECT_EQ(log, (Log {"glass"}));
}

TEST_F(RenderLoopTest, TheLodFadeKeywordIsOffOnlyAtTheNoFadeValue)
{
    const int keyword = GetOrCreateShaderKeyword("ENABLE_LOD_FADE");
    // The test is for equality, not a threshold: 0.999 switches the keyword off, while 1.0, just
    // above it, switches it on. Add uses 0.999 by default, so other tests draw without fading.
    for (const auto& [fade, enabled] : {std::pair {0.999f, false}, {1.0f, true}, {0.5f, true}})
    {
        SetObjectScaleAndLodFade(device.device, fade, 0.25f);
        EXPECT_EQ(GetGlobalShaderKeywords().IsEnabled(keyword), enabled) << fade;
        const Vector4f& scale = device.device.GetBuiltinParamValues().GetVectorParam(kBuiltinVectorScale);
        // The fade lands in z and the scale argument in w, here 0.25.
        EXPECT_EQ(scale, Vector4f(0, 0, fade, 0.25f));
    }
    // The last case leaves the keyword on, and it is global, so later tests would otherwise start
    // with fading enabled.
    GetGlobalShaderKeywords().Disable(keyword);
}

// The light modes of the passes the last (transparent) pass of the forward loop drew.
std::vector<int> ForwardLightModes(const RenderLoop& loop)
{
    std::vector<int> modes;
    // The opaque pass runs first and its entries are gone by now. A caller therefore needs a
    // material with a queue above 2500, such as the 3000 used below.
    for (const RenderPassEntry& entry : loop.forwardLoop->GetPasses())
        modes.push_back(PassLightModeOf(entry.packed));
    return modes;
}

TEST_F(RenderLoopTest, TheForwardLoopChoosesItsTechniqueAndPasses)
{
    using namespace Glazier;
    struct Case
    {
        const char* shader;
        std::vector<int> modes;
    };
    // Modes are listed in the order the passes are drawn. "VertexOnly" drops VertexLM because the
    // object has no lightmap, and "SoftOnly" drops its first pass because that one requires soft
    // vegetation, leaving a single ForwardBase.
    const Case cases[] = {
        // Both techniques: the forward one; no additive light, no additive pass.
        {"Shader \"Both\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
         "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } "
         "SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } } }",
         {kLightModeForwardBase}},
        {"Shader \"VertexOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"Always\" } } "
         "Pass { Tags { \"LightMode\" = \"Vertex\" } } Pass { Tags { \"LightMode\" = \"VertexLM\" } } } }",
         {kLightModeAlways, kLightModeVertex}},
        {"Shader \"SoftOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" "
         "\"RequireOptions\" = \"SoftVegetation\" } } Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }",
         {kLightModeForwardBase}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shader);
        nodes.clear();
        Add("a", Vector3f(0, 0, 1), {MakeMaterial(3000, c.shader)});
        DoRenderLoop(loop, 1, nodes);
        EXPECT_EQ(ForwardLightModes(loop), c.modes);
    }
}

TEST_F(RenderLoopTest, ALightmappedObjectDrawsTheRGBMPassOnlyWhereTheDeviceAllowsIt)
{
    using namespace Glazier;
    Material* material = MakeMaterial(
        3000, "Shader \"Lightmapped\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } "
              "Pass { Tags { \"LightMode\" = \"VertexLM\" } } Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } } } }");
    DeviceCaps& caps = GetGraphicsCaps();
    // The caps are global and changed in place, so a full copy is kept and written back after the
    // last case.
    const DeviceCaps saved = caps;
    struct Case
    {
        bool rgbmPasses;
        int textureUnits;
        int mode;
    };
    // The RGBM pass needs both the flag and enough texture units: with the flag on, 4 units choose
    // it but 2 fall back to VertexLM. Without the flag, 4 units make no difference.
    for (const Case& c : {Case {false, 4, kLightModeVertexLM}, Case {true, 4, kLightModeVertexLMRGBM},
                          Case {true, 2, kLightModeVertexLM}})
    {
        SCOPED_TRACE(std::to_string(c.rgbmPasses) + " " + std::to_string(c.textureUnits));
        caps.hasRGBMLightmapPasses = c.rgbmPasses;
        caps.maxTexUnits = c.textureUnits;
        nodes.clear();
        Add("a", Vector3f(0, 0, 1), {material});
        // An index of 0 counts as lightmapped. It has to be set before the loop runs, because that
        // is when the pass is chosen.
        renderers.back()->SetLightmapIndex(0);
        DoRenderLoop(loop, 1, nodes);
        EXPECT_EQ(ForwardLightModes(loop), (std::vector<int> {c.mode}));
    }
    caps = saved;
}

TEST_F(RenderLoopTest, ASoftVegetationPassDrawsWhenTheQualityLevelAllowsIt)
{
    ScopedQualitySettings quality;
    // The shader's only pass requires this option. Were it still filtered out, as in the
    // "SoftOnly" case above, the list of modes would be empty.
    quality.settings->SetSoftVegetation(true);
    Add("a", Vector3f(0, 0, 1),
        {MakeMaterial(3000, "Shader \"Soft\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" "
                            "\"RequireOptions\" = \"SoftVegetation\" } } } }")});
    DoRenderLoop(loop, 1, nodes);
    EXPECT_EQ(ForwardLightModes(loop), (std::vector<int> {Glazier::kLightModeForwardBase}));
}

TEST_F(RenderLoopTest, ThreeAdditiveLightsDrawTheAdditivePassThreeTimes)
{
    ScopedQualitySettings quality;
    // A limit of 4 leaves room for all three lights, so none is dropped from the additive passes.
    quality.settings->SetPixelLightCount(4);
    // Each light is 1 unit from the object and has a range of 10, so all of them reach it.
    for (const Vector3f& position : {Vector3f(0, 1, 1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1)})
    {
        Light& light = lights.MakeLight(Light::kPoint, position);
        light.SetRange(10.0f);
        light.SetIntensity(1.0f);
        light.SetRenderMode(Light::kRenderImportant);
    }
    Add("a", Vector3f(0, 0, 1),
        {MakeMaterial(3000, "Shader \"Add\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                            "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }")});
    DoRenderLoop(loop, 1, nodes);
    // One base draw plus one additive draw for each of the three lights.
    EXPECT_EQ(log, (Log {"a", "a", "a", "a"}));
}

TEST_F(RenderLoopTest, AShaderWithNeitherTechniqueDrawsNothingOnEitherPath)
{
    // PrePassBase fits neither the vertex-lit nor the forward technique. The object is then left
    // out, not drawn with some other pass.
    Add("a", Vector3f(0, 0, 1),
        {MakeMaterial(2000, "Shader \"Prepass\" { SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" } } "
                            "} }")});
    LogCapture capture;
    for (int path : {0, 1})
        DoRenderLoop(loop, path, nodes);
    EXPECT_TRUE(log.empty());
}

TEST_F(RenderLoopTest, AVertexLitObjectGetsAsManyLightsAsTheDeviceHas)
{
    // Six lights stand at x 0 to 5 with a range of 20, so all reach the object at x 0.
    for (int k = 0; k < 6; ++k)
    {
        Light& light = lights.MakeLight(Light::kPoint, Vector3f(static_cast<float>(k), 0, 1));
        light.SetRange(20.0f);
    }
    Add("a", Vector3f(0, 0, 1), {MakeMaterial(2000)});
    // SetupVertexLitObjectLights is called directly here, so the culling it reads from must be
    // started by hand and ended after the last case.
    lights.Manager().CullLights(ViewAlongZ(Vector3f(0, 0, -3)));
    DeviceCaps& caps = GetGraphicsCaps();
    const int previous = caps.maxLights;
    // The result is the smaller of device limit and light count: a limit of 4 cuts six lights to
    // 4, and a limit of 8 keeps all 6.
    for (const auto& [deviceLights, expected] : {std::pair {4, 4}, {8, 6}})
    {
        caps.maxLights = deviceLights;
        dynamic_array<std::uint8_t> lightData;
        dynamic_array<std::uint8_t> temp;
        SetupVertexLitObjectLights(lights.Manager(), nodes[0], false, lightData, temp);
        std::int32_t count = 0;
        // The light data starts with a 32-bit count. It is copied out because a byte array gives
        // no promise of alignment for an integer.
        std::memcpy(&count, lightData.data(), sizeof(count));
        EXPECT_EQ(count, expected);
        EXPECT_EQ(temp.size(), 0u);
    }
    caps.maxLights = previous;
    lights.Manager().EndLightCulling();
}

TEST_F(RenderLoopTest, EqualStatesBatchWithinTheLodFadeTolerance)
{
    BatchRecorder batches(log);
    Material* material = MakeMaterial(2000);
    struct Case
    {
        float secondFade;
        Log expected;
    };
    // Against the first fade of 0.5, a difference of 0.05 still batches and one of 0.1 does not.
    // Unbatched objects log their own names, nearest first.
    for (const Case& c : {Case {0.55f, {"batch 2"}}, Case {0.6f, {"a", "b"}}})
        for (int path : {0, 1})
        {
            SCOPED_TRACE(c.secondFade);
            log.clear();
            nodes.clear();
            renderers.clear();
            // Both renderers share one material, so the fade is the state the cases vary.
            Add("a", Vector3f(0, 0, 1), {material}, 0.5f);
            Add("b", Vector3f(0, 0, 2), {material}, c.secondFade);
            DoRenderLoop(loop, path, nodes);
            EXPECT_EQ(log, c.expected) << "path " << path;
        }
}

TEST_F(RenderLoopTest, AnObjectWithBaseAndAdditivePassesNeverBatches)
{
    BatchRecorder batches(log);
    Material* material =
        MakeMaterial(2000, "Shader \"Add\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                           "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }");
    Light& light = lights.MakeLight(Light::kPoint, Vector3f(0, 0, 1));
    light.SetRange(10.0f);
    light.SetIntensity(1.0f);
    light.SetRenderMode(Light::kRenderImportant);
    ScopedQualitySettings quality;
    quality.settings->SetPixelLightCount(4);
    Add("a", Vector3f(0, 0, 1), {material});
    // Only 0.001 behind the first object, so distance and lighting give next to no reason to keep
    // the two apart. What remains is that each has two passes.
    Add("b", Vector3f(0, 0, 1.001f), {material});
    DoRenderLoop(loop, 1, nodes);
    EXPECT_EQ(std::count(log.begin(), log.end(), "batch 2"), 0);
    // Two objects with a base and an additive draw each. A batch would replace several of these
    // lines with one.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(RenderLoopTest, VertexLitObjectsWithOtherLightsOfTheSameCountDoNotBatch)
{
    BatchRecorder batches(log);
    Material* material = MakeMaterial(2000);
    // Each light reaches only the object beside it.
    for (const Vector3f& position : {Vector3f(-20, 0, 1), Vector3f(20, 0, 1)})
        lights.MakeLight(Light::kPoint, position).SetRange(2.0f);
    Add("a", Vector3f(-20, 0, 1), {material});
    Add("b", Vector3f(20, 0, 1), {material});
    DoRenderLoop(loop, 0, nodes);
    EXPECT_EQ(std::count(log.begin(), log.end(), "batch 2"), 0);
}

TEST_F(RenderLoopTest, ReplacementDrawsByTheTaggedTechniqueThenNearestFirst)
{
    // Builds a shader that has the value both as its name and as its RenderType tag.
    auto tagged = [](const char* value) {
        return std::string("Shader \"") + value + "\" { SubShader { Tags { \"RenderType\" = \"" + value +
               "\" } Pass { } } }";
    };
    Material* replacementMaterial = MakeMaterial(
        2000, "Shader \"Replace\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } "
              "SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { } } }");
    // The shader still belongs to the material made above, so the fixture destroys it with that
    // material.
    Shader& replacement = *replacementMaterial->GetShader();
    Add("glass", Vector3f(0, 0, 1), {MakeMaterial(3000, tagged("Transparent").c_str())});
    Add("far", Vector3f(0, 0, 9), {MakeMaterial(2000, tagged("Opaque").c_str())});
    Add("near", Vector3f(0, 0, 2), {MakeMaterial(2000, tagged("Opaque").c_str())});
    Add("untagged", Vector3f(0, 0, 1), {MakeMaterial(2000)});
    Add("other", Vector3f(0, 0, 1), {MakeMaterial(2000, tagged("Other").c_str())});
    // The replacement call gets neither a loop nor a camera, so the current camera has to be set
    // before it and cleared afterwards.
    manager->SetCurrentCamera(&camera);

    RenderSceneShaderReplacement(nodes, replacement, "RenderType");
    // The replacement's Opaque technique comes first, so "near" and "far" precede "glass" although
    // the glass is closest. "untagged" and "other" match no technique and are dropped.
    EXPECT_EQ(log, (Log {"near", "far", "glass"}));

    log.clear();
    RenderSceneShaderReplacement(nodes, replacement, "");
    // All five are drawn by distance alone. The three at z 1 tie and keep the order in which they
    // were added.
    EXPECT_EQ(log, (Log {"glass", "untagged", "other", "near", "far"}));
    manager->SetCurrentCamera(nullptr);
}

TEST_F(RenderLoopTest, VertexLitDrawingIsSetWhileDrawingAndClearedAroundRenderables)
{
    struct Probe final : public Renderable
    {
        void RenderRenderable() override { seen.push_back(IsVertexLitDrawing()); }
        std::vector<bool> seen;
    } probe;
    // Queue 2000 lies between the objects at 1000 and 2400, so the probe runs right after a
    // vertex-lit draw and would see the flag if it were left set. One entry in seen also shows
    // that it ran once.
    GetRenderManager().RegisterRenderable(probe, 2000);
    Add("a", Vector3f(0, 0, 1), {MakeMaterial(1000)});
    Add("b", Vector3f(0, 0, 1), {MakeMaterial(2400)});
    DoRenderLoop(loop, 0, nodes);
    GetRenderManager().UnregisterRenderable(probe);
    EXPECT_EQ(probe.seen, (std::vector<bool> {false}));
    EXPECT_FALSE(IsVertexLitDrawing());
    EXPECT_EQ(log, (Log {"a", "b"}));
}
} // namespace

namespace
{
TEST_F(RenderLoopTest, TheLastAdditiveLightIsDrawnWithTheBoundaryFade)
{
    ScopedQualitySettings quality;
    // Three lights compete for two places, so the one with intensity 6 gets no additive pass.
    quality.settings->SetPixelLightCount(2);
    // Two units in front of the object: importances 4, 3.5 and 3.
    std::vector<Light*> made;
    for (float intensity : {8.0f, 7.0f, 6.0f})
    {
        Light& light = lights.MakeLight(Light::kPoint, Vector3f(0, 0, -1));
        light.SetIntensity(intensity);
        made.push_back(&light);
    }
    Add("a", Vector3f(0, 0, 1),
        {MakeMaterial(2000, "Shader \"Add\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                            "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }")});
    const int lightColor = FindBuiltinVectorParam("_LightColor0");
    std::vector<Vector4f> colors;
    // The colour is read at each draw because the next pass replaces it. The hook refers to locals
    // of this test, so nothing may be drawn after the test body ends.
    renderers[0]->onRender = [&] {
        colors.push_back(device.device.GetBuiltinParamValues().GetVectorParam(lightColor));
    };
    DoRenderLoop(loop, 1, nodes);

    // Entry 0 is the base pass, and entries 1 and 2 are the additive passes for intensities 8 and
    // 7.
    ASSERT_EQ(colors.size(), 3u);
    // Comes to about 0.4995, so the last additive light is drawn at roughly half its colour, alpha
    // included, while the first keeps its full colour.
    const float fade = 0.5f / 1.001f;
    const ColorRGBAf first = made[0]->GetFinalColor();
    const ColorRGBAf last = made[1]->GetFinalColor();
    EXPECT_EQ(colors[1], Vector4f(first.r, first.g, first.b, first.a));
    EXPECT_NEAR(colors[2].x, last.r * fade, 1e-4f);
    EXPECT_NEAR(colors[2].w, last.a * fade, 1e-4f);
}

TEST_F(RenderLoopTest, ARendererWithAPropertyBlockIsDrawnAlone)
{
    BatchRecorder batches(log);
    Material* material = MakeMaterial(2000);
    struct Case
    {
        int withBlock;
        Log expected;
    };
    // withBlock is the index of the renderer with a block, or -1 for none. A block on "b" splits
    // the run into single draws, while one on "a" or "c" leaves the other two to batch.
    for (const Case& c : {Case {-1, {"batch 3"}}, Case {1, {"a", "b", "c"}}, Case {0, {"a", "batch 2"}},
                          Case {2, {"batch 2", "c"}}})
        for (int path : {0, 1})
        {
            SCOPED_TRACE(c.withBlock);
            log.clear();
            nodes.clear();
            renderers.clear();
            Add("a", Vector3f(0, 0, 1), {material});
            Add("b", Vector3f(0, 0, 2), {material});
            Add("c", Vector3f(0, 0, 3), {material});
            // The check also keeps -1 from turning into a huge index in the cast.
            if (c.withBlock >= 0)
                renderers[static_cast<std::size_t>(c.withBlock)]->UsePropertyBlock();
            DoRenderLoop(loop, path, nodes);
            EXPECT_EQ(log, c.expected) << "path " << path;
        }
}

// Takes count pooled buffers of one size into the loop's list.
void TakeTempBuffers(RenderLoop& loop, int count)
{
    // Needs a live pool and a count of at most kMaxTempBuffers, as neither is checked. Slots are
    // filled from 0, so pointers already held there would be lost.
    for (int k = 0; k < count; ++k)
        loop.tempBuffers[k] = GetRenderBufferManager()->GetTempBuffer(16, 16, 0, 0, false, false, 0);
    loop.tempBufferCount = count;
}

// A pool of temporary buffers for as long as it lives.
struct ScopedBufferPool
{
    ScopedBufferPool() { InitRenderBufferManager(); }
    ~ScopedBufferPool() { CleanupRenderBufferManager(); }
    // A copy would run the cleanup a second time.
    ScopedBufferPool(const ScopedBufferPool&) = delete;
    ScopedBufferPool& operator=(const ScopedBufferPool&) = delete;
};

TEST_F(RenderLoopTest, ReleasingTempBuffersHandsThemBackToThePoolAndEmptiesTheList)
{
    const ScopedBufferPool pool;
    TakeTempBuffers(loop, RenderLoop::kMaxTempBuffers);
    // Releasing clears the loop's list, so the addresses are copied first for comparison.
    const std::vector<RenderTexture*> taken(std::begin(loop.tempBuffers), std::end(loop.tempBuffers));
    ASSERT_EQ(std::count(taken.begin(), taken.end(), nullptr), 0);
    // Leaves a hole in the middle: the release must step over a null slot and still hand back
    // those after it.
    loop.tempBuffers[3] = nullptr;
    LogCapture capture;
    ReleaseTempBuffers(loop);
    EXPECT_EQ(loop.tempBufferCount, 0);
    EXPECT_EQ(std::count(std::begin(loop.tempBuffers), std::end(loop.tempBuffers), nullptr),
              RenderLoop::kMaxTempBuffers);
    // A second release finds an empty list and leaves the pool alone.
    ReleaseTempBuffers(loop);
    EXPECT_TRUE(capture.Messages().empty());
    // The seven released come back from the pool; the one dropped from the list is still out.
    for (int k = 0; k < RenderLoop::kMaxTempBuffers - 1; ++k)
    {
        // The request has the same size and format arguments as in TakeTempBuffers, so a returned
        // buffer fits it. A buffer that had not come back would show up as an address outside
        // taken.
        RenderTexture* again = GetRenderBufferManager()->GetTempBuffer(16, 16, 0, 0, false, false, 0);
        EXPECT_NE(std::find(taken.begin(), taken.end(), again), taken.end());
        EXPECT_NE(again, taken[3]);
    }
}

TEST_F(RenderLoopTest, ReleasingTempBuffersWithoutAPoolOnlyEmptiesTheList)
{
    // Declared outside the block so that the address can be checked after the pool has gone.
    RenderTexture* buffer = nullptr;
    {
        const ScopedBufferPool pool;
        TakeTempBuffers(loop, 1);
        buffer = loop.tempBuffers[0];
    }
    // The pool's end destroyed the texture: only its address is left, and it must not be touched.
    ASSERT_NE(buffer, nullptr);
    ReleaseTempBuffers(loop);
    EXPECT_EQ(loop.tempBufferCount, 0);
    EXPECT_EQ(loop.tempBuffers[0], nullptr);
}
} // namespace
