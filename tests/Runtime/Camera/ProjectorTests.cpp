/*
 * Tests the Projector component against a recording graphics device: the queue it joins the
 * renderables at, its clip planes and projection matrix, the receivers it draws with the matrices
 * they see, and its serialized fields. The fixture makes the projector, installs the device and
 * sets the current camera, whose culling mask decides whether the projector draws. Tests place
 * receivers with MakeReceiver, call RenderRenderable directly, then compare the subsets the
 * receivers drew and the matrices ProjectorDevice copied when a world matrix was loaded.
 */
#include "Runtime/Camera/Projector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// The projector matrices the device held at each world matrix load.
class ProjectorDevice final : public RecordingGfxDevice
{
public:
    // Holds copies, not references, so that parameter changes after the load don't alter what a
    // test compares.
    struct Load
    {
        Matrix4x4f world;
        Matrix4x4f projector;
        Matrix4x4f distance;
        Matrix4x4f clip;
    };
    void SetWorldMatrixAndType(const float matrix[16], std::uint32_t type) override
    {
        // The base call keeps the recording device's own state up to date; the projector
        // parameters are then read as they stand at this load, which is what the following draws
        // would use.
        RecordingGfxDevice::SetWorldMatrixAndType(matrix, type);
        Load load;
        std::memcpy(load.world.m_Data, matrix, sizeof(load.world.m_Data));
        const BuiltinShaderParamValues& values = GetBuiltinParamValues();
        load.projector = values.GetMatrixParam(FindBuiltinMatrixParam("_Projector"));
        load.distance = values.GetMatrixParam(FindBuiltinMatrixParam("_ProjectorDistance"));
        load.clip = values.GetMatrixParam(FindBuiltinMatrixParam("_ProjectorClip"));
        loads.push_back(load);
    }
    std::vector<Load> loads;
};

// Transforms a point without dividing by w: x, y and z come from MultiplyPoint3, and w is worked
// out here from the fourth row. Callers divide by w for the projector matrix and read x as it is
// for the distance and clip matrices.
Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector3f xyz = m.MultiplyPoint3(p);
    return Vector4f(xyz.x, xyz.y, xyz.z, m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3));
}

// A projector at the origin facing +z (90°, aspect 1, near 0.1, far 100), a
// camera that renders every layer as the current camera, and a scene.
class ProjectorTest : public CameraTest
{
protected:
    ProjectorTest() : camera(MakeCamera())
    {
        SetGfxDevice(&device);
        projectorObject = &CreateGameObject("Projector", {"Transform", "Projector"});
        projector = projectorObject->QueryComponent<Projector>();
        // With 90 degrees and aspect 1 the frustum's half width equals the depth, as tan 45° is 1.
        // At z = 5 it spans -5 to 5, which the receiver positions below count on.
        projector->SetFieldOfView(90.0f);
        manager->SetCurrentCamera(&camera);
    }
    ~ProjectorTest() override
    {
        // Undone first, so that the manager doesn't keep pointing at the camera while the scene is
        // taken apart.
        manager->SetCurrentCamera(nullptr);
        DestroyObjectImmediately(projectorObject);
        for (Material* material : m_Materials)
        {
            // The shader can only be reached through its material, so it is fetched before the
            // material is destroyed.
            Shader* shader = material->GetShader();
            DestroySingleObject(material);
            DestroySingleObject(shader);
        }
        // The device is a member of this fixture, so it has to be uninstalled before it is
        // destroyed with the other members.
        SetGfxDevice(nullptr);
    }
    Material* MakeMaterial(const std::string& body)
    {
        // The number of materials made so far goes into the shader name, giving P0, P1 and so on,
        // so shaders within a test don't share a name.
        m_Materials.push_back(Material::CreateWithShaderText(
            "Shader \"P" + std::to_string(m_Materials.size()) + "\" { " + body + " }", 0));
        return m_Materials.back();
    }
    // Registered with the scene at position, on that layer, with the materials.
    TestRenderer& MakeReceiver(const Vector3f& position, int layer, std::vector<Material*> materials)
    {
        TestRenderer& renderer = scene.MakeRenderer();
        renderer.GetGameObject()->SetLayer(layer);
        renderer.GetGameObject()->QueryComponent<Transform>()->SetPosition(position);
        renderer.SetMaterialCount(static_cast<int>(materials.size()));
        // One material for each slot, so the slot numbers are the subset numbers expected in
        // drawnSubsets.
        for (std::size_t slot = 0; slot < materials.size(); ++slot)
            renderer.SetMaterial(materials[slot], static_cast<int>(slot));
        // Comes last, so that the update sees the layer, position and materials set above.
        UpdateAllRenderers();
        return renderer;
    }
    // Finds the queue by searching the manager's renderables for this projector. The result is -1
    // when it isn't listed, a value none of the expected queues has.
    int QueueOfProjector() const
    {
        for (const auto& [queue, renderable] : manager->GetRenderables())
            if (renderable == projector)
                return queue;
        return -1;
    }

