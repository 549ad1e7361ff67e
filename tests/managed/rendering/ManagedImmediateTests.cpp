/*
 * Drives immediate-mode drawing, matrix stacks, hit tests, frustum planes and lightmap values
 * through managed cases, and checks the result on the device itself. A case changes the device's
 * state or pixels and returns an empty string when its own checks hold; the test then reads the
 * matrices, the viewport or single pixels. Matrices travel as a triple in the fixed order world,
 * view, projection. The device, the two global managers and the engine's matrix stacks are shared
 * state, so SetUp replaces the managers and TearDown restores them and resets the stacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/MatrixStack.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/SavedGlobalManager.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
constexpr int kSize = 64;
const PixelRGBA kRed {255, 0, 0, 255};
const PixelRGBA kGreen {0, 255, 0, 255};
const PixelRGBA kBlue {0, 0, 255, 255};

std::string RunImmediateCase(const char* method)
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedImmediateCases", ""), method, {});
}

// The device's world, view and projection matrices, in that order.
using DeviceMatrices = std::array<Matrix4x4f, 3>;

// Copies sixteen floats out of the device, so a triple taken before a later change keeps its old
// values.
Matrix4x4f FromDevice(const float* values)
{
    Matrix4x4f matrix;
    std::copy(values, values + 16, matrix.GetPtr());
    return matrix;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

// Exact, element by element and with no tolerance; a NaN on either side makes the matrices
// unequal.
bool Equal(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
}

bool Equal(const DeviceMatrices& a, const DeviceMatrices& b)
{
    return Equal(a[0], b[0]) && Equal(a[1], b[1]) && Equal(a[2], b[2]);
}
} // namespace

// GL, screen elements, frustum planes, lightmaps and text meshes from the
// engine assembly, on the engine with its GL ES 2.0 device drawing into a
// 64 x 64 target, with fresh lightmap settings and a fresh render manager
// (no current camera) whose window is the target. What a case makes is destroyed while the device lives.
class ManagedImmediateTest : public testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the rest of SetUp and the test body, yet TearDown still runs.
        // That is why TearDown tests the optionals and the manager pointers before it uses them.
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        GetTestMonoManager();
        // Saves the manager in the slot before SetGlobalManager below overwrites it; the lightmap
        // settings follow the same order.
        m_PreviousRenderManager.emplace(kRenderManagerSlot);
        m_RenderManager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_RenderManager);
        m_RenderManager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_PreviousLightmaps.emplace(kLightmapSettingsSlot);
        m_Lightmaps = NewTestObject<LightmapSettings>();
        SetGlobalManager(kLightmapSettingsSlot, m_Lightmaps);
    }
    void TearDown() override
    {
        EXPECT_EQ(DestroyMadeObjects(), "");
        // Both slots get their previous managers back before the loop below destroys the ones made
        // in SetUp, so no slot is left pointing at a destroyed object.
        for (std::optional<SavedGlobalManager>* previous : {&m_PreviousRenderManager, &m_PreviousLightmaps})
            if (*previous)
                (*previous)->Restore();
        for (Object* made : {static_cast<Object*>(m_RenderManager), static_cast<Object*>(m_Lightmaps)})
            if (made != nullptr)
                DestroySingleObject(made);
        // The stacks belong to the engine, not to one test.
        GetWorldMatrixStack().Reset();
        GetViewMatrixStack().Reset();
        GetProjectionMatrixStack().Reset();
        StopWithDevice();
    }

    static DeviceMatrices Matrices()
    {
        GfxDevice& device = Device();
        return {FromDevice(device.GetWorldMatrix()), FromDevice(device.GetViewMatrix()),
                FromDevice(device.GetProjectionMatrix())};
    }

    // Writes to the device only and leaves the engine's matrix stacks alone. The test of empty
    // stacks depends on this: the bottom matrices stay identity whatever is loaded here.
    static void LoadMatrices(const DeviceMatrices& matrices)
    {
        GfxDevice& device = Device();
        device.SetViewMatrix(matrices[1].GetPtr());
        device.SetWorldMatrix(matrices[0].GetPtr());
        device.SetProjectionMatrix(matrices[2].GetPtr());
    }

    RenderManager* m_RenderManager = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;

private:
    // Saved once the device's engine runs: starting it replaces the managers.
    std::optional<SavedGlobalManager> m_PreviousRenderManager;
    std::optional<SavedGlobalManager> m_PreviousLightmaps;
};

TEST_F(ManagedImmediateTest, AnOrthoTriangleOfRedVerticesCoversTheLowerLeftHalf)
{
    ClearTarget(0, 0, 1, 1);
    EXPECT_EQ(RunImmediateCase("RedLowerLeftHalf"), "");
    ReadBackAndSave(kSize, "managed_gl_lower_left_triangle");
    // Row 0 is the bottom, and the triangle's long edge runs where x + y = 64. Pixels (4, 4), (56,
    // 4) and (4, 56) lie below it and are red; (60, 60) and (36, 36), with sums of 120 and 72, lie
    // above and keep the blue of the clear.
    EXPECT_TRUE(IsNearPixel(ReadPixel(4, 4), kRed));
    EXPECT_TRUE(IsNearPixel(ReadPixel(kSize - 8, 4), kRed)) << "along the bottom";
    EXPECT_TRUE(IsNearPixel(ReadPixel(4, kSize - 8), kRed)) << "along the left";
    EXPECT_TRUE(IsNearPixel(ReadPixel(kSize - 4, kSize - 4), kBlue)) << "the upper right stays clear";
    EXPECT_TRUE(IsNearPixel(ReadPixel(kSize / 2 + 4, kSize / 2 + 4), kBlue)) << "just above the diagonal";
}

TEST_F(ManagedImmediateTest, NonFiniteVerticesColoursAndMatricesReachTheDeviceWithoutAnException)
{
    EXPECT_EQ(RunImmediateCase("NonFiniteValuesPassAsGiven"), "");
}

TEST_F(ManagedImmediateTest, ADepthClearKeepsTheColoursAndAColourClearFillsTheTarget)
{
    // The steps build on each other's depth values, so their order matters: the red quad writes a
    // near depth, and the green one, drawn later but farther away, has to fail the depth test
    // against it.
    EXPECT_EQ(RunImmediateCase("ClearColourGreen"), "");
    EXPECT_EQ(RunImmediateCase("NearRedQuad"), "");
    EXPECT_EQ(RunImmediateCase("FarGreenQuad"), "");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kRed)) << "the far quad lies behind the near one";

    EXPECT_EQ(RunImmediateCase("ClearDepthOnly"), "");
    ReadBackAndSave(kSize, "managed_gl_depth_only_clear");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kRed)) << "colours untouched";
    // The same far quad as before, with only the depth clear in between, so turning green now can
    // only be due to the depth having been reset.
    EXPECT_EQ(RunImmediateCase("FarGreenQuad"), "");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kGreen)) << "depth went back to 1.0";

    // Blue first, so that green in both corners and near the bottom edge can only come from the
    // managed clear covering the whole target.
    ClearTarget(0, 0, 1, 1);
    EXPECT_EQ(RunImmediateCase("ClearColourGreen"), "");
    ReadBackAndSave(kSize, "managed_gl_colour_clear");
    for (const auto& [x, y] : {std::pair {0, 0}, std::pair {kSize - 1, kSize - 1}, std::pair {kSize / 2, 3}})
        EXPECT_TRUE(IsNearPixel(ReadPixel(x, y), kGreen)) << x << ", " << y;
}

TEST_F(ManagedImmediateTest, ModelviewIsViewTimesWorldAndPopRestoresAllThreeMatrices)
{
    EXPECT_EQ(RunImmediateCase("ModelviewIsViewTimesWorld"), "");

    EXPECT_EQ(RunImmediateCase("PushChangePop"), "");
    // Each matrix moves along its own axis by its own amount, so a pop that mixed up two of them,
    // or left one out, would not compare equal.
    EXPECT_TRUE(Equal(Matrices(), {Translation(1, 0, 0), Translation(0, 2, 0), Translation(0, 0, 3)}));
}

TEST_F(ManagedImmediateTest, PoppingEmptyStacksIsReportedAndLoadsTheBottomMatrices)
{
    LogCapture log;
    // Loads matrices other than identity, so finding identity afterwards shows that the pop really
    // loaded the bottoms of the stacks and did not just leave the device alone.
    LoadMatrices({Translation(1, 0, 0), Translation(0, 2, 0), Translation(0, 0, 3)});
    EXPECT_EQ(RunImmediateCase("PopWithoutPush"), "");
    EXPECT_TRUE(log.Contains("Matrix stack empty"));
    EXPECT_TRUE(Equal(Matrices(), {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity}));
}

TEST_F(ManagedImmediateTest, TheFourValuePixelMatrixIsTheArgumentsCall)
{
    LoadMatrices({Translation(1, 0, 0), Translation(0, 2, 0), Translation(0, 0, 3)});
    EXPECT_EQ(RunImmediateCase("PixelMatrixOfFourValues"), "");
    const DeviceMatrices ofFourValues = Matrices();
    // Puts back the same starting matrices, so the two calls are compared from equal states and a
    // matrix that neither of them sets cannot make a difference.
    LoadMatrices({Translation(1, 0, 0), Translation(0, 2, 0), Translation(0, 0, 3)});
    EXPECT_EQ(RunImmediateCase("PixelMatrixArgsItself"), "");
    EXPECT_TRUE(Equal(ofFourValues, Matrices()));

    // The pixel rectangle's corners land on the clip square's.
    Matrix4x4f toClip = ofFourValues[2];
    // Builds projection * view * world, which takes a point straight to clip space. For a
    // rectangle of 320 x 480, (0, 0) has to land on (-1, -1) and (320, 480) on (1, 1), so its
    // middle (160, 240) falls on (0, 0).
    toClip.MultiplyInPlace(ofFourValues[1]).MultiplyInPlace(ofFourValues[0]);
    const Vector3f lowerLeft = toClip.MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f upperRight = toClip.MultiplyPoint3(Vector3f(320, 480, 0));
    EXPECT_NEAR(lowerLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(lowerLeft.y, -1.0f, 1e-5f);
    EXPECT_NEAR(upperRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(upperRight.y, 1.0f, 1e-5f);
}

TEST_F(ManagedImmediateTest, ViewportHalvesRoundUp)
{
    EXPECT_EQ(RunImmediateCase("ViewportOfHalves"), "");
    int viewport[4] = {};
    Device().GetViewport(viewport);
    // Rounding up takes 10.5 to 11, where cutting off the fraction would give 10.
    EXPECT_EQ(viewport[0], 11);
    EXPECT_EQ(viewport[1], 20);
    // The case leaves its own viewport on the device, so the whole target is set again.
    Device().SetViewport(0, 0, kSize, kSize);
}

TEST_F(ManagedImmediateTest, WithoutACameraThePixelMatrixAndTheSkyboxChangeNothing)
{
    // A precondition for the rest: with a current camera both calls below would have something to
    // work on. It holds because SetUp installs a new render manager that has rendered nothing.
    ASSERT_EQ(m_RenderManager->GetCurrentCamera(), nullptr);
    const DeviceMatrices before {Translation(1, 0, 0), Translation(0, 2, 0), Translation(0, 0, 3)};
    LoadMatrices(before);
    // A skybox drawn despite the missing camera would replace this blue, which the last check
    // looks for.
    ClearTarget(0, 0, 1, 1);
    EXPECT_EQ(RunImmediateCase("PixelMatrixOfTheCurrentCamera"), "");
    EXPECT_EQ(RunImmediateCase("SkyboxWithoutACamera"), "");
    EXPECT_TRUE(Equal(Matrices(), before));
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kBlue));
}

TEST_F(ManagedImmediateTest, ElementsAreHitInsideTheirRectangleWithOrWithoutACamera)
{
    EXPECT_EQ(RunImmediateCase("ElementHitTests"), "");
}

TEST_F(ManagedImmediateTest, TheLayerHitsTheFrontmostCountedElementInsideItsViewport)
{
    EXPECT_EQ(RunImmediateCase("LayerHitTests"), "");
}

TEST_F(ManagedImmediateTest, ElementAndTextMeshValuesReadBack)
{
    EXPECT_EQ(RunImmediateCase("ElementValuesReadBack"), "");
    EXPECT_EQ(RunImmediateCase("TextMeshValues"), "");
}

TEST_F(ManagedImmediateTest, DestroyedElementsLayersAndTextMeshesRaiseWithAnEmptyMessage)
{
    EXPECT_EQ(RunImmediateCase("DestroyedObjectsRaise"), "");
}

TEST_F(ManagedImmediateTest, FrustumPlanesOfMatricesAndCamerasAndBoxesAgainstThem)
{
    EXPECT_EQ(RunImmediateCase("PlanesOfTheIdentity"), "");
    EXPECT_EQ(RunImmediateCase("PlanesOfACamera"), "");
    EXPECT_EQ(RunImmediateCase("BoxesAgainstPlanes"), "");
}

// Works on the LightmapSettings object that SetUp put into its slot, so records written by the
// case vanish with it and do not reach other tests.
TEST_F(ManagedImmediateTest, LightmapRecordsAndProbeGroups)
{
    EXPECT_EQ(RunImmediateCase("LightmapRecords"), "");
    EXPECT_EQ(RunImmediateCase("ProbeGroupsKeepNoPositions"), "");
}
