/*
 * Runs C# immediate drawing on a real ES 2.0 device and judges it by the pixels that come out.
 * Each test prepares a material, a mesh or both, passes their managed wrappers to a case, then
 * compares pixels inside and, where something was drawn, outside the shape. Drawing depends on the
 * pass a script set last, which is kept in globals; teardown clears them so one test's pass cannot
 * serve the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr char kUnlitRed[] = "Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }";
const PixelRGBA kRed {255, 0, 0, 255};
const PixelRGBA kBlack {0, 0, 0, 255};
} // namespace

// Scripts' immediate drawing on the ES 2.0 device of Mesa's surfaceless
// platform, read back from the target.
class ImmediatePixelTest : public BindingTest, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // The device has to be running before the binding setup, and teardown undoes the two in
        // the opposite order. ASSERT leaves SetUp at once, so the binding setup is skipped when
        // there is no context.
        ASSERT_TRUE(StartDeviceInRunningEngine(2)) << "no GL ES context on the surfaceless platform";
        BindingTest::SetUp();
    }
    void TearDown() override
    {
        LastSetPassShader = 0;
        LastSetPassChannels = nullptr;
        BindingTest::TearDown();
        StopWithDevice();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(ScriptClass("ImmediateCases"), method, arguments);
    }

    // A quad from (0.25, 0.25) to (0.75, 0.75) at z 0.
    Mesh* MakeQuad()
    {
        Mesh* mesh = Keep(NewTestObject<Mesh>());
        mesh->FinishLoad(Mesh::kAwakeCreated);
        const Vector3f corners[] = {{0.25f, 0.25f, 0}, {0.75f, 0.25f, 0}, {0.25f, 0.75f, 0}, {0.75f, 0.75f, 0}};
        mesh->SetVertices(corners, 4);
        // Two triangles sharing the diagonal from corner 1 to corner 2. The second starts at 2 so
        // that both wind the same way.
        const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        mesh->SetTriangles(indices, 6, 0, kTriangles16Bit);
        return mesh;
    }
};

TEST_F(ImmediatePixelTest, ATriangleFromScriptsCoversTheCentre)
{
    Material* red = MakeMaterial(kUnlitRed);
    EXPECT_EQ(Run("TriangleOverTheCentre", {WrapNativeObject(red)}), "");
    ReadBackAndSave(kTargetSize, "script_gl_triangle");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kRed));
    EXPECT_TRUE(IsNearPixel(ReadPixel(0, kTargetSize - 1), kBlack)) << "the top-left corner lies outside";
}

TEST_F(ImmediatePixelTest, AMeshWithoutAPassDrawsNothing)
{
    // Capturing starts before the case runs, so the refusal it provokes is caught.
    LogCapture log;
    EXPECT_EQ(Run("MeshWithoutAPass", {WrapNativeObject(MakeQuad())}), "");
    EXPECT_TRUE(log.Contains("DrawMesh requires material.SetPass before!"));
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kBlack));
}

TEST_F(ImmediatePixelTest, ARendererDrawsWithTheLastPass)
{
    GameObject& owner = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
    // The renderer gets no material here; the red must come from the pass the script sets before
    // drawing.
    owner.QueryComponent<MeshFilter>()->SetSharedMesh(MakeQuad());
    Material* red = MakeMaterial(kUnlitRed);
    EXPECT_EQ(Run("RendererAfterAPass", {WrapNativeObject(red), WrapNativeObject(owner.QueryComponent<Renderer>())}),
              "");
    ReadBackAndSave(kTargetSize, "script_renderer_quad");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kRed));
    // The quad covers the middle half of the unit range, so a pixel next to the corner keeps the
    // black background.
    EXPECT_TRUE(IsNearPixel(ReadPixel(1, 1), kBlack)) << "outside the quad";
    DestroyObjectImmediately(&owner);
}
