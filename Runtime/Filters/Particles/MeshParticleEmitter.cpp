/*
 * Starts particles on the surface of a mesh, either at its vertices or at random points inside its
 * triangles. An emission first gathers the mesh data and the matrices, then handles each new
 * particle in turn: choose a point, set the energy, compute the base, and add velocity along the
 * normal plus a random part. Systematic mode walks the vertices with a cursor that survives
 * between emissions; the other modes draw from a generator shared by all emitters of this class.
 */
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

namespace
{
constexpr std::uint32_t kMeshSeed = 4;

// The mesh data one emission reads.
struct MeshSource
{
    std::uint32_t vertexCount = 0;
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    bool hasNormals = false;
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexCount = 0;
    bool isStrip = false;
};

// A point on the mesh and the direction new particles are pushed along.
struct SourcePoint
{
    Vector3f position;
    Vector3f normal;
};

// Takes the position of the triangle's third index, which must be at least 2. Strips often repeat
// an index to join separate pieces, and such a triangle has no area to emit from.
bool IsProperTriangle(const std::uint16_t* indices, std::uint32_t last)
{
    const std::uint16_t a = indices[last - 2];
    const std::uint16_t b = indices[last - 1];
    const std::uint16_t c = indices[last];
    return a != b && b != c && a != c;
}

// A strip with no proper triangle yields none; the walk visits every triangle
// once after the first miss, so it always ends.
bool PickStripTriangle(XorShiftRandom& random, const MeshSource& mesh, std::uint32_t& outLast)
{
    if (mesh.indexCount < 3)
        return false;
    // The value is the position of a triangle's last index, hence the lower limit of 2.
    std::uint32_t k = static_cast<std::uint32_t>(RandomRangeInt(random, 2, static_cast<int>(mesh.indexCount)));
    if (IsProperTriangle(mesh.indices, k))
    {
        outLast = k;
        return true;
    }
    k = static_cast<std::uint32_t>(RandomRangeInt(random, 2, static_cast<int>(mesh.indexCount)));
    const std::uint32_t triangles = mesh.indexCount - 2;
    for (std::uint32_t step = 0; step < triangles; ++step)
    {
        // Wraps around within the valid positions. With 5 indices there are 3 triangles, and a
        // start at 4 visits 4, 2 and 3.
        const std::uint32_t last = 2 + (k - 2 + step) % triangles;
        if (IsProperTriangle(mesh.indices, last))
        {
            outLast = last;
            return true;
        }
    }
    return false;
}

// Barycentric weights add up to 1, so the position stays inside the triangle. The blended normal
// is not unit length, and the caller normalises it.
SourcePoint Interpolate(const MeshSource& mesh, const Vector3f& weights, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    SourcePoint point;
    point.position = weights.x * mesh.positions[a] + weights.y * mesh.positions[b] + weights.z * mesh.positions[c];
    if (mesh.hasNormals)
        point.normal = weights.x * mesh.normals[a] + weights.y * mesh.normals[b] + weights.z * mesh.normals[c];
    return point;
}

SourcePoint VertexPoint(const MeshSource& mesh, std::uint32_t vertex)
{
    return SourcePoint {mesh.positions[vertex], mesh.hasNormals ? mesh.normals[vertex] : Vector3f::zero};
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

XorShiftRandom& MeshParticleEmitter::GetRandom()
{
    static XorShiftRandom random(kMeshSeed);
    return random;
}

template <class TransferFunction> void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                        std::size_t first)
{
    const Mesh* mesh = m_Mesh.Resolve();
    // The submesh count is tested before submesh 0 is touched. An empty submesh 0 stops vertex
    // modes as well, although they pick from all the mesh's vertices. On these early returns the
    // new particles stay as they were passed in.
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0)
        return;
    const VertexData& vertices = mesh->GetVertexData();
    MeshSource source;
    source.vertexCount = mesh->GetVertexCount();
    if (source.vertexCount == 0 || !vertices.HasChannel(kShaderChannelVertex))
        return;
    source.positions = vertices.GetChannelVector3f(kShaderChannelVertex);
    source.hasNormals = vertices.HasChannel(kShaderChannelNormal);
    if (source.hasNormals)
        source.normals = vertices.GetChannelVector3f(kShaderChannelNormal);
    source.indices = mesh->GetSubMeshIndices(0);
    source.indexCount = mesh->GetSubMesh(0).indexCount;
    source.isStrip = mesh->GetSubMesh(0).isTriStrip != 0;

