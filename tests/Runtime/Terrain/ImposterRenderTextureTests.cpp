/*
 * Checks the texture that holds pictures of trees for drawing them as billboards: how slots are
 * laid out, when the pictures are made again and which terms the billboards get. The first two
 * tests call static functions and need no device. The others build an ImposterRenderTexture on a
 * recording device with two tree prototypes, then turn a viewer camera and call UpdateImposters,
 * which compares the view angles with those of the last pictures and redraws when they differ
 * enough.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "tests/Runtime/Terrain/TreeTestSupport.h"

namespace
{
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// Render textures and vertex programs on; two tree prototypes of aspect 1 and 0.5.
class ImposterTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        terrain = &MakeTerrain();
        GameObject& square = MakeTreePrefab({-1, 0, -1}, {1, 1.9f, 1}, {treeMaterial}, "Square");
        // Twice the height over the same width of 2 halves the aspect, so the two slots differ in
        // width.
        GameObject& narrow = MakeTreePrefab({-1, 0, -1}, {1, 3.8f, 1}, {treeMaterial}, "Narrow");
        terrain->GetTreeDatabase().SetTreePrototypes({PrototypeOf(&square), PrototypeOf(&narrow)});
    }

    Camera& MakeViewer(float pitchDegrees, float yawDegrees)
    {
        GameObject& gameObject = MakeObject({"Transform", "Camera"});
        Turn(*gameObject.QueryComponent<Camera>(), pitchDegrees, yawDegrees);
        return *gameObject.QueryComponent<Camera>();
    }
    static void Turn(Camera& camera, float pitchDegrees, float yawDegrees)
    {
        // The tests give angles in degrees, but EulerToQuaternion takes radians. Pitch goes to x,
        // yaw to y, and roll stays 0.
        camera.GetGameObject()->QueryComponent<Transform>()->SetLocalRotation(
            EulerToQuaternion(Vector3f(pitchDegrees * kRadiansPerDegree, yawDegrees * kRadiansPerDegree, 0)));
    }

    ScopedImposterDevice imposterDevice;
    // Refers into the member above. It records device calls by name, which lets a test count the
    // clears.
    RecordingGfxDevice& device = imposterDevice.device;
    TerrainData* terrain = nullptr;
};
} // namespace

TEST(ImposterLayoutTest, SlotsShareOneTextureWidth)
{
    int width = 0;
    // A slot is 256 * aspect texels wide, held to 256, so these are 256, 128 and 256. Adding one
    // per slot gives 643, which is nearer to 512 than to 1024.
    const std::vector<Rectf> areas = ImposterRenderTexture::LayOut({1.0f, 0.5f, 2.0f}, width);
    EXPECT_EQ(width, 512);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_FLOAT_EQ(areas[0].x, 1.0f / 512);
    // Slots are fractions of the sum 643, not of the texture width. One texel of 512 is taken off
    // on each side, so that filtering does not pick up the neighbouring tree.
    EXPECT_FLOAT_EQ(areas[0].width, 256.0f / 643 - 2.0f / 512);
    EXPECT_FLOAT_EQ(areas[1].x, 256.0f / 643 + 1.0f / 512);
    EXPECT_FLOAT_EQ(areas[1].width, 128.0f / 643 - 2.0f / 512);
    EXPECT_FLOAT_EQ(areas[2].x, 384.0f / 643 + 1.0f / 512);
    EXPECT_EQ(areas[2].height, 1.0f);

    // Nearer the larger power of two, and never wider than 2048.
    ImposterRenderTexture::LayOut({1, 1, 1}, width);
    // 3 * 257 = 771 is 253 below 1024 and 259 above 512, so it just rounds up.
    EXPECT_EQ(width, 1024);
    ImposterRenderTexture::LayOut(std::vector<float>(12, 1.0f), width);
    // 12 * 257 = 3084 is nearer to 4096 than to 2048, so here the limit decides and the slots are
    // squeezed.
    EXPECT_EQ(width, 2048);
    // A tree without height has an empty slot.
    const std::vector<Rectf> flat = ImposterRenderTexture::LayOut({0.0f, 1.0f}, width);
    // Aspect 0 gives a slot of width 0, and taking off the two margin texels makes it negative.
    // The slot still exists, so indices keep matching the prototypes.
    EXPECT_EQ(flat[0].width, -2.0f / width);
}

TEST(ImposterLayoutTest, AnglesDifferAcrossTheWrap)
{
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(ImposterRenderTexture::AngleDifference(0.1f, 0.3f), 0.2f, 1e-6f);
    EXPECT_NEAR(ImposterRenderTexture::AngleDifference(0.3f, 0.1f), -0.2f, 1e-6f);
    // Plain subtraction would give about -6.18. The result is the short way round with its sign,
    // so a viewer turning past zero does not look like a full turn.
    EXPECT_NEAR(ImposterRenderTexture::AngleDifference(2 * pi - 0.05f, 0.05f), 0.1f, 1e-5f);
    EXPECT_NEAR(ImposterRenderTexture::AngleDifference(0.05f, 2 * pi - 0.05f), -0.1f, 1e-5f);
}

TEST_F(ImposterTest, WithoutRenderTexturesOrVertexProgramsItIsUnsupported)
{
    for (int missing = 0; missing < 2; ++missing)
    {
        // Each pass switches off one capability and leaves the other on, which shows that both are
        // needed.
        GetGraphicsCaps().hasRenderToTexture = missing != 0;
        GetGraphicsCaps().hasVertexPrograms = missing == 0;
        ImposterRenderTexture imposters(&terrain->GetTreeDatabase());
        EXPECT_FALSE(imposters.IsSupported());
        EXPECT_EQ(imposters.GetTexture(), nullptr);
        EXPECT_EQ(imposters.GetCamera(), nullptr);
        imposters.UpdateImposters(MakeViewer(10, 0));
        // A non-finite angle means that no picture was made yet. The update must return without
        // touching the texture or camera, which are both null here.
        EXPECT_FALSE(std::isfinite(imposters.GetAngleX()));
    }
}

TEST_F(ImposterTest, ItOwnsAHiddenTextureAndCamera)
{
    // Ids are kept outside the block because both objects die with the imposters, and their
    // pointers must not be used for the lookup after it.
    int cameraObject = 0;
    int texture = 0;
    {
        ImposterRenderTexture imposters(&terrain->GetTreeDatabase());
        ASSERT_TRUE(imposters.IsSupported());
        RenderTexture& target = *imposters.GetTexture();
        EXPECT_EQ(std::string(target.GetName()), "Tree Imposter Texture");
        // Slots 256 and 128, sum 386: nearer 512 than 256.
        EXPECT_EQ(target.GetDataWidth(), 512);
        EXPECT_EQ(target.GetDataHeight(), 256);
        EXPECT_TRUE(target.HasMipMap());
        Camera& camera = *imposters.GetCamera();
        EXPECT_EQ(std::string(camera.GetGameObject()->GetName()), "Imposter Camera");
        EXPECT_EQ(camera.GetGameObject()->GetHideFlags(), 13);
        EXPECT_FALSE(camera.GetEnabled());
        EXPECT_TRUE(camera.GetOrthographic());
        EXPECT_EQ(camera.GetCullingMask(), 0u);
        EXPECT_EQ(imposters.GetAreas().size(), 2u);
        // Before the first update there is no view to face, so the matrix is still identity.
        EXPECT_TRUE(imposters.GetCameraMatrix().IsIdentity());
        cameraObject = camera.GetGameObject()->GetInstanceID();
        texture = target.GetInstanceID();
    }
    EXPECT_EQ(LookUpLoadedObject(cameraObject), nullptr);
    EXPECT_EQ(LookUpLoadedObject(texture), nullptr);
}

TEST_F(ImposterTest, PicturesAreMadeAgainOnlyWhenTheViewTurnsATenthOfADegree)
{
    ImposterRenderTexture imposters(&terrain->GetTreeDatabase());
    Camera& viewer = MakeViewer(20, 30);
    // Counts over the whole recording, so each check gives the total so far and not the clears
    // since the last one.
    const auto clears = [this] { return std::count(device.calls.begin(), device.calls.end(), "Clear"); };
    GetRenderManager().SetCurrentCamera(&viewer);
    imposters.UpdateImposters(viewer);
    EXPECT_EQ(clears(), 1) << "one clear for the whole texture, none per prototype";
    // Drawing the pictures makes another camera current for a while. It must be put back, or the
    // rest of the viewer's frame would use the wrong one.
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &viewer);
    EXPECT_NEAR(imposters.GetAngleX(), 20 * kRadiansPerDegree, 1e-5f);
    EXPECT_NEAR(imposters.GetAngleY(), 30 * kRadiansPerDegree, 1e-5f);
    EXPECT_TRUE(imposters.GetTexture()->IsCreated());
    // The billboards face the way the viewer looks.
    const Vector3f forward = imposters.GetCameraMatrix().GetAxisZ();
    const Vector3f viewerForward = viewer.GetCameraToWorldMatrix().GetAxisZ();
    // Compared without sign, since the two matrices may point their z axes in opposite directions
    // along the same line.
    EXPECT_NEAR(std::fabs(forward.x), std::fabs(viewerForward.x), 1e-4f);
    EXPECT_NEAR(std::fabs(forward.y), std::fabs(viewerForward.y), 1e-4f);

    // 0.05 degrees is below the limit of 0.1, so the old pictures stay. The stored angle must stay
    // too, or many small turns would never add up to a redraw.
    Turn(viewer, 20.05f, 30);
    imposters.UpdateImposters(viewer);
    EXPECT_NEAR(imposters.GetAngleX(), 20 * kRadiansPerDegree, 1e-6f) << "not made again";
    EXPECT_EQ(clears(), 1);
    // Yaw moves by 0.2 degrees, which alone is enough. Both angles are then stored, so the pitch
    // becomes 20.05 as well.
    Turn(viewer, 20.05f, 30.2f);
    imposters.UpdateImposters(viewer);
    EXPECT_NEAR(imposters.GetAngleY(), 30.2f * kRadiansPerDegree, 1e-5f) << "made again";
    EXPECT_EQ(clears(), 2);

    imposters.Invalidate();
    imposters.UpdateImposters(viewer);
    EXPECT_NEAR(imposters.GetAngleX(), 20.05f * kRadiansPerDegree, 1e-5f) << "made again after invalidation";
}

TEST_F(ImposterTest, TheBillboardTermsFollowThePitch)
{
    struct Case
    {
        float pitch;
        float posTerm;
        float upTerm;
    };
    // The first term is 1 - cos(pitch), and 350 degrees counts as -10, giving 0.0152. The second
    // never falls below 0.1 in these cases. Its values at 65 and 85 fit a smooth step of (pitch -
    // 40) / 50: 0.5 stays 0.5, and 0.9 gives 0.81 * 1.2 = 0.972.
    const Case cases[] = {{30, 1 - std::cos(30 * kRadiansPerDegree), 0.1f},
                          {65, 1 - std::cos(65 * kRadiansPerDegree), 0.5f},
                          {350, 0.0151922f, 0.1f},
                          // SmoothStep of 0.9.
                          {85, 1 - std::cos(85 * kRadiansPerDegree), 0.972f}};
    ImposterRenderTexture imposters(&terrain->GetTreeDatabase());
    for (const Case& c : cases)
    {
        // Each pitch is far more than a tenth of a degree from the one before, so every pass makes
        // new pictures and none is judged by the terms of an earlier view.
        imposters.UpdateImposters(MakeViewer(c.pitch, 0));
        const auto [posTerm, upTerm] = imposters.GetBillboardParams();
        EXPECT_NEAR(posTerm, c.posTerm, 1e-4f) << c.pitch;
        EXPECT_NEAR(upTerm, c.upTerm, 1e-4f) << c.pitch;
    }
}