    ProjectorDevice device;
    SceneFixture scene;
    Camera& camera;
    GameObject* projectorObject;
    Projector* projector;

private:
    std::vector<Material*> m_Materials;
};

TEST_F(ProjectorTest, JoinsTheRenderablesAtItsMaterialsQueueWhenEnabled)
{
    EXPECT_EQ(QueueOfProjector(), Projector::kDefaultQueue);
    Material* geometry = MakeMaterial("SubShader { Pass { } }");
    Material* custom = MakeMaterial("SubShader { Pass { } }");
    custom->SetRenderQueue(2450);
    Material* transparent = MakeMaterial("SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { } }");
    // No material and a shader without a Queue tag both give 2501. A queue set on the material is
    // taken even when it is lower, here 2450, and the Transparent tag gives 3000.
    const std::tuple<Material*, int> cases[] = {
        {nullptr, 2501}, {geometry, 2501}, {custom, 2450}, {transparent, 3000}};
    for (const auto& [material, queue] : cases)
    {
        SCOPED_TRACE(queue);
        projector->SetMaterial(material);
        // Switching off and on makes the projector leave and join again with the new material. The
        // -1 proves that it left, and the size of 1 that it wasn't listed twice.
        projector->SetEnabled(false);
        EXPECT_EQ(QueueOfProjector(), -1);
        projector->SetEnabled(true);
        EXPECT_EQ(QueueOfProjector(), queue);
        EXPECT_EQ(manager->GetRenderables().size(), 1u);
    }
}

TEST_F(ProjectorTest, ClipPlanesAndProjection)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float expectedNear, expectedFar;
    };
    // A perspective near plane is raised to at least 0.01, and the far plane to at least 0.01
    // beyond it: 0.5 and 0.2 become 0.5 and 0.51, 0.001 and 0.005 become 0.01 and 0.02.
    // Orthographic planes pass unchanged, even negative ones.
    const Case cases[] = {
        {false, 0.1f, 100.0f, 0.1f, 100.0f},
        {false, 0.5f, 0.2f, 0.5f, 0.51f},
        {false, 0.001f, 0.005f, 0.01f, 0.02f},
        {true, -1.0f, -0.5f, -1.0f, -0.5f},
    };
    // The orthographic size is half the height: size 3 at aspect 2 gives -3 to 3 upwards and -6 to
    // 6 across, the borders passed to SetOrtho below.
    projector->SetAspectRatio(2.0f);
    projector->SetOrthographicSize(3.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nearPlane);
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        projector->GetClipPlanes(nearPlane, farPlane);
        EXPECT_FLOAT_EQ(nearPlane, c.expectedNear);
        EXPECT_FLOAT_EQ(farPlane, c.expectedFar);
        Matrix4x4f expected;
        if (c.orthographic)
            expected.SetOrtho(-6.0f, 6.0f, -3.0f, 3.0f, c.expectedNear, c.expectedFar);
        else
            expected.SetPerspective(90.0f, 2.0f, c.expectedNear, c.expectedFar);
        const Matrix4x4f projection = projector->GetProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(projection[i], expected[i]) << i;
    }
}