    Matrix3x3f scale;
    SetIdentityMatrix3x3(scale);
    if (const Transform* transform = GetGameObject()->QueryComponent<Transform>())
    {
        Matrix4x4f worldScale;
        transform->GetWorldScaleMatrix(worldScale);
        scale = Matrix3x3FromMatrix4x4(worldScale);
    }
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With no
    // rotation and a scale of (2, 1, 1), the normal (1, 1, 0) turns into (0.5, 1, 0) before it is
    // normalised.
    Matrix3x3f normalMatrix = rotation;
    MultiplyMatrix3x3InPlace(normalMatrix, scale);
    InvertTransposeMatrix3x3(normalMatrix);

    XorShiftRandom& random = GetRandom();
    const float deltaTime = GetFrameDeltaTime();
    // Systematic mode takes precedence when both options are set.
    const bool fromTriangles = !m_Systematic && m_InterpolateTriangles;
    for (std::size_t i = first; i < particles.size(); ++i)
    {
        Particle& particle = particles[i];
        SourcePoint point;
        if (m_Systematic)
        {
            // The cursor may come from a mesh with more vertices: at 50 it restarts from 0 if the
            // current mesh has 20.
            if (m_SystematicCursor >= static_cast<int>(source.vertexCount))
                m_SystematicCursor = 0;
            point = VertexPoint(source, static_cast<std::uint32_t>(m_SystematicCursor));
            m_SystematicCursor = (m_SystematicCursor + 1) % static_cast<int>(source.vertexCount);
        }
        else if (!fromTriangles)
            point = VertexPoint(source, static_cast<std::uint32_t>(RandomRangeInt(random, 0, static_cast<int>(source.vertexCount))));

        // Drawn after a random vertex but before a random triangle. The order of draws decides
        // what a seed reproduces, so moving this line changes the emitted particles.
        InitParticleEnergy(random, particle, deltaTime);
        if (fromTriangles && source.isStrip)
        {
            std::uint32_t last = 0;
            if (!PickStripTriangle(random, source, last))
            {
                // Without a usable triangle the particle becomes all zeros, so it has no energy
                // left, and it skips the final setup and the bounds.
                particle = Particle {};
                continue;
            }
            point = Interpolate(source, RandomBarycentric(random), source.indices[last - 2], source.indices[last - 1],
                                source.indices[last]);
        }
        else if (fromTriangles)
        {
            // Indices left over after the last full triangle are ignored: 7 indices count as 2
            // triangles.
            const int triangleCount = static_cast<int>(source.indexCount / 3);
            if (triangleCount == 0)
            {
                particle = Particle {};
                continue;
            }
            const std::uint32_t t = static_cast<std::uint32_t>(RandomRangeInt(random, 0, triangleCount));
            point = Interpolate(source, RandomBarycentric(random), source.indices[3 * t], source.indices[3 * t + 1],
                                source.indices[3 * t + 2]);
        }
        const Vector3f base = InitParticleBase(random, velocity, deltaTime);

        // A mesh without normals gives no push, and the normal in the point is not read.
        const Vector3f direction = source.hasNormals ? NormalizeSafe(normalMatrix.MultiplyVector3(point.normal)) : Vector3f::zero;
        // Scale comes first, then rotation, and the base is added last as a plain offset.
        particle.position = base + rotation.MultiplyVector3(scale.MultiplyVector3(point.position));
        // The speed is drawn even when the direction is zero, so meshes with and without normals
        // use up the same random numbers here.
        particle.velocity = velocity + random.FloatBetween(m_MinNormalVelocity, m_MaxNormalVelocity) * direction;
        particle.velocity += rotation.MultiplyVector3(ScaleComponents(rndVelocity, RandomInsideUnitSphere(random)));
        InitParticleEnd(random, particle);
        m_Info.bounds.Encapsulate(particle.position);
    }
}
