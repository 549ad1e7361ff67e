/*
 * Checks how the initial module and the shape module together decide where new particles start and
 * how they move. The initial module first fills the particle streams with defaults, then the shape
 * overwrites positions and velocities in place. The fixture runs the first step in SetUp, so a
 * test only configures the shape, calls StartShape and reads the streams. A test that places
 * particles again reruns the initial module in between, since the shape works on whatever the
 * streams hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/ParticleSystem/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleMeshAccess.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
constexpr int kParticleCount = 64;

// Particles as the initial module leaves them: at the emitter, one unit of
// velocity along its z axis.
class ShapeStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed, set before either module sees the state, makes every run draw the same
        // random values.
        m_RoState.randomSeed = 3;
        m_Shape.AwakeFromLoad(m_RoState);
        // The streams need their full length before Start, which is given first index 0 and so
        // fills all 64 particles.
        m_Particles.ResizeParticles(kParticleCount);
        m_Initial.AwakeFromLoad(m_RoState);
        m_Initial.Start(m_Particles, m_RoState, Matrix4x4f::identity, 0, 0.0f);
    }

    void StartShape() { m_Shape.Start(m_Particles, Matrix4x4f::identity, 0); }

    ParticleSystemReadOnlyState m_RoState;
    InitialModule m_Initial;
    ShapeModule m_Shape{nullptr};
    ParticleSystemParticles m_Particles;
};

// One mesh, instance ID 5: four vertices without normals.
class OneMesh : public ParticleMeshAccess
{
public:
    bool GetSampleMesh(int meshInstanceID, ParticleSampleMesh& outMesh) override
    {
        if (meshInstanceID != 5)
            return false;
        outMesh = mesh;
        return true;
    }

    // The two triangles share the edge from vertex 0 to vertex 1 and use vertices 2 and 3 as their
    // third corners.
    ParticleSampleMesh mesh{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(4, 0, 0)}, {}, {}, {0, 1, 2, 0, 1, 3}};

private:
    // Declared after mesh, so it is constructed later and destroyed earlier, and the mesh data
    // outlives the installation.
    const ScopedHooks<ParticleMeshAccess> m_Installed{this};
};
} // namespace

TEST_F(ShapeStartTest, TheInitialModuleStartsParticlesAtTheEmitterAlongItsZAxis)
{
    for (int i = 0; i < kParticleCount; ++i)
    {
        EXPECT_EQ(m_Particles.position[i], Vector3f::zero);
        EXPECT_EQ(m_Particles.velocity[i], Vector3f::zAxis);
        EXPECT_EQ(m_Particles.lifetime[i], 1.0f);
        EXPECT_EQ(m_Particles.startLifetime[i], 1.0f);
        EXPECT_EQ(m_Particles.color[i], ColorRGBA32(255, 255, 255, 255));
        EXPECT_TRUE(m_Particles.randomValue[i] >= 0.0f && m_Particles.randomValue[i] <= 1.0f);
    }
    // Two neighbours with different values show that the particles do not share one random draw.
    EXPECT_NE(m_Particles.randomValue[0], m_Particles.randomValue[1]);
}

TEST_F(ShapeStartTest, AConeWithoutAngleEmitsAlongZ)
{
    m_Shape.SetAngle(0.0f);
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
    {
        EXPECT_NEAR(m_Particles.velocity[i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].y, 0.0f, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].z, 1.0f, 1e-6f);
        EXPECT_EQ(m_Particles.position[i].z, 0.0f);
    }
}

TEST_F(ShapeStartTest, AFlatBoxEmitsOnASquare)
{
    m_Shape.SetType(kShapeBox);
    // Sizes are full edge lengths: 2 lets x and z reach 1 either side of the centre, and 0 pins y
    // to exactly 0.
    m_Shape.SetBoxSize(Vector3f(2, 0, 2));
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.z), 1.0f);
        EXPECT_EQ(m_Particles.velocity[i], Vector3f::zAxis);
    }
}

TEST_F(ShapeStartTest, ASphereEmitsInsideOutwards)
{
    m_Shape.SetType(kShapeSphere);
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        EXPECT_LE(Magnitude(p), 1.0f + 1e-5f);
        // The emitter matrix is identity, so the centre is the origin and the outward direction is
        // the position itself, normalized.
        const Vector3f expected = NormalizeSafe(p);
        EXPECT_NEAR(Magnitude(m_Particles.velocity[i] - expected), 0.0f, 1e-5f);
    }
}

TEST_F(ShapeStartTest, RandomDirectionGivesUnitVelocities)
{
    m_Shape.SetType(kShapeBox);
    m_Shape.SetRandomDirection(true);
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
        EXPECT_NEAR(Magnitude(m_Particles.velocity[i]), 1.0f, 1e-5f);
}

TEST_F(ShapeStartTest, AxisOfRotationIsSetWhenTheStreamExists)
{
    // The axis stream is optional and has to be switched on before the shape starts, or there
    // would be nothing to read below.
    m_Particles.SetUsesAxisOfRotation();
    m_Shape.SetAngle(0.0f);
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
        EXPECT_NEAR(Magnitude(m_Particles.axisOfRotation[i]), 1.0f, 1e-5f);
}

TEST_F(ShapeStartTest, MeshPlacementSamplesVerticesAndTrianglesAndStopsWhenTheMeshGoes)
{
    // The mesh source must be installed before AwakeFromLoad, after which the shape is expected to
    // hold the mesh.
    OneMesh meshes;
    m_Shape.SetType(kShapeMesh);
    m_Shape.SetMesh(5);
    m_Shape.AwakeFromLoad(m_RoState);
    ASSERT_TRUE(m_Shape.HasCachedMesh());
    // Vertices 0, 1, 2 form an equilateral triangle with side sqrt(2), area sqrt(3)/2. Vertices 0,
    // 1, 3 have base 3 and height 1, area 1.5. The total is about 2.366.
    EXPECT_FLOAT_EQ(m_Shape.GetTotalArea(), 0.5f * std::sqrt(3.0f) + 1.5f);

    // Without normals a vertex gives no direction.
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
        EXPECT_EQ(m_Particles.velocity[i], Vector3f::zero);

    m_Shape.SetPlacementMode(kPlacementTriangle);
    // The vertex pass left all velocities at zero, so the defaults are restored before the next
    // placement.
    m_Initial.Start(m_Particles, m_RoState, Matrix4x4f::identity, 0, 0.0f);
    StartShape();
    for (int i = 0; i < kParticleCount; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        // A point in a triangle is a weighted average of its corners, whose coordinates all lie
        // between 0 and 4; the margin covers rounding.
        EXPECT_TRUE(p.x >= -1e-5f && p.y >= -1e-5f && p.z >= -1e-5f && p.x <= 4.0f + 1e-5f);
    }

    // Without its mesh the shape leaves the particles as the initial module made them.
    m_Shape.OnMeshDeleted();
    m_Initial.Start(m_Particles, m_RoState, Matrix4x4f::identity, 0, 0.0f);
    StartShape();
    EXPECT_EQ(m_Particles.position[0], Vector3f::zero);
    EXPECT_EQ(m_Particles.velocity[0], Vector3f::zAxis);
}

TEST(ShapeModuleTest, TheCheckClampsTypeAndPlacementAndSizes)
{
    ShapeModule shape(nullptr);
    shape.SetType(9);
    shape.SetPlacementMode(5);
    shape.SetRadius(-2.0f);
    shape.CheckConsistency();
    EXPECT_EQ(shape.GetType(), kShapeMesh);
    EXPECT_EQ(shape.GetPlacementMode(), kPlacementTriangle);
    // With the type clamped to mesh, the negative radius is left alone; the same value is raised
    // to 0.01 once the type is sphere.
    EXPECT_EQ(shape.GetRadius(), -2.0f);

    shape.SetType(-1);
    shape.CheckConsistency();
    EXPECT_EQ(shape.GetType(), kShapeSphere);
    EXPECT_EQ(shape.GetRadius(), 0.01f);

    shape.SetType(kShapeCone);
    shape.SetAngle(120.0f);
    shape.CheckConsistency();
    EXPECT_EQ(shape.GetAngle(), 90.0f);
}

TEST(InitialModuleTest, UpdateAddsGravityAndClearsTheStepsVelocities)
{
    ParticleSystemParticles particles;
    particles.ResizeParticles(2);
    for (int i = 0; i < 2; ++i)
    {
        particles.velocity[i] = Vector3f(1, 0, 0);
        particles.animatedVelocity[i] = Vector3f(5, 5, 5);
        particles.angularVelocity[i] = 3.0f;
    }
    InitialModule initial;
    // The range is half open, so 1 to 2 updates particle 1 alone and particle 0 keeps its
    // velocity. Gravity adds -10 * 0.5 = -5 to y.
    initial.Update(particles, 1, 2, 0.5f, Vector3f(0, -10, 0));
    EXPECT_EQ(particles.velocity[0], Vector3f(1, 0, 0));
    EXPECT_EQ(particles.velocity[1], Vector3f(1, -5, 0));
    EXPECT_EQ(particles.animatedVelocity[1], Vector3f::zero);
    EXPECT_EQ(particles.angularVelocity[1], 0.0f);
}
