/*
 * Checks particle systems that emit from a mesh, from birth position and velocity to colour. A
 * test builds a mesh, attaches it by instance ID through EmitterOn, then calls EmitOne and reads
 * the new particle from the system's buffer. The shape module keeps cached data such as the total
 * triangle area, and later edits to the mesh or its destruction must reach that cache without a
 * call from the test. Placement is random, so the meshes are shaped to make any pick acceptable.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"
#include "tests/Runtime/Graphics/ParticleSystem/ParticleUpdateFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Mesh-shaped emitters on real meshes, read through what the Mesh class
// installs when the engine starts.
namespace
{
class MeshShapeEmissionTest : public ParticleUpdateTest
{
protected:
    void TearDown() override
    {
        ParticleUpdateTest::TearDown();
        // Meshes are remembered by ID because a test may destroy one itself. The lookup then finds
        // nothing and the mesh is skipped, where a stored pointer would dangle.
        for (int instanceID : m_Meshes)
            if (Object* mesh = LookUpLoadedObject(instanceID))
                DestroySingleObject(mesh);
    }

    Mesh& MakeMesh(const std::vector<Vector3f>& positions)
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        m_Meshes.push_back(mesh.GetInstanceID());
        mesh.SetVertices(positions.data(), static_cast<std::uint32_t>(positions.size()));
        return mesh;
    }

    static void SetTriangles(Mesh& mesh, const std::vector<std::uint32_t>& indices, std::uint32_t submesh,
                             std::uint32_t flags = 0)
    {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // keeps running.
        ASSERT_TRUE(mesh.SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), submesh, flags));
    }

    // A system emitting on the mesh, started as a load starts it.
    ParticleSystem& EmitterOn(const Mesh& mesh, int placement, float startSpeed = 0.0f)
    {
        ParticleSystem& system = MakeSystem();
        // The shape is fully set up before FinishLoad, so the system starts with the mesh already
        // in place, as it would with loaded data. The default speed of 0 keeps particles at their
        // birth point.
        ShapeModule& shape = system.GetShapeModule();
        shape.SetEnabled(true);
        shape.SetType(kShapeMesh);
        shape.SetPlacementMode(placement);
        shape.SetMesh(mesh.GetInstanceID());
        system.SetStartSpeed(startSpeed);
        system.FinishLoad(kDefaultAwakeFromLoad);
        return system;
    }

    // One more particle, born in a frame too short to move it; its index.
    std::size_t EmitOne(ParticleSystem& system)
    {
        // New particles go to the end of the buffer, so the old count is the index of the new one.
        // This holds as long as no particle dies during the frame.
        const std::size_t before = system.GetParticleCount();
        system.Emit(1);
        Frame(0.02f);
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_EQ(system.GetParticleCount(), before + 1);
        return before;
    }

private:
    std::vector<int> m_Meshes;
};
} // namespace

TEST_F(MeshShapeEmissionTest, AVertexPlacedParticleStartsAtTheVertexAlongItsNormal)
{
    // All three vertices share one point, so the result does not depend on which vertex is picked.
    // The velocity is the normal times the start speed, (0, 1, 0) * 3.
    Mesh& mesh = MakeMesh({Vector3f(5, 0, 0), Vector3f(5, 0, 0), Vector3f(5, 0, 0)});
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    mesh.SetNormals(normals.data(), 3);
    SetTriangles(mesh, {0, 1, 2}, 0);
    ParticleSystem& system = EmitterOn(mesh, kPlacementVertex, 3.0f);

    const std::size_t born = EmitOne(system);
    const ParticleSystemParticles& particles = system.GetParticleBuffer();
    EXPECT_EQ(particles.position[born], Vector3f(5, 0, 0));
    EXPECT_EQ(particles.velocity[born], Vector3f(0, 3, 0));
    // Without colours the mesh leaves the start colour as it is.
    EXPECT_EQ(particles.color[born], ColorRGBA32(255, 255, 255, 255));
}

TEST_F(MeshShapeEmissionTest, ColoursTintAndOnlyTheFirstSubmeshsTrianglesCount)
{
    // The first submesh is a strip of two unit right triangles; the second,
    // far larger, is never sampled.
    Mesh& mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
                           Vector3f(10, 0, 0), Vector3f(0, 10, 0)});
    const std::vector<ColorRGBA32> red(6, ColorRGBA32(255, 0, 0, 128));
    mesh.SetColors32(red.data(), 6);
    mesh.SetSubMeshCount(2);
    // The strip of four indices makes triangles from 0, 1, 2 and 1, 2, 3, each of area 0.5, for a
    // total of 1. The second submesh has area 50 and would raise the total to 51 if it were
    // counted.
    SetTriangles(mesh, {0, 1, 2, 3}, 0, kTrianglesStrip);
    SetTriangles(mesh, {0, 4, 5}, 1);
    ParticleSystem& system = EmitterOn(mesh, kPlacementTriangle);
    EXPECT_FLOAT_EQ(system.GetShapeModule().GetTotalArea(), 1.0f);

    // Sampling is random, so several particles are tried. A point from the second submesh could
    // fall outside the unit square, and its vertex colours are the same red, so position is what
    // tells the two apart.
    for (int round = 0; round < 8; ++round)
    {
        const std::size_t born = EmitOne(system);
        const Vector3f& p = system.GetParticleBuffer().position[born];
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f && p.z == 0.0f) << p.x << ", " << p.y;
        EXPECT_EQ(system.GetParticleBuffer().color[born], ColorRGBA32(255, 0, 0, 128));
    }
}

TEST_F(MeshShapeEmissionTest, TheMeshsEditsAndItsDestructionReachTheSystem)
{
    const std::vector<Vector3f> unit = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    Mesh& mesh = MakeMesh(unit);
    SetTriangles(mesh, {0, 1, 2}, 0);
    ParticleSystem& system = EmitterOn(mesh, kPlacementTriangle);
    EXPECT_FLOAT_EQ(system.GetShapeModule().GetTotalArea(), 0.5f);

    const std::vector<Vector3f> doubled = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    // Only the mesh is touched here. Doubling both legs takes the area from 0.5 to 2 * 2 / 2 = 2,
    // which the system has to pick up by itself.
    mesh.SetVertices(doubled.data(), 3);
    EXPECT_FLOAT_EQ(system.GetShapeModule().GetTotalArea(), 2.0f);

    // The cache must be dropped together with the mesh, since the next emission would otherwise
    // sample a destroyed object.
    DestroySingleObject(&mesh);
    EXPECT_FALSE(system.GetShapeModule().HasCachedMesh());
    EXPECT_EQ(system.GetShapeModule().GetTotalArea(), 0.0f);
    // Without its mesh the shape leaves particles where the emitter is.
    system.SetStartSpeed(1.0f);
    const std::size_t born = EmitOne(system);
    EXPECT_EQ(system.GetParticleBuffer().position[born], Vector3f::zero);
    EXPECT_EQ(system.GetParticleBuffer().velocity[born], Vector3f::zAxis);
}
