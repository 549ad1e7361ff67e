/*
 * Gives newly emitted particles a start position, a direction and, for meshes, a tint, drawn at
 * random from a sphere, hemisphere, cone, box or mesh. AwakeFromLoad prepares this: it seeds the
 * generator and fetches the mesh data, from which BuildTriangleTable derives an area-sorted table.
 * Start then walks the new particles and asks SampleShape for a point; meshes go on to SampleMesh,
 * which calls PickTriangle for edge and triangle placement. The draws share one generator, so the
 * order of random calls decides the result for a given seed.
 */
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSeedCounter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kSmallestSphereRadius = 0.01f;
constexpr float kSmallestAxisSqrLength = 0.01f;
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);
std::atomic<std::uint32_t> s_NextSeed{1};

// The operands widen to int, so the product (at most 65025) cannot overflow. 255 leaves the other
// channel unchanged; 128 with 128 gives 16384 / 255 = 64, rounded down.
std::uint8_t MultiplyChannel(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); }

ColorRGBA32 MultiplyColors(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return ColorRGBA32(MultiplyChannel(a.r, b.r), MultiplyChannel(a.g, b.g), MultiplyChannel(a.b, b.b),
                       MultiplyChannel(a.a, b.a));
}

Vector3f AxisOfRotation(const Vector3f& direction, const Vector3f& offset)
{
    Vector3f axis = Cross(-direction, Vector3f::zAxis);
    // For a unit direction the squared length is the squared sine of its angle to z, so 0.01
    // rejects directions within about 5.7 degrees of that axis. The offset is tried next and y is
    // the last resort, which keeps near-zero vectors away from Normalize.
    if (SqrMagnitude(axis) <= kSmallestAxisSqrLength)
        axis = Cross(-offset, Vector3f::zAxis);
    if (SqrMagnitude(axis) <= kSmallestAxisSqrLength)
        return Vector3f::yAxis;
    return Normalize(axis);
}
} // namespace

void ShapeModule::CheckConsistency()
{
    if (m_Type < kShapeSphere)
        m_Type = kShapeSphere;
    // Type 9, for example, becomes 6 (mesh), and a placement of 7 becomes 2. Placement is clamped
    // for meshes only, as no other shape reads it.
    if (m_Type > kShapeBox)
    {
        m_Type = kShapeMesh;
        m_PlacementMode = std::clamp(m_PlacementMode, static_cast<int>(kPlacementVertex),
                                     static_cast<int>(kPlacementTriangle));
    }
    // Relies on the four sphere types having the lowest values. Their direction is the sampled
    // position itself, so a zero radius would leave none; a cone computes its direction separately
    // and may shrink to a point.
    if (m_Type <= kShapeHemisphereShell)
        m_Radius = std::max(m_Radius, kSmallestSphereRadius);
    else if (m_Type == kShapeCone)
    {
        m_Angle = std::clamp(m_Angle, 0.0f, 90.0f);
        m_Radius = std::max(m_Radius, 0.0f);
    }
    else if (m_Type == kShapeBox)
    {
        m_BoxX = std::max(m_BoxX, 0.0f);
        m_BoxY = std::max(m_BoxY, 0.0f);
        m_BoxZ = std::max(m_BoxZ, 0.0f);
    }
}

void ShapeModule::AwakeFromLoad(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(PickParticleSeed(roState.randomSeed, s_NextSeed));
    // The node leaves any earlier mesh's user list before the lookup and joins a list again only
    // if the lookup succeeds.
    m_MeshUser.Unlink();
    m_MeshData = ParticleSampleMesh();
    ParticleMeshAccess& meshes = InstalledHooks<ParticleMeshAccess>::Get();
    m_HasMesh = m_Mesh.GetInstanceID() != 0 && meshes.GetSampleMesh(m_Mesh.GetInstanceID(), m_MeshData);
    if (m_HasMesh)
        meshes.AddMeshUser(m_Mesh.GetInstanceID(), m_MeshUser);
    BuildTriangleTable();
}

// Drops everything derived from the mesh, so SampleMesh fails from here on. The reference in
// m_Mesh keeps its ID, and a later AwakeFromLoad looks it up again.
void ShapeModule::OnMeshDeleted()
{
    m_HasMesh = false;
    m_MeshData = ParticleSampleMesh();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    m_MeshUser.Unlink();
}

void ShapeModule::OnMeshModified()
{
    if (!m_HasMesh)
        return;
    // If the mesh can no longer be sampled, the flag turns false and the rebuild just empties the
    // table.
    m_HasMesh = InstalledHooks<ParticleMeshAccess>::Get().GetSampleMesh(m_Mesh.GetInstanceID(), m_MeshData);
    BuildTriangleTable();
}

void ShapeModule::BuildTriangleTable()
{
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    if (!m_HasMesh)
        return;
    const std::vector<Vector3f>& p = m_MeshData.positions;
    const std::vector<std::uint32_t>& indices = m_MeshData.triangles;
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping around. One or two leftover indices are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // Indices past the vertices would be read while sampling: such a
        // triangle is left out.
        if (indices[i] >= p.size() || indices[i + 1] >= p.size() || indices[i + 2] >= p.size())
            continue;
        const Vector3f& a = p[indices[i]];
        Triangle triangle;
        // Half the cross product of two edges: perpendicular edges of length 3 and 4 give 0.5 * 12
        // = 6.
        triangle.area = 0.5f * Magnitude(Cross(p[indices[i + 1]] - a, p[indices[i + 2]] - a));
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = static_cast<std::uint16_t>(indices[i + k]);
        m_TotalArea += triangle.area;
        m_Triangles.push_back(triangle);
    }
    // Large triangles come first, so the search in PickTriangle tends to end early. The stable
    // sort keeps mesh order among equal areas, which makes the pick repeatable for a given seed.
    std::stable_sort(m_Triangles.begin(), m_Triangles.end(),
                     [](const Triangle& a, const Triangle& b) { return a.area > b.area; });
}

