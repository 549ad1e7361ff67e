// A cylinder bent by two bones, skinned by the skinned mesh renderer's pass
// and drawn from its buffer, looks like the same cylinder bent on the
// processor (root⁻¹ × bone world × bind pose, blended) and drawn plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The target is square, so LookAlongZ can use an aspect of 1, and the pixel limits at the end of
// the comparison scale with this size.
constexpr int kSize = 100;
// Eleven rings by 25 columns make 275 vertices, which 16-bit indices reach easily.
constexpr int kRings = 11;
// The last column lies on the first one again, so 25 columns give 24 facets of 15° each and the
// uvs can run to a full 1 at the seam.
constexpr int kColumns = 25;
constexpr float kRadius = 0.4f;
constexpr float kPi = 3.14159265f;

// One variant of the same bend: the name goes into the saved pictures' file names, and the flag
// picks both the vertex layout and the shader.
struct CylinderCase
{
    const char* name;
    // Colours go through the scalar skinning, two texture sets through a kernel.
    bool colours;
};

// The test parameter is the device number: 2 is reported as ES20 and 1 as ES11.
class SkinnedMeshPixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
    }
    void TearDown() override
    {
        // The game objects go first, so their components are torn down while the device is still
        // running.
        DestroyMade();
        StopWithDevice();
    }
    // Children before their parents.
    void DestroyMade()
    {
        // Objects are recorded in the order they are made, and Bone0 is made before its child
        // Bone1, so walking backwards reaches the child first.
        for (auto gameObject = m_Made.rbegin(); gameObject != m_Made.rend(); ++gameObject)
            DestroyObjectImmediately(*gameObject);
        m_Made.clear();
    }

    // The component list must include "Transform", because the result of the query is dereferenced
    // without a check.
    Transform& MakeTransform(const char* name, std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObject(name, components);
        m_Made.push_back(&gameObject);
        return *gameObject.QueryComponent<Transform>();
    }

    // Rings from y 0 to 2; weights move from bone 0 to bone 1 between y 0.6 and 1.4.
    static void FillCylinder(Mesh& mesh, bool colours, std::vector<Vector3f>& positions,
                             std::vector<float>& boneOneWeights)
    {
        std::vector<Vector3f> normals;
        std::vector<ColorRGBA32> colors;
        std::vector<Vector2f> uvs;
        for (int ring = 0; ring < kRings; ++ring)
            for (int column = 0; column < kColumns; ++column)
            {
                // The float factor comes first, so nothing is divided as integers: rings 0, 1 and
                // 10 give y 0, 0.2 and 2.
                const float y = 2.0f * ring / (kRings - 1);
                const float angle = 2.0f * kPi * column / (kColumns - 1);
                positions.push_back(Vector3f(kRadius * std::cos(angle), y, kRadius * std::sin(angle)));
                normals.push_back(Vector3f(std::cos(angle), 0, std::sin(angle)));
                // Both factors keep the colours within a byte: ring 10 gives 250 and column 24
                // gives 240.
                const auto red = static_cast<std::uint8_t>(ring * 25);
                const auto green = static_cast<std::uint8_t>(column * 10);
                colors.push_back(ColorRGBA32(red, green, column % 2 == 0 ? 200 : 60, 255));
                uvs.push_back(Vector2f(float(column) / (kColumns - 1), y / 2));
                // Clamping holds the ends to a single bone. For example y 0.4 gives 0, y 0.8 gives
                // 0.25, y 1 gives 0.5 and y 1.6 gives 1.
                boneOneWeights.push_back(std::clamp((y - 0.6f) / 0.8f, 0.0f, 1.0f));
            }
        // The count comes from the caller's vector while normals, colours and uvs start empty
        // here, so positions and boneOneWeights must be passed in empty for the arrays to have
        // equal lengths.
        const auto count = static_cast<std::uint32_t>(positions.size());
        mesh.SetVertices(positions.data(), count);
        mesh.SetNormals(normals.data(), count);
        if (colours)
            mesh.SetColors32(colors.data(), count);
        else
        {
            mesh.SetUV(0, uvs.data(), count);
            mesh.SetUV(1, uvs.data(), count);
        }
        std::vector<std::uint16_t> indices;
        // Both loops stop one short because each quad reaches to the next ring and column: 10 x 24
        // quads, 480 triangles, 1440 indices.
        for (int ring = 0; ring + 1 < kRings; ++ring)
            for (int column = 0; column + 1 < kColumns; ++column)
            {
                const auto i = static_cast<std::uint16_t>(ring * kColumns + column);
                const auto up = static_cast<std::uint16_t>(i + kColumns);
                const auto next = static_cast<std::uint16_t>(i + 1);
                const auto upNext = static_cast<std::uint16_t>(up + 1);
                // The two triangles share the edge from next to up. The first quad gives 0, 25, 1
                // and 1, 25, 26.
                indices.insert(indices.end(), {i, up, next, next, up, upNext});
            }
        mesh.SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit);
    }

    // Sets the projection and view that both drawings share. At the root's distance of 4 the view
    // reaches 4 x tan 30°, about 2.3, above and below the centre, which holds the whole cylinder.
    void LookAlongZ() const
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.1f, 100.0f);
        Device().SetProjectionMatrix(projection.GetPtr());
        // A camera looks down its own -z: turned half round the y axis.
        Matrix4x4f view;
        view.SetTRInverse(Vector3f(0, 0, -4), Quaternionf(0, 1, 0, 0));
        Device().SetViewMatrix(view.GetPtr());
    }

    // Draws the bend both ways and compares the pictures and the bounds.
    void ExpectBendLikeTheProcessors(const CylinderCase& test);

    // Game objects in creation order, which DestroyMade relies on.
    std::vector<GameObject*> m_Made;
};
INSTANTIATE_TEST_SUITE_P(Devices, SkinnedMeshPixelTest, ::testing::Values(2, 1), DeviceNameOf);

