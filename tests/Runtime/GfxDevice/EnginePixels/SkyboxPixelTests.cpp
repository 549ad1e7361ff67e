// A camera's skybox drawn on each device: a six-pass sky of flat colours
// shows the face the camera looks at, wherever the camera stands; the
// built-in default texture stands in for a texture property left empty; and
// the built-in six-sided sky shader shows each face's texture untinted.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/BuiltinTexturesFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/DefaultShaders.h"

// Each test makes a sky material, lets SkyAt draw it through a short-lived camera, and checks the
// one pixel in the middle of the view.
class SkyboxPixelTest : public EnginePixelTest
{
protected:
    // Sky drawn by a camera at position turned by yawDegrees about y; the
    // centre pixel.
    PixelRGBA SkyAt(Material* sky, const Vector3f& position, float yawDegrees)
    {
        // A new camera is made for each call and destroyed before returning, so no position or
        // angle carries over from one look to the next.
        GameObject& object = CreateGameObject("Camera", {"Transform", "Camera"});
        Camera& camera = *object.QueryComponent<Camera>();
        camera.SetClearFlags(Camera::kClearSkybox);
        camera.SetAspect(1.0f);
        Transform& transform = *object.QueryComponent<Transform>();
        transform.SetLocalPosition(position);
        transform.SetLocalEulerAngles(Vector3f(0, yawDegrees, 0));
        // Clearing to black makes a sky that was not drawn fail, since none of the expected
        // colours is black.
        ClearTarget(0, 0, 0, 1);
        // RenderSkybox is called directly instead of through a camera's full rendering, so the
        // view matrix has to be put on the device first.
        Device().SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
        Skybox::RenderSkybox(sky, camera);
        const PixelRGBA pixel = ReadCenterPixel();
        DestroyObjectImmediately(&object);
        return pixel;
    }
};
INSTANTIATE_ON_BOTH_GL_DEVICES(SkyboxPixelTest);

TEST_P(SkyboxPixelTest, TheCameraSeesTheFaceItLooksAtWhereverItStands)
{
    // Faces in order +z, -z, +x, -x, +y, -y.
    const char* const colors[6] = {"1,0,0", "0,1,0", "0,0,1", "1,1,0", "0,1,1", "1,0,1"};
    // One pass is added per colour, so the pass number is also the face number in the order above.
    std::string passes;
    for (const char* color : colors)
        passes += std::string("Pass { Cull Off Color (") + color + ",1) } ";
    Material* sky = MakeMaterial("Shader \"Six Colours\" { SubShader { " + passes + "} }");

    // The second position is far from the origin: if the camera's translation moved the sky, the
    // face would no longer fill the centre.
    for (const Vector3f& position : {Vector3f(0, 0, 0), Vector3f(500, -40, 2000)})
    {
        EXPECT_TRUE(IsNearPixel(SkyAt(sky, position, 0), {255, 0, 0, 255})) << "looking along +z";
        // A yaw of 90° turns +z to +x, the third face, hence blue. At 180° it is -z, the second
        // face, hence green.
        EXPECT_TRUE(IsNearPixel(SkyAt(sky, position, 90), {0, 0, 255, 255})) << "looking along +x";
        EXPECT_TRUE(IsNearPixel(SkyAt(sky, position, 180), {0, 255, 0, 255})) << "looking along -z";
    }
}

TEST_P(SkyboxPixelTest, ACubeMapSkyIsDrawnWholeAroundTheCamera)
{
    Material* sky = MakeMaterial("Shader \"One Colour\" { SubShader { Pass { Cull Off Color (0,1,0,1) } } }");
    EXPECT_TRUE(IsNearPixel(SkyAt(sky, Vector3f(3, 4, 5), 0), {0, 255, 0, 255}));
    // At 135° the camera looks along (0.71, 0, -0.71), right at the upright edge where the +x and
    // -z faces meet, so a gap there would show the black clear colour.
    EXPECT_TRUE(IsNearPixel(SkyAt(sky, Vector3f(3, 4, 5), 135), {0, 255, 0, 255}));
}

TEST_P(SkyboxPixelTest, AnEmptyTexturePropertyDrawsTheDefaultTexture)
{
    // Declared first so that the built-in textures exist before the material is made and last
    // until the pixel has been read.
    ScopedBuiltinTextures builtins;
    Material* material = MakeMaterial("Shader \"Bare\" { Properties { _MainTex (\"\", 2D) = \"\" {} } "
                                      "SubShader { Pass { Cull Off SetTexture [_MainTex] { combine texture } } } }");
    ClearTarget(0, 0, 0, 1);
    ASSERT_NE(material->SetPass(0), nullptr);
    DrawFullScreenQuad();
    // The combiner copies the texture's alpha too, so 128 is expected there as well, in place of
    // the 255 left by the clear.
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {128, 128, 128, 128}));
}


TEST_P(SkyboxPixelTest, TheBuiltinSixSidedSkyShowsEachFaceTextureUnchanged)
{
    Material* sky = Keep(Material::CreateMaterial(*Keep(MakeDefaultShader("skybox.shader")), 0));
    // The names follow the same face order, +z, -z, +x, -x, +y, -y, so "_LeftTex" is what the
    // camera sees when it looks along +x.
    const char* const faces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    const ColorRGBA32 colours[6] = {{200, 100, 50, 255}, {50, 200, 100, 255}, {100, 50, 200, 255},
                                    {200, 200, 50, 255}, {50, 200, 200, 255}, {200, 50, 200, 255}};
    for (int face = 0; face < 6; ++face)
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        // All four texels are equal, so filtering returns the same colour wherever the centre
        // pixel samples the face.
        const ColorRGBA32 texels[4] = {colours[face], colours[face], colours[face], colours[face]};
        texture->SetPixels32(0, texels);
        texture->Apply(false, false);
        sky->SetTexture(FastPropertyName(faces[face]).index, texture);
    }
    EXPECT_TRUE(IsNearPixel(SkyAt(sky, Vector3f(0, 0, 0), 0), {200, 100, 50, 255})) << "looking along +z";
    EXPECT_TRUE(IsNearPixel(SkyAt(sky, Vector3f(0, 0, 0), 90), {100, 50, 200, 255})) << "looking along +x";
    EXPECT_TRUE(IsNearPixel(SkyAt(sky, Vector3f(0, 0, 0), 180), {50, 200, 100, 255})) << "looking along -z";
}
