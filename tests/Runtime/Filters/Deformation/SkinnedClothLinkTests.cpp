#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Geometry/Quaternion.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Filters/Deformation/SkinnedMeshTestSupport.h"

namespace
{
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

template <class T> T ReadAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The quad of the skinned fixture with a skinned cloth over it, in the
// physics manager's cloth scene pool.
class SkinnedClothLinkTest : public SkinnedMeshFixture
{
protected:
    void SetUp() override
    {
        (*manager).LevelUnloaded();
        renderer = &MakeSkinned(QuadMesh(kPosition | kNormal | kUV0 | kTangent), 2);
        Bone(1).SetPosition(Vector3f(0, 0, 5));
        cloth = static_cast<SkinnedCloth*>(
            AddComponent(*renderer->GetGameObject(), SkinnedCloth::kClassID, nullptr, nullptr));
    }
    void TearDown() override
    {
        DestroyMade();
        (*manager).LevelUnloaded();
    }

    ScopedTimeManager time;
    ScopedPhysicsManager manager;
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth* cloth = nullptr;
};

TEST_F(SkinnedClothLinkTest, TheClothStepSkinsForTheClothAndTheRendererDrawsWhatTheClothWroteBack)
{
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(renderer->GetCloth(), cloth);
    renderer->HandleBecameVisible();

    // The frame's pass leaves a cloth-driven renderer to the cloth step.
    SkinnedMeshRenderer::SkinAllVisible(true);
    EXPECT_EQ(renderer->GetVBO(), nullptr);

    // Skinned for the cloth: world orientation around the root's position.
    SkinnedMeshRenderer::SkinAllVisible(false);
    const std::vector<Vector3f> simulated = cloth->GetVertices();
    const auto simulates = [&](const Vector3f& expected) {
        return std::any_of(simulated.begin(), simulated.end(), [&](const Vector3f& v) { return Near(v, expected); });
    };
    EXPECT_TRUE(simulates(Vector3f(-9, 1, 5)));
    EXPECT_TRUE(simulates(Vector3f(-10, 0, 0)));

    // With the root turned a quarter about y, the cloth's write-back after
    // its step turns normals and tangents into the root's frame through the
    // addresses and stride the renderer handed over; only then does the
    // buffer take the processor copy.
    renderer->GetGameObject()->QueryComponent<Transform>()->SetRotation(
        AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f));
    (*manager).UpdateCloth(0.02f);
    const std::vector<std::uint8_t> drawn = BufferBytes(*renderer);
    const std::uint32_t stride = renderer->GetMesh()->GetVertexData().GetVertexSize();
    ASSERT_EQ(drawn.size(), 4u * stride);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), renderer->GetCpuCopy().data()));
    const std::vector<Vector3f> normals = cloth->GetNormals();
    const std::vector<std::uint32_t>& simulationOf = cloth->RenderToSimulation();
    ASSERT_EQ(simulationOf.size(), 4u);
    for (std::size_t i = 0; i < simulationOf.size(); ++i)
        EXPECT_TRUE(Near(ReadAt<Vector3f>(drawn, i * stride + 12), normals[simulationOf[i]])) << i;
    const Vector4f tangent = ReadAt<Vector4f>(drawn, 3 * stride + 32);
    EXPECT_TRUE(Near(Vector3f(tangent.x, tangent.y, tangent.z), Vector3f(0, 0, 1)));
    EXPECT_EQ(tangent.w, 1.0f);

    renderer->Render(0, ChannelBindings());
    EXPECT_EQ(DrawCount(), 1);
    EXPECT_EQ(BufferBytes(*renderer), drawn);
}
} // namespace