// Returns a x b, so a point multiplied by the result goes through b first and then a.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a.GetPtr(), b.GetPtr(), out.GetPtr());
    return out;
}

// Mixes the matrices element by element, as linear blend skinning does. The result is not a pure
// rotation between the two bones; at weight 0 it equals a and at weight 1 it equals b.
Matrix4x4f Blend(const Matrix4x4f& a, const Matrix4x4f& b, float weightOfB)
{
    Matrix4x4f out;
    for (int i = 0; i < 16; ++i)
        out[i] = a[i] * (1.0f - weightOfB) + b[i] * weightOfB;
    return out;
}

// Builds one straight cylinder for the renderer to skin and a second whose vertices are bent here,
// draws both with the same material, view and root transform, and compares them pixel by pixel.
// The bent vertices also give the world bounds that the renderer's own bounds must contain.
void SkinnedMeshPixelTest::ExpectBendLikeTheProcessors(const CylinderCase& test)
{
    const std::string device = GetParam() == 2 ? "ES20" : "ES11";
    std::vector<Vector3f> positions;
    std::vector<float> boneOneWeights;
    Mesh* mesh = Keep(NewTestObject<Mesh>());
    mesh->FinishLoad(Mesh::kAwakeCreated);
    FillCylinder(*mesh, test.colours, positions, boneOneWeights);
    // Only the index of slot 1 is written below; slot 0 relies on a new element's index being 0,
    // which is bone 0.
    std::vector<BoneInfluence> skin(boneOneWeights.size());
    for (std::size_t i = 0; i < skin.size(); ++i)
    {
        skin[i].weight[0] = 1.0f - boneOneWeights[i];
        skin[i].weight[1] = boneOneWeights[i];
        skin[i].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(skin.data(), static_cast<std::uint32_t>(skin.size()));
    // Each bind pose takes mesh space to its bone's space at rest. Bone 1 rests at y 1, so its
    // pose moves down by 1 and the bend turns about that height.
    Matrix4x4f bindPoses[2];
    bindPoses[0] = Matrix4x4f::identity;
    bindPoses[1].SetTranslate(Vector3f(0, -1, 0));
    mesh->SetBindPoses(bindPoses, 2);

    // The root turned about y, bone 0 at the root, bone 1 one unit up it and bent 50° about z.
    const Vector3f rootPosition(0.2f, -1.0f, 0.0f);
    const Quaternionf rootRotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    Transform& root = MakeTransform("Skinned", {"Transform", "SkinnedMeshRenderer"});
    root.SetPositionAndRotation(rootPosition, rootRotation);
    Transform& bone0 = MakeTransform("Bone0", {"Transform"});
    bone0.SetPositionAndRotation(rootPosition, rootRotation);
    Transform& bone1 = MakeTransform("Bone1", {"Transform"});
    // The local position and rotation are set after the parent, so they are relative to bone 0
    // whatever parenting does to them.
    bone1.SetParent(&bone0);
    bone1.SetLocalPosition(Vector3f(0, 1, 0));
    bone1.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 50.0f * kPi / 180.0f));
    auto& renderer = *root.GetGameObject()->QueryComponent<SkinnedMeshRenderer>();
    // The order must match the bind poses and the bone indices in the weights: bone 0 first, then
    // bone 1.
    SkinnedMeshRenderer::BoneArray bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
    bones.push_back(PPtr<Transform>(&bone0));
    bones.push_back(PPtr<Transform>(&bone1));
    renderer.SetBones(bones);
    renderer.SetQuality(2);
    renderer.SetMesh(mesh);

    // The processor's bend, in the root's frame.
    Matrix4x4f rootInverse;
    rootInverse.SetTRInverse(rootPosition, rootRotation);
    Matrix4x4f world0, world1;
    bone0.GetLocalToWorldMatrix(world0);
    bone1.GetLocalToWorldMatrix(world1);
    // Bone 0 has the root's own position and rotation, so this comes out as the identity, up to
    // rounding, and the lower part of the cylinder stays straight.
    const Matrix4x4f skin0 = Product(rootInverse, Product(world0, bindPoses[0]));
    // The point (0, 2, 0) goes to (0, 1, 0) in the bind pose, turns by 50° to about (-0.77, 0.64,
    // 0), and ends at about (-0.77, 1.64, 0) in the root's frame.
    const Matrix4x4f skin1 = Product(rootInverse, Product(world1, bindPoses[1]));
    Mesh* bent = Keep(NewTestObject<Mesh>());
    bent->FinishLoad(Mesh::kAwakeCreated);
    std::vector<Vector3f> bentPositions;
    std::vector<float> sameWeights;
    // Filling the second mesh the same way gives it identical triangles, colours and uvs. Only its
    // positions are replaced below; its normals stay straight, which the unlit passes do not show.
    FillCylinder(*bent, test.colours, bentPositions, sameWeights);
    Matrix4x4f rootMatrix;
    rootMatrix.SetTR(rootPosition, rootRotation);
    MinMaxAABB bentWorld;
    for (std::size_t i = 0; i < bentPositions.size(); ++i)
    {
        bentPositions[i] = Blend(skin0, skin1, boneOneWeights[i]).MultiplyPoint3(positions[i]);
        // The bent positions are in the root's frame, so they are taken to world space before they
        // can be compared with the renderer's world bounds.
        bentWorld.Encapsulate(rootMatrix.MultiplyPoint3(bentPositions[i]));
    }
    bent->SetVertices(bentPositions.data(), static_cast<std::uint32_t>(bentPositions.size()));

    Material* material = MakeMaterial(
        test.colours ? "Shader \"Vertex Colour\" { SubShader { Pass { Cull Off "
                       "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }"
                     : "Shader \"Unlit Orange\" { SubShader { Pass { Cull Off Color (1,0.5,0,1) } } }");
    const ChannelBindings* channels = material->SetPass(0);
    ASSERT_NE(channels, nullptr);
    LookAlongZ();

    ClearTarget(0, 0, 0.5f, 1);
    // Drawn with the root's position and rotation because the vertices were bent in the root's
    // frame, not in world space.
    DrawMeshNowTR(*channels, bent, rootPosition, rootRotation, 0);
    const std::vector<std::uint8_t> expected =
        ReadBackAndSave(kSize, std::string("skinned_cpu_") + test.name + "_" + device);

    ClearTarget(0, 0, 0.5f, 1);
    // No camera culls anything here, so the renderer is told by hand that it is visible before the
    // pass over visible renderers skins it.
    renderer.HandleBecameVisible();
    SkinnedMeshRenderer::SkinAllVisible(true);
    renderer.GetWorldState();
    const TransformInfo& info = renderer.GetTransformInfo();
    Device().SetWorldMatrixAndType(info.worldMatrix.GetPtr(), info.transformType);
    material->SetPass(0);
    renderer.Render(0, *channels);
    const std::vector<std::uint8_t> actual = ReadBackAndSave(kSize, std::string("skinned_") + test.name + "_" + device);

    int matching = 0;
    int covered = 0;
    for (std::size_t p = 0; p + 3 < actual.size(); p += 4)
    {
        const PixelRGBA a {actual[p], actual[p + 1], actual[p + 2], actual[p + 3]};
        // Both pictures come from the same read-back at the same size, so one offset addresses the
        // same pixel in each.
        const PixelRGBA e {expected[p], expected[p + 1], expected[p + 2], expected[p + 3]};
        matching += IsNearPixel(a, e) ? 1 : 0;
        // Counts pixels of the reference picture that differ from the clear colour, whose blue of
        // 0.5 reads back as 128.
        covered += IsNearPixel(e, {0, 0, 128, 255}) ? 0 : 1;
    }
    // At least 9950 of the 10000 pixels must agree, which leaves 50 for edges that rasterise
    // differently. Multiplying before dividing matters, as 995 / 1000 alone would be 0.
    EXPECT_GE(matching, kSize * kSize * 995 / 1000);
    // The cylinder is really there, and bent: both halves cover pixels.
    EXPECT_GT(covered, kSize * kSize / 20);

    // Bounds kept up from the bones hold the bent cylinder.
    renderer.SetUpdateWhenOffscreen(true);
    const AABB& bounds = renderer.GetWorldState();
    // A small margin, so that rounding between the two ways of computing the bounds does not fail
    // the test.
    const Vector3f slack(1e-3f, 1e-3f, 1e-3f);
    const Vector3f low = bounds.GetMin() - slack, high = bounds.GetMax() + slack;
    EXPECT_TRUE(low.x <= bentWorld.m_Min.x && low.y <= bentWorld.m_Min.y && low.z <= bentWorld.m_Min.z);
    EXPECT_TRUE(high.x >= bentWorld.m_Max.x && high.y >= bentWorld.m_Max.y && high.z >= bentWorld.m_Max.z);
    // Containing the cylinder is not enough, as huge bounds would do that too. The bent cylinder
    // itself spans only about -1 to 0.95 in y.
    EXPECT_LT(bounds.m_Extent.y, 1.5f);

}

TEST_P(SkinnedMeshPixelTest, ATwoBoneBendWithColoursMatchesTheSameBendDoneOnTheProcessor)
{
    ExpectBendLikeTheProcessors({"colours", true});
}

TEST_P(SkinnedMeshPixelTest, ATwoBoneBendWithTwoTextureSetsMatchesTheSameBendDoneOnTheProcessor)
{
    // This pass paints one flat colour, so the pictures compare the outline; the two uv sets are
    // there to change the vertex layout.
    ExpectBendLikeTheProcessors({"texcoords", false});
}
} // namespace