// Picks with a chance proportional to area; the table must not be empty. With areas 3 and 1, a
// draw of 0.5 gives target 2 and the first triangle, a draw of 0.1 gives 3.6 and the second.
const ShapeModule::Triangle& ShapeModule::PickTriangle()
{
    const float target = (1.0f - RandomFloat01(m_Random)) * m_TotalArea;
    float sum = 0.0f;
    for (const Triangle& triangle : m_Triangles)
    {
        sum += triangle.area;
        if (target <= sum)
            return triangle;
    }
    // Reached when rounding leaves the target just above the sum, since m_TotalArea was added up
    // in mesh order and the sum runs in sorted order.
    return m_Triangles[0];
}

bool ShapeModule::SampleMesh(Sample& out)
{
    const ParticleSampleMesh& mesh = m_MeshData;
    if (!m_HasMesh || mesh.positions.empty())
        return false;
    // Normals and colors may be fewer than positions. A missing normal counts as zero and a
    // missing color as white, which leaves the particle's own color unchanged in Start.
    const auto normalOf = [&mesh](std::size_t v) { return v < mesh.normals.size() ? mesh.normals[v] : Vector3f::zero; };
    const auto colorOf = [&mesh](std::size_t v) { return v < mesh.colors.size() ? mesh.colors[v] : kWhite; };

    if (m_PlacementMode == kPlacementVertex)
    {
        const auto v = static_cast<std::size_t>(RandomRangeInt(m_Random, 0, static_cast<int>(mesh.positions.size())));
        out = Sample{mesh.positions[v], normalOf(v), colorOf(v)};
        return true;
    }
    // Vertex placement has already returned, so a mesh without usable triangles can still emit
    // from its vertices.
    if (m_Triangles.empty())
        return false;
    const Triangle& triangle = PickTriangle();
    const Vector3f w = m_PlacementMode == kPlacementEdge ? RandomBarycentricOnEdge(m_Random) : RandomBarycentric(m_Random);
    const float weights[3] = {w.x, w.y, w.z};
    out.position = out.direction = Vector3f::zero;
    ColorRGBAf color;
    for (int k = 0; k < 3; ++k)
    {
        const std::size_t v = triangle.indices[k];
        out.position = out.position + weights[k] * mesh.positions[v];
        out.direction = out.direction + weights[k] * normalOf(v);
        const ColorRGBAf c = ColorRGBAf::FromBytes(colorOf(v));
        color.r += weights[k] * c.r;
        color.g += weights[k] * c.g;
        color.b += weights[k] * c.b;
        color.a += weights[k] * c.a;
    }
    out.color = ColorRGBABytes::FromColorRGBA(color);
    return true;
}

bool ShapeModule::SampleShape(Sample& out)
{
    out.color = kWhite;
    switch (m_Type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
    case kShapeHemisphere:
    case kShapeHemisphereShell:
    {
        const bool shell = m_Type == kShapeSphereShell || m_Type == kShapeHemisphereShell;
        // The point doubles as the direction, so particles head away from the center. Hemispheres
        // fold the lower half up by taking the absolute z.
        Vector3f p = m_Radius * (shell ? RandomOnUnitSphere(m_Random) : RandomInsideUnitSphere(m_Random));
        if (m_Type == kShapeHemisphere || m_Type == kShapeHemisphereShell)
            p.z = std::fabs(p.z);
        out.position = out.direction = p;
        return true;
    }
    case kShapeCone:
    {
        // One draw places the particle on the base disc, the other tilts its direction,
        // independently. m_Angle is the largest tilt from z: 25 degrees is about 0.436 radians,
        // giving a sideways part of up to 0.423 against 0.906 along z.
        const Vector2f c = RandomInsideUnitCircle(m_Random);
        const Vector2f d = RandomInsideUnitCircle(m_Random);
        const float a = m_Angle / 360.0f * 2.0f * kPi;
        out.position = Vector3f(m_Radius * c.x, m_Radius * c.y, 0.0f);
        out.direction = Vector3f(std::sin(a) * d.x, std::sin(a) * d.y, std::cos(a));
        return true;
    }
    case kShapeBox:
        out.position = m_Random.RandomInBox(0.5f * GetBoxSize());
        out.direction = Vector3f::zAxis;
        return true;
    default:
        return SampleMesh(out);
    }
}

void ShapeModule::Start(ParticleSystemParticles& particles, const Matrix4x4f& matrix, std::size_t first)
{
    if (!m_Enabled)
        return;
    for (std::size_t i = first; i < particles.GetParticleCount(); ++i)
    {
        Sample sample;
        // A particle without a sample keeps the position, velocity and color it came with.
        if (!SampleShape(sample))
            continue;
        Vector3f d = m_RandomDirection ? RandomOnUnitSphere(m_Random) : sample.direction;
        d = NormalizeSafe(d);
        // The incoming velocity supplies only the speed; its old direction is discarded. The
        // matrix applies after scaling, so any scale in it changes the final speed too.
        particles.velocity[i] = matrix.MultiplyVector3(d * Magnitude(particles.velocity[i]));
        const Vector3f offset = matrix.MultiplyVector3(sample.position);
        particles.position[i] = particles.position[i] + offset;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = AxisOfRotation(d, offset);
        if (m_Type == kShapeMesh)
            particles.color[i] = MultiplyColors(particles.color[i], sample.color);
    }
}