TEST_F(ProjectorTest, DrawsEachReceiverInsideItsFrustumWithItsMatrices)
{
    projector->SetMaterial(MakeMaterial("SubShader { Pass { } Pass { } }"));
    Material* plain = MakeMaterial("SubShader { Pass { } }");
    Material* ignoring = MakeMaterial("SubShader { Tags { \"IgnoreProjector\"=\"True\" } Pass { } }");
    // Slots 0 and 2 can be projected on and slot 1 can't, so a skipped slot in the middle must not
    // shift the numbers of those after it.
    TestRenderer& receiver = MakeReceiver(Vector3f(0, 0, 5), 0, {plain, ignoring, plain});
    // Stands exactly where the first receiver does, so only its layer can keep it from being
    // drawn.
    TestRenderer& ignoredLayer = MakeReceiver(Vector3f(0, 0, 5), 4, {plain});
    // At depth 5 the frustum reaches x = 5, so x = 50 is well outside it, while the layer and
    // material match those of the drawn receiver.
    TestRenderer& outside = MakeReceiver(Vector3f(50, 0, 5), 0, {plain});
    TestRenderer& behind = MakeReceiver(Vector3f(0, 0, -5), 0, {plain});
    projector->SetIgnoreLayers(1u << 4);
    // A view with a distinct translation, so that a view left changed by the projector would show
    // in the byte comparison at the end.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(7, 8, 9));
    device.SetViewMatrix(view.GetPtr());

    projector->RenderRenderable();

    // Two passes, the slot whose shader ignores projectors left out.
    EXPECT_EQ(receiver.drawnSubsets, (std::vector<int> {0, 2, 0, 2}));
    EXPECT_TRUE(ignoredLayer.drawnSubsets.empty());
    EXPECT_TRUE(outside.drawnSubsets.empty());
    EXPECT_TRUE(behind.drawnSubsets.empty());
    // Four subsets are drawn but the world matrix is loaded once, so the passes and slots of one
    // receiver share a load, and the receivers left out cause none.
    ASSERT_EQ(device.loads.size(), 1u);
    const ProjectorDevice::Load& load = device.loads[0];
    EXPECT_EQ(load.world.GetPosition(), Vector3f(0, 0, 5));
    // In the receiver's own space: its origin is the centre of the
    // projection, a point at the frustum's right edge its right border.
    const Vector4f centre = Apply(load.projector, Vector3f(0, 0, 0));
    // Projector coordinates run from 0 to 1 across the frustum rather than from -1 to 1, which
    // puts the axis at 0.5 after the division by w.
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-5f);
    // This is world point (5, 5, 5). The half width at depth 5 is 5, so it lies on the right and
    // the top border at once.
    const Vector4f edge = Apply(load.projector, Vector3f(5, 5, 0));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
    EXPECT_NEAR(edge.y / edge.w, 1.0f, 1e-5f);
    // The distance matrix gives depth over the far plane, 5 / 100 = 0.05. The clip matrix below
    // starts at the near plane instead: 4.9 / 99.9, about 0.049.
    EXPECT_NEAR(Apply(load.distance, Vector3f(0, 0, 0)).x, 5.0f / 100.0f, 1e-6f);
    EXPECT_NEAR(Apply(load.clip, Vector3f(0, 0, 0)).x, (5.0f - 0.1f) / (100.0f - 0.1f), 1e-6f);
    // The view is as before.
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.GetPtr(), sizeof(view.m_Data)), 0);
}

TEST_F(ProjectorTest, DrawsNothingWithoutAMaterialOrOnALayerTheCameraSkips)
{
    TestRenderer& receiver = MakeReceiver(Vector3f(0, 0, 5), 0, {MakeMaterial("SubShader { Pass { } }")});
    // The receiver is in the frustum and on a visible layer, so the missing projector material is
    // the only reason for drawing nothing.
    projector->RenderRenderable();
    EXPECT_TRUE(receiver.drawnSubsets.empty());

    projector->SetMaterial(MakeMaterial("SubShader { Pass { } }"));
    // The projector's own layer is what the camera mask is tested against here: the receiver stays
    // on layer 0, which the mask still includes.
    projectorObject->SetLayer(3);
    camera.SetCullingMask(~(1u << 3));
    projector->RenderRenderable();
    EXPECT_TRUE(receiver.drawnSubsets.empty());

    // The same scene with a full mask does draw, which shows that the empty results above came
    // from the conditions under test.
    camera.SetCullingMask(~0u);
    projector->RenderRenderable();
    EXPECT_EQ(receiver.drawnSubsets, (std::vector<int> {0}));
}

TEST_F(ProjectorTest, SerializedFormAndOldFieldNames)
{
    TypeTree tree;
    BuildTypeTree(*projector, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::tuple<std::string, std::string, bool>> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_Type, (field.m_MetaFlag & 0x800) != 0);
    const std::vector<std::tuple<std::string, std::string, bool>> expected {
        {"m_Enabled", "UInt8", false},
        {"m_NearClipPlane", "float", true},
        {"m_FarClipPlane", "float", true},
        {"m_FieldOfView", "float", true},
        {"m_AspectRatio", "float", false},
        {"m_Orthographic", "bool", false},
        {"m_OrthographicSize", "float", false},
        {"m_Material", "PPtr<Material>", true},
        {"m_IgnoreLayers", "BitField", false}};
    // Only the end of the field list is compared, since inherited fields come before it. The size
    // check stops the test before the iterator arithmetic below could step in front of the first
    // field.
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector(fields.end() - static_cast<std::ptrdiff_t>(expected.size()), fields.end()), expected);

    for (const auto& [current, old] : {std::pair {"m_Orthographic", "m_IsOrthoGraphic"},
                                       std::pair {"m_OrthographicSize", "m_OrthoGraphicSize"}})
    {
        // Data stored under the older spellings has to find its way to the current fields. A null
        // result means no renames are known for the field, so the test stops before using it.
        const auto* renames = FindFieldRenames("Projector", current);
        ASSERT_NE(renames, nullptr);
        EXPECT_EQ(renames->count(old), 1u);
    }
}
} // namespace
