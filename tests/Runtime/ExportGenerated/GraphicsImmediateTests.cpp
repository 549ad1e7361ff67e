/*
 * Drives GL, Graphics, Screen and GeometryUtility from C# and checks the effect on native state
 * without looking at pixels. A case runs by name, and the test then reads the device's recorded
 * calls and matrices, the captured log, the camera's queue or the screen manager. Matrix stacks
 * and the active render texture outlive a test, so teardown resets them. Tests that count device
 * calls clear the list first, because setup and earlier cases add to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/MatrixStack.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The phone's screen as scripts see it: 60 Hz.
class SixtyHertzScreen final : public ScreenManager
{
public:
    Resolution GetCurrentResolution() const override { return Resolution {GetWidth(), GetHeight(), 60}; }
};

// Matches whole messages, unlike a containment check, so it can prove how often something was
// logged or called.
std::size_t CountOf(const std::vector<std::string>& messages, const std::string& message)
{
    std::size_t count = 0;
    for (const std::string& each : messages)
        count += each == message ? 1 : 0;
    return count;
}
} // namespace

// GL, Graphics, Screen and GeometryUtility from C# on the recording device.
class ImmediateBindingTest : public RenderingBindingTest
{
protected:
    void TearDown() override
    {
        // The stacks belong to the unit, not to one test.
        GetWorldMatrixStack().Reset();
        GetViewMatrixStack().Reset();
        GetProjectionMatrixStack().Reset();
        // Leaves no render texture active before the base fixture takes the rest down.
        RenderTexture::SetActive(nullptr);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("ImmediateCases", method, arguments);
    }

    static Matrix4x4f Translation(float x)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Matrices are stored column by column, so element 12 is row 0 of the last column, the x
        // translation.
        matrix[12] = x;
        return matrix;
    }

    Matrix4x4f World() const
    {
        Matrix4x4f matrix;
        // Copies the 16 floats, so the result does not change with later calls on the device.
        std::copy(m_Device.GetWorldMatrix(), m_Device.GetWorldMatrix() + 16, matrix.GetPtr());
        return matrix;
    }

    static bool Equal(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        // Compares floats exactly. That works for these translations because small whole numbers
        // such as 1 and 3 have exact values.
        return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
    }
};

TEST_F(ImmediateBindingTest, BeginTakesFourModesAndRaisesForOthers)
{
    EXPECT_EQ(Run("BeginModes"), "");
    // The numbers are the device's modes in the order the case begins them. An extra entry would
    // mean that a refused mode still reached the device.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string> {"ImmediateBegin 3", "ImmediateBegin 0", "ImmediateBegin 1",
                                                         "ImmediateBegin 2"}));
}

// Fifteen pushes fit; the sixteenth pop stays at slot 0 and loads it.
TEST_F(ImmediateBindingTest, MatrixStacksRefuseTheSixteenthPushAndPop)
{
    LogCapture log;
    EXPECT_EQ(Run("MatrixStacks"), "");
    // World, view and projection each refuse one push and one pop, which gives three messages of
    // either kind.
    EXPECT_EQ(CountOf(log.Messages(), "Matrix stack full depth reached"), 3u) << "one per stack";
    EXPECT_EQ(CountOf(log.Messages(), "Matrix stack empty"), 3u);
    EXPECT_EQ(GetWorldMatrixStack().GetDepth(), 1);
    // The slot left at the bottom holds a translation by 1, so the refused pop must still have
    // loaded it into the device.
    EXPECT_TRUE(Equal(World(), Translation(1.0f)));
}

TEST_F(ImmediateBindingTest, MatricesOrthoAndPixelProjections)
{
    EXPECT_EQ(Run("Matrices"), "");
    EXPECT_TRUE(Equal(World(), Translation(3.0f)));

    EXPECT_EQ(Run("Orthographic"), "");
    // Fetched once and read again after the pixel matrix case, so the device has to keep its
    // projection in the same storage.
    const float* projection = m_Device.GetProjectionMatrix();
    // The x scale is 2 / (right - left) and the offset -(right + left) / (right - left). For a
    // range from 0 to 1 that gives 2 and -1.
    EXPECT_FLOAT_EQ(projection[0], 2.0f);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    // The z scale is -2 / (far - near), and far minus near is 100 - (-1) = 101.
    EXPECT_FLOAT_EQ(projection[10], -2.0f / 101.0f) << "near -1, far 100";

    EXPECT_EQ(Run("PixelMatrix"), "");
    // A width of 320 pixels maps to the two units of clip space, hence 2 / 320.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 480.0f);
    // The height is 500 - 20 = 480, which is also the divisor of the y scale above; the offset
    // comes to about -1.083.
    EXPECT_FLOAT_EQ(projection[13], -(500.0f + 20.0f) / 480.0f) << "bottom 20, top 500";
}

TEST_F(ImmediateBindingTest, ClearsAndNoSkyboxWithoutACamera)
{
    m_Device.calls.clear();
    EXPECT_EQ(Run("Clears"), "");
    // The single entry also shows that the skybox request sent nothing to the device, as there is
    // no camera.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string> {"Clear"}));
}

TEST_F(ImmediateBindingTest, MeshesDrawnNowNeedAPass)
{
    Mesh* mesh = NewTestObject<Mesh>();
    LogCapture log;
    EXPECT_EQ(Run("DrawWithoutAPass", {WrapNativeObject(mesh)}), "");
    // Both ways of drawing at once that the case tries are refused, so the message comes twice.
    EXPECT_EQ(CountOf(log.Messages(), "DrawMesh requires material.SetPass before!"), 2u);
    DestroySingleObject(mesh);
}

TEST_F(ImmediateBindingTest, QueuedDrawsClampTheLayerAndTheSubmesh)
{
    GameObject& viewer = CreateGameObject("Viewer", {"Transform", "Camera"});
    auto* camera = viewer.QueryComponent<Camera>();
    Mesh* mesh = NewTestObject<Mesh>();
    // With two submeshes the highest valid index is 1; the second draw below uses it unchanged.
    mesh->SetSubMeshCount(2);
    auto* material = NewTestObject<Material>();
    EXPECT_EQ(Run("QueuedDraw", {WrapNativeObject(mesh), WrapNativeObject(material), WrapNativeObject(camera)}), "");
    const std::vector<BaseRenderer*>& queued = camera->GetFrameRenderers();
    ASSERT_EQ(queued.size(), 2u);
    auto* matrixDraw = static_cast<IntermediateRenderer*>(queued[0]);
    // The first draw asks for a layer and a submesh out of range, and both come back as 0.
    EXPECT_EQ(matrixDraw->GetLayer(), 0);
    EXPECT_EQ(matrixDraw->GetSubmeshIndex(), 0);
    EXPECT_EQ(matrixDraw->GetMaterial(0).GetInstanceID(), material->GetInstanceID());
    auto* poseDraw = static_cast<IntermediateRenderer*>(queued[1]);
    EXPECT_EQ(poseDraw->GetLayer(), 3);
    EXPECT_EQ(poseDraw->GetSubmeshIndex(), 1);
    // The second draw was queued without a material, which reads as instance ID 0.
    EXPECT_EQ(poseDraw->GetMaterial(0).GetInstanceID(), 0);
    // The camera holding the queued draws goes before the material and mesh they were made from.
    DestroyObjectImmediately(&viewer);
    DestroySingleObject(material);
    DestroySingleObject(mesh);
}

TEST_F(ImmediateBindingTest, BlitsAndRenderTargetsRefuseBadArguments)
{
    auto* target = NewTestObject<RenderTexture>();
    LogCapture log;
    EXPECT_EQ(Run("BlitsWithoutMaterials", {WrapNativeObject(target)}), "");
    EXPECT_TRUE(log.Contains("Graphics.Blit: material is null"));
    EXPECT_TRUE(log.Contains("Graphics.BlitMultiTap: material is null"));
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));

    // Starts the count of target changes from zero; the log is kept, as the blit messages differ
    // from those checked next.
    m_Device.calls.clear();
    EXPECT_EQ(Run("RenderTargets", {WrapNativeObject(target)}), "");
    EXPECT_EQ(CountOf(log.Messages(), "Invalid color buffer count for SetRenderTarget"), 2u);
    EXPECT_TRUE(log.Contains("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                             "to set depth buffer from the screen."));
    EXPECT_TRUE(log.Contains("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                             "to set color buffer from the screen."));
    // Several targets are tried, but one call reaches the device: the refusals must happen before
    // it is touched.
    EXPECT_EQ(CountOf(m_Device.calls, "SetRenderTargets"), 1u) << "refused targets keep the one set";
    EXPECT_EQ(Run("ScreenTarget"), "");
    // The list was not cleared in between, so 2 means one more call for the screen.
    EXPECT_EQ(CountOf(m_Device.calls, "SetRenderTargets"), 2u) << "both buffers of the screen";
    DestroySingleObject(target);
}

TEST_F(ImmediateBindingTest, ScreenFactsAndRequests)
{
    auto* screen = new SixtyHertzScreen;
    screen->SetScreenSize(kScreenWidth, kScreenHeight);
    InstallScreenManager(screen);
    EXPECT_EQ(Run("ScreenFacts"), "");
    // The mask 5 picks the bits 1 and 4. The result 4 means the second is allowed and the first is
    // not; other bits are left unchecked.
    EXPECT_EQ(screen->GetAllowedOrientations() & 5, 4);
    EXPECT_EQ(screen->GetRequestedOrientation(), 4);
}

TEST_F(ImmediateBindingTest, FrustumPlanesAndBoxes)
{
    // The planes and boxes are compared inside the managed case, so an empty text is the whole
    // result.
    EXPECT_EQ(Run("FrustumPlanes"), "");
}
