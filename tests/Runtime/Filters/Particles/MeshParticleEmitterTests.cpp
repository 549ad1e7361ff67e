/*
 * Emits particles from small test meshes and checks the position, velocity and energy each
 * particle gets. The fixture builds a quad and an emitter in local space, a test calls Emit, and
 * the particles are compared with the quad's corners or with limits worked out from them. A source
 * point comes from a walk over the vertices, a random vertex or a random point in a triangle. Mesh
 * emitters share one random generator, so the replay test depends on its seed and order of draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Indices 0, 1, 2 and 2, 1, 3 split this square along the diagonal from corner 1 to corner 2, so
// points of the first triangle have x + z of at most 1.
const Vector3f kQuad[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}};

class MeshParticleEmitterTest : public LegacyParticleTest
{
protected:
    void TearDown() override
    {
        // Emitters made by a test point at these meshes, so the meshes go after the base teardown.
        LegacyParticleTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectLocked(mesh);
    }

    // A flat quad facing up; its indices are a list unless a strip is given.
    Mesh& MakeQuad(const std::vector<std::uint16_t>& indices, std::uint32_t flags = 0)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        mesh->SetVertices(kQuad, 4);
        const Vector3f normals[] = {Vector3f::yAxis, Vector3f::yAxis, Vector3f::yAxis, Vector3f::yAxis};
        mesh->SetNormals(normals, 4);
        if (!indices.empty())
            mesh->SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit | flags);
        return *mesh;
    }

    MeshParticleEmitter& MakeEmitter(Mesh& mesh)
    {
        MeshParticleEmitter& emitter = Make<MeshParticleEmitter>({"Transform", "MeshParticleEmitter"});
        emitter.useWorldSpace = false;
        emitter.SetMesh(&mesh);
        return emitter;
    }

private:
    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshParticleEmitterTest, SystematicEmissionWalksTheVerticesInOrder)
{
    MeshParticleEmitter& emitter = MakeEmitter(MakeQuad({0, 1, 2, 2, 1, 3}));
    emitter.m_Systematic = true;
    emitter.m_InterpolateTriangles = true; // the systematic walk wins
    emitter.Emit(6);
    ASSERT_EQ(emitter.GetParticleCount(), 6u);
    // Particle i takes vertex i modulo 4, so the fifth and sixth start again at 0 and 1. The
    // cursor then holds the next vertex, 6 modulo 4 = 2.
    const int expected[] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(emitter.GetParticles()[i].position, kQuad[expected[i]]) << i;
    EXPECT_EQ(emitter.GetSystematicCursor(), 2);
}

TEST_F(MeshParticleEmitterTest, NormalVelocityPushesAlongTheNormalAndScaleMovesOnlyPositions)
{
    MeshParticleEmitter& emitter = MakeEmitter(MakeQuad({0, 1, 2, 2, 1, 3}));
    // Equal limits fix the speed at 1, so the velocity must stay the unit normal although the
    // scale is 2.
    emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 1.0f;
    emitter.GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    for (const bool interpolate : {false, true})
    {
        emitter.m_InterpolateTriangles = interpolate;
        emitter.ClearParticles();
        emitter.Emit(10);
        for (const Particle& particle : emitter.GetParticles())
        {
            EXPECT_NEAR(particle.velocity.x, 0.0f, 1e-6f);
            EXPECT_NEAR(particle.velocity.y, 1.0f, 1e-6f);
            EXPECT_NEAR(particle.velocity.z, 0.0f, 1e-6f);
            EXPECT_EQ(particle.position.y, 0.0f);
            EXPECT_LE(particle.position.x, 2.0f);
            EXPECT_LE(particle.position.z, 2.0f);
        }
    }
    emitter.m_InterpolateTriangles = false;
    emitter.ClearParticles();
    emitter.Emit(20);
    // Vertex 3 at (1, 0, 1) scales to (2, 0, 2). With uniform draws, twenty particles all miss it
    // with a chance of 0.75 to the power of 20, about 0.3 percent.
    bool reachedTheScaledCorner = false;
    for (const Particle& particle : emitter.GetParticles())
        reachedTheScaledCorner |= particle.position == Vector3f(2.0f, 0.0f, 2.0f);
    EXPECT_TRUE(reachedTheScaledCorner);
}

TEST_F(MeshParticleEmitterTest, UnusableMeshesLeaveNewParticlesEmptyForTheAnimatorToRemove)
{
    GameObject& gameObject = MakeObject({"Transform", "MeshParticleEmitter", "ParticleAnimator"});
    MeshParticleEmitter& emitter = *gameObject.QueryComponent<MeshParticleEmitter>();
    struct Case
    {
        std::vector<std::uint16_t> indices;
        std::uint32_t flags;
        bool interpolate;
    };
    // No submesh; a strip of degenerate triangles only.
    for (const Case& c : {Case {{}, 0, false}, Case {{0, 0, 1, 1, 2, 2}, kTrianglesStrip, true}})
    {
        // The strip 0, 0, 1, 1, 2, 2 forms (0, 0, 1), (0, 1, 1), (1, 1, 2) and (1, 2, 2), each
        // with a repeated index and no area. The mesh without a submesh yields no source either,
        // although it has four vertices.
        emitter.SetMesh(&MakeQuad(c.indices, c.flags));
        emitter.m_InterpolateTriangles = c.interpolate;
        emitter.ClearParticles();
        emitter.Emit(3);
        ASSERT_EQ(emitter.GetParticleCount(), 3u);
        for (const Particle& particle : emitter.GetParticles())
            EXPECT_EQ(particle.energy, 0.0f);
        // Emission is off for this update so that new particles cannot hide the removal, and on
        // again for the next case.
        emitter.SetEmit(false);
        emitter.UpdateEmitter(0.01f);
        emitter.SetEmit(true);
        EXPECT_EQ(emitter.GetParticleCount(), 0u);
    }
}

TEST_F(MeshParticleEmitterTest, AStripFindsItsOneProperTriangle)
{
    // The strip gives the degenerate (0, 0, 1) and then (0, 1, 2). Positive energy on each
    // particle shows that the search got past the first.
    MeshParticleEmitter& emitter = MakeEmitter(MakeQuad({0, 0, 1, 2}, kTrianglesStrip));
    emitter.m_InterpolateTriangles = true;
    emitter.Emit(10);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_GT(particle.energy, 0.0f);
        EXPECT_LE(particle.position.x + particle.position.z, 1.0f + 1e-5f);
    }
}

// The vertex is drawn before the particle's life; a triangle after it.
TEST_F(MeshParticleEmitterTest, SourcePointsAreDrawnInTheirPlaceAmongTheParticleDraws)
{
    MeshParticleEmitter& emitter = MakeEmitter(MakeQuad({0, 1, 2, 2, 1, 3}));
    emitter.minEnergy = 1.0f;
    emitter.maxEnergy = 5.0f;

    // Repeats the emitter's draws from the same seed and in the same order; an extra emission
    // before this point would put the two out of step.
    XorShiftRandom replay(4);
    const Vector3f vertex = kQuad[RandomRangeInt(replay, 0, 4)];
    const float energy = replay.FloatBetween(1.0f, 5.0f);
    emitter.Emit(1);
    EXPECT_EQ(emitter.GetParticles()[0].position, vertex);
    EXPECT_EQ(emitter.GetParticles()[0].startEnergy, energy);

    // The first Emit advanced the shared generator, so both sides return to seed 4.
    MeshParticleEmitter::GetRandom().SetSeed(4);
    emitter.m_InterpolateTriangles = true;
    emitter.ClearParticles();
    replay.SetSeed(4);
    const float triangleEnergy = replay.FloatBetween(1.0f, 5.0f);
    // The upper bound is exclusive, giving triangle 0 or 1. Triangle 1 reads index entries 3 to 5,
    // which are vertices 2, 1 and 3.
    const int t = RandomRangeInt(replay, 0, 2);
    const Vector3f w = RandomBarycentric(replay);
    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    const Vector3f expected =
        w.x * kQuad[indices[3 * t]] + w.y * kQuad[indices[3 * t + 1]] + w.z * kQuad[indices[3 * t + 2]];
    emitter.Emit(1);
    EXPECT_EQ(emitter.GetParticles()[0].startEnergy, triangleEnergy);
    EXPECT_NEAR(emitter.GetParticles()[0].position.x, expected.x, 1e-6f);
    EXPECT_NEAR(emitter.GetParticles()[0].position.z, expected.z, 1e-6f);
}

TEST_F(MeshParticleEmitterTest, SettingTheFilterMeshChangesTheEmitterMesh)
{
    GameObject& gameObject = MakeObject({"Transform", "MeshFilter", "MeshParticleEmitter"});
    Mesh& mesh = MakeQuad({0, 1, 2});
    // The emitter is not given the mesh directly; setting it on the filter of the same object must
    // be enough.
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    EXPECT_EQ(gameObject.QueryComponent<MeshParticleEmitter>()->GetMesh(), PPtr<Mesh>(&mesh));
}
} // namespace
