/*
 * Checks what a camera hands to shaders: the built-in constants, the depth and depth-normals
 * textures, and renders into cube maps. The fixture installs a recording device, a fresh script
 * mapper and a recorder of render-loop hooks, so a call on the camera ends in lists and flags that
 * a test reads back. The device's flip flag reaches the hook recorder through a pointer and is
 * sampled at each scene draw. Tests that need the depth shaders add them before rendering, since
 * their absence is a case of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ImageFilterSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Notes each replacement-shader draw, and the view and front-face flip of each scene draw.
class ReplacementRecorder final : public CameraRenderLoopHooks
{
public:
    void RenderSceneShaderReplacement(VisibleNodes&, Shader* shader, const std::string& tag) override
    {
        drawn.push_back({shader, tag});
    }
    void DoRenderLoop(RenderLoop*, int, VisibleNodes&) override
    {
        // The matrix is column-major, so elements 2, 6 and 10 form its third row. View space looks
        // down negative z, so the negated row is the world direction faced: (0, 0, -1) gives (0,
        // 0, 1).
        const float* view = GetGfxDevice().GetViewMatrix();
        views.push_back(Vector3f(-view[2], -view[6], -view[10]));
        // Sampled during the draw, because the flip is off again once the camera call has
        // returned.
        flippedWhileDrawing.push_back(frontFaceFlip != nullptr && *frontFaceFlip);
    }
    struct Draw
    {
        Shader* shader;
        std::string tag;
    };
    std::vector<Draw> drawn;
    // The view direction of each scene draw.
    std::vector<Vector3f> views;
    std::vector<bool> flippedWhileDrawing;
    // Not owned. It points into the fixture's device, which is declared before the recorder and so
    // outlives it.
    const bool* frontFaceFlip = nullptr;
};

class FlipDevice final : public RecordingGfxDevice
{
public:
    void SetGlobalFrontFaceFlip(bool flip) override
    {
        RecordingGfxDevice::SetGlobalFrontFaceFlip(flip);
        flipped = flip;
    }
    bool flipped = false;
};

// Makes a device current for one scope, then puts back the one before it. It owns neither, and a
// copy would swap devices a second time.
class ScopedDevice
{
public:
    explicit ScopedDevice(GfxDevice& device) : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(&device); }
    ~ScopedDevice() { SetGfxDevice(m_Previous); }
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    GfxDevice* m_Previous;
};

// One camera on a device that can render depth textures and cube maps, with
// the script mapper's depth shaders when a test adds them.
class CameraEffectsTest : public CameraTest
{
protected:
    CameraEffectsTest() : m_PreviousMapper(GetGlobalManagerTable().managers[kScriptMapperSlot])
    {
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
        DeviceCaps& caps = GetGraphicsCaps();
        caps.shaderCaps = 30;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.hasRenderToCubemap = true;
        caps.hasCubeMaps = true;
        camera = &MakeCamera();
        manager->SetCurrentCamera(camera);
        loops.frontFaceFlip = &device.flipped;
    }
    // The old mapper returns to its slot before the test's mapper is destroyed, so the slot never
    // points at a dead object. The recording device is still current here; the base class destroys
    // the cameras after it has been swapped out.
    ~CameraEffectsTest() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        SetGlobalManager(kScriptMapperSlot, m_PreviousMapper);
        DestroySingleObject(m_Mapper);
    }
    Shader* AddShader(const std::string& name)
    {
        auto* shader = Make<Shader>();
        shader->SetScript("Shader \"" + name + "\" { SubShader { Pass { } } }");
        m_Mapper->AddShader(shader);
        return shader;
    }
    template <class T> T* Make()
    {
        T* object = NewTestObject<T>();
        m_Objects.push_back(object);
        return object;
    }
    static Vector4f Builtin(const char* name)
    {
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam(name));
    }
    // Gives -1 when the property has no texture entry or the entry has no texture environment.
    static int GlobalTextureID(const char* name)
    {
        const auto* entry = Glazier::GetGlobalProperties()->GetTextureEntry(FastPropertyName(name).index);
        return entry != nullptr && entry->texEnv != nullptr ? entry->texEnv->GetTextureID() : -1;
    }

    // Declaration order matters: members are destroyed in reverse, so the hooks and the device are
    // uninstalled before the objects they refer to are gone.
    FlipDevice device;
    ScopedDevice installedDevice{device};
    ImageFilterSupport support;
    ReplacementRecorder loops;
    ScopedHooks<CameraRenderLoopHooks> installedLoops{&loops};
    Camera* camera = nullptr;

private:
    Object* m_PreviousMapper;
    ScriptMapper* m_Mapper;
    std::vector<Object*> m_Objects;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* name)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << name;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << name;
}
} // namespace

TEST_F(CameraEffectsTest, ConstantsFollowTheCameraItsPlanesAndTheTime)
{
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    TransformOf(*camera).SetPosition(Vector3f(1, 2, 3));
    camera->LoadShaderConstants();

    // The ratio is 400, so _ZBufferParams should be (-399, 400, -1.995, 2) and the last part of
    // _ProjectionParams 0.005.
    const float r = 200.0f / 0.5f;
    ExpectVector(Builtin("_ProjectionParams"), Vector4f(1.0f, 0.5f, 200.0f, 1.0f / 200.0f), "_ProjectionParams");
    ExpectVector(Builtin("_ZBufferParams"), Vector4f(1 - r, r, (1 - r) / 200.0f, r / 200.0f), "_ZBufferParams");
    ExpectVector(Builtin("_ScreenParams"), Vector4f(320, 480, 1 + 1 / 320.0f, 1 + 1 / 480.0f), "_ScreenParams");
    ExpectVector(Builtin("mirun_ColorSpaceGrey"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), "mirun_ColorSpaceGrey");
    ExpectVector(Builtin("_WorldSpaceCameraPos"), Vector4f(1, 2, 3, 0), "_WorldSpaceCameraPos");
    const TimeManager* time = GetTimeManager();
    // Time counts as zero without a time manager. At t = 20 the expected vector would be (1, 20,
    // 40, 60).
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    ExpectVector(Builtin("_Time"), Vector4f(t / 20, t, 2 * t, 3 * t), "_Time");

    const Matrix4x4f& worldToCamera =
        device.GetBuiltinParamValues().GetMatrixParam(FindBuiltinMatrixParam("_WorldToCamera"));
    // This constant leaves z unflipped, so a camera at z 3 gives -3. GetWorldToCameraMatrix turns
    // z round and would hold +3 in the same cell.
    EXPECT_FLOAT_EQ(worldToCamera.Get(0, 3), -1.0f);
    EXPECT_FLOAT_EQ(worldToCamera.Get(2, 3), -3.0f);
    const Matrix4x4f* reflection = Glazier::GetGlobalProperties()->FindMatrix(FastPropertyName("_Reflection").index);
    ASSERT_NE(reflection, nullptr);
    EXPECT_FLOAT_EQ(reflection->Get(2, 2), -1.0f) << "camera-to-world with z mirrored";
    EXPECT_FLOAT_EQ(reflection->Get(1, 3), 2.0f);
}

TEST_F(CameraEffectsTest, DepthModeThreeRendersDepthThenDepthNormalsAndBindsBoth)
{
    Shader* depth = AddShader("Hidden/Camera-DepthTexture");
    Shader* depthNormals = AddShader("Hidden/Camera-DepthNormalTexture");
    // Mode 3 asks for both textures at once, so two replacement draws are due, in a fixed order.
    camera->SetDepthTextureMode(3);
    camera->RenderDepthTextures();

    ASSERT_EQ(loops.drawn.size(), 2u);
    EXPECT_EQ(loops.drawn[0].shader, depth);
    EXPECT_EQ(loops.drawn[1].shader, depthNormals);
    EXPECT_EQ(loops.drawn[0].tag, "RenderType");
    ASSERT_NE(camera->GetDepthTexture(), nullptr);
    ASSERT_NE(camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(camera->GetDepthTexture()->GetColorFormat(), kRTFormatDepth);
    EXPECT_EQ(camera->GetDepthNormalsTexture()->GetColorFormat(), kRTFormatARGB32);
    EXPECT_EQ(GlobalTextureID("_CameraDepthTexture"), camera->GetDepthTexture()->GetTextureID());
    EXPECT_EQ(GlobalTextureID("_CameraDepthNormalsTexture"), camera->GetDepthNormalsTexture()->GetTextureID());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "the back buffer is the target again";

    camera->ReleaseDepthTargets();
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
}

TEST_F(CameraEffectsTest, ModeZeroRendersNothingAndTurnsSoftParticlesOff)
{
    // Registered so that an empty draw list can be put down to the mode and not to a missing
    // shader.
    AddShader("Hidden/Camera-DepthTexture");
    const int softParticles = GetOrCreateShaderKeyword("SOFTPARTICLES_ON");
    // Turned on first, or the last check would hold even if the call left the keyword alone.
    GetGlobalShaderKeywords().Enable(softParticles);
    camera->SetDepthTextureMode(0);
    camera->RenderDepthTextures();
    EXPECT_TRUE(loops.drawn.empty());
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_FALSE(GetGlobalShaderKeywords().IsEnabled(softParticles));
}

TEST_F(CameraEffectsTest, WithoutTheDepthShaderTheGlobalTextureKeepsWhatItHad)
{
    // Something must be bound beforehand, so that a property the call overwrote or cleared would
    // show as a changed id.
    auto* before = Make<RenderTexture>();
    before->SetGlobalShaderProperty(FastPropertyName("_CameraDepthTexture").index);
    const int boundBefore = GlobalTextureID("_CameraDepthTexture");
    // Depth is asked for, but this test adds no depth shader, so the call has to end without a
    // draw and without a depth texture.
    camera->SetDepthTextureMode(1);
    camera->RenderDepthTextures();
    EXPECT_TRUE(loops.drawn.empty());
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(GlobalTextureID("_CameraDepthTexture"), boundBefore);
}

TEST_F(CameraEffectsTest, CubemapCallsRefuseWhatTheyCannotRenderInto)
{
    auto* flat = Make<RenderTexture>();
    auto* cubeRGBA = Make<Cubemap>();
    ASSERT_TRUE(cubeRGBA->InitTexture(16, 16, 4, 0));
    // Captureless lambdas convert to function pointers, so the camera and textures come in as
    // arguments. The mask 63 is 1 + 2 + 4 + 8 + 16 + 32, one bit for each of the six faces.
    const struct
    {
        const char* name;
        bool (*call)(Camera&, RenderTexture*, Cubemap*);
        const char* error;
    } cases[] = {
        {"flat render texture", [](Camera& c, RenderTexture* rt, Cubemap*) { return c.RenderToCubemapRT(rt, 63); },
         "Render texture must be a cubemap"},
        {"no cube map", [](Camera& c, RenderTexture*, Cubemap*) { return c.RenderToCubemapTexture(nullptr, 63); },
         "Cubemap is null"},
        {"RGBA32 cube map", [](Camera& c, RenderTexture*, Cubemap* cube) { return c.RenderToCubemapTexture(cube, 63); },
         "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
    };
    for (const auto& test : cases)
    {
        LogCapture log;
        EXPECT_FALSE(test.call(*camera, flat, cubeRGBA)) << test.name;
        EXPECT_TRUE(log.Contains(test.error)) << test.name;
    }

    // These two targets pass the checks above, so what refuses now is first the device's
    // capability and then the lack of a temporary texture.
    auto* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, 5, 0));
    auto* cubeTarget = Make<RenderTexture>();
    cubeTarget->SetCubemap(true);
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_FALSE(camera->RenderToCubemapTexture(cube, 63)) << "a device without cube-map render textures";
    EXPECT_FALSE(camera->RenderToCubemapRT(cubeTarget, 63));
    EXPECT_TRUE(loops.views.empty());
    GetGraphicsCaps().hasRenderToCubemap = true;

    // Without the manager no temporary render texture can be had. It is set up again below for
    // whatever runs afterwards.
    CleanupRenderBufferManager();
    LogCapture log;
    EXPECT_FALSE(camera->RenderToCubemapTexture(cube, 63));
    EXPECT_TRUE(log.Contains("Error while rendering to cubemap - failed to get temporary render texture"));
    InitRenderBufferManager();
}

TEST_F(CameraEffectsTest, ACubemapRenderRestoresTheProjectionButNotACustomView)
{
    auto* cube = Make<RenderTexture>();
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetCubemap(true);
    camera->SetFieldOfView(45.0f);
    camera->SetAspect(2.0f);
    camera->SetRenderingPath(2);
    Matrix4x4f custom;
    // The camera's transform stays at the origin, so a -5 in the view can only come from this
    // matrix.
    custom.SetTranslate(Vector3f(0, 0, -5));
    camera->SetWorldToCameraMatrix(custom);

    // Mask 0 draws no face, yet it succeeds and still drops the custom view. The other mask is 1 +
    // 8 + 16 = 25.
    for (const int mask : {0, 1 << 0 | 1 << 3 | 1 << 4})
    {
        // The flip list is not cleared and grows over both passes, so its three entries at the end
        // also show that mask 0 drew nothing.
        loops.views.clear();
        EXPECT_TRUE(camera->RenderToCubemapRT(cube, mask));
        EXPECT_EQ(camera->GetFieldOfView(), 45.0f);
        EXPECT_EQ(camera->GetAspect(), 2.0f);
        EXPECT_EQ(camera->GetRenderingPath(), 2);
        EXPECT_EQ(camera->GetCubeFace(), -1);
        EXPECT_FLOAT_EQ(camera->GetWorldToCameraMatrix().Get(2, 3), 0.0f) << "the camera follows its transform";
        EXPECT_FALSE(device.flipped);
    }
    ASSERT_EQ(loops.views.size(), 3u) << "faces 0, 3 and 4";
    EXPECT_EQ(loops.flippedWhileDrawing, std::vector<bool>(3, true));
    // Faces are drawn in rising bit order: face 0 looks along +x, face 3 along -y and face 4 along
    // +z.
    EXPECT_FLOAT_EQ(loops.views[0].x, 1.0f);
    EXPECT_FLOAT_EQ(loops.views[1].y, -1.0f);
    EXPECT_FLOAT_EQ(loops.views[2].z, 1.0f);
}
