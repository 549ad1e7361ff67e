/*
 * Computes the primitive shapes and stores them as engine meshes. Each Make function fills a
 * MeshData with vertices and triangles: the round shapes turn an outline around the y axis, while
 * the cube and the plane are laid out directly. MeshData corrects the winding from the normals, so
 * the shape code can list corners in either direction. MakeMesh then derives tangents and hands
 * the arrays to a Mesh. Five shapes serve nine meshes, since several file IDs share one shape.
 */
#include "tools/datafolder/DefaultMeshes.h"

#include <cmath>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
constexpr float kPi = 3.14159265f;
// Around the y axis: enough for smooth vertex lighting at the sizes above.
constexpr int kSegments = 24;
// Has to stay even: SphereOutline finds the equator where 2 * ring equals this, ring 8 of 16. With
// an odd count no ring would match, and a capsule would lose the doubled equator that gives it
// straight sides.
constexpr int kSphereRings = 16;
// With a plane edge of 10 each cell is one unit wide, and the grid has 11 by 11 = 121 vertices.
constexpr int kPlaneCells = 10;

// Positions, normals and uvs run in parallel: one index picks the same vertex in all three, so
// they grow only together, through AddVertex. Indices come in threes, one triangle each.
struct MeshData
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<std::uint16_t> indices;

    std::uint16_t AddVertex(const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
    {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        // Indices are 16 bits wide, so a mesh can address at most 65536 vertices. The largest
        // shape here, the capsule, has 18 rings of 25, which is 450.
        return static_cast<std::uint16_t>(positions.size() - 1);
    }

    // Front faces wind clockwise as seen from outside (the devices cull the
    // others); in these left-handed coordinates that puts the triangle's
    // cross product on the side its normals point to. Degenerate triangles,
    // at the poles, are left out.
    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        // Reads the stored positions, so all three vertices must have been added first.
        const Vector3f cross = TriangleCrossNormal(positions[a], positions[b], positions[c]);
        if (SqrMagnitude(cross) < 1e-12f)
            return;
        // The summed normals stand for the outward side. If the cross product points against them,
        // swapping two corners turns the triangle round.
        if (Dot(cross, normals[a] + normals[b] + normals[c]) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    void AddQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        // Split along the diagonal from a to c, so the corners must follow each other around the
        // edge. Where two neighbouring corners coincide, as at a pole, one half is dropped and the
        // other closes the surface.
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
};

// One point of a shape's outline in the x-y half plane, turned around y.
struct OutlinePoint
{
    float radius;
    float y;
    float normalRadius;
    float normalY;
    float v;
};

// Rings of kSegments + 1 vertices (the seam doubled for the texture's wrap),
// u going once around.
void AddSurfaceOfRevolution(MeshData& mesh, const std::vector<OutlinePoint>& outline)
{
    // Empty for the first outline point, so joining starts with the second ring.
    std::vector<std::uint16_t> previousRing;
    for (const OutlinePoint& point : outline)
    {
        std::vector<std::uint16_t> ring;
        // Runs to kSegments inclusive: vertex 24 lies where vertex 0 does but has u 1 instead of
        // 0. Without it the last strip would run from u 23/24 back to 0 and squeeze the whole
        // texture in backwards.
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const float u = static_cast<float>(segment) / kSegments;
            const float c = std::cos(2.0f * kPi * u);
            const float s = std::sin(2.0f * kPi * u);
            ring.push_back(mesh.AddVertex(Vector3f(point.radius * c, point.y, point.radius * s),
                                          Vector3f(point.normalRadius * c, point.normalY, point.normalRadius * s),
                                          Vector2f(u, point.v)));
        }
        if (!previousRing.empty())
        {
            for (int segment = 0; segment < kSegments; ++segment)
                mesh.AddQuad(previousRing[segment], previousRing[segment + 1], ring[segment + 1], ring[segment]);
        }
        previousRing = std::move(ring);
    }
}

// A flat round end facing up or down, textured as seen from that side.
void AddDisc(MeshData& mesh, float radius, float y, float facing)
{
    const Vector3f normal(0.0f, facing, 0.0f);
    // The disc adds its own rim vertices instead of sharing the side's: the normals differ there,
    // and sharing them would shade the sharp edge as if it were round.
    const std::uint16_t centre = mesh.AddVertex(Vector3f(0.0f, y, 0.0f), normal, Vector2f(0.5f, 0.5f));
    std::uint16_t previous = 0;
    for (int segment = 0; segment <= kSegments; ++segment)
    {
        const float angle = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const float x = std::cos(angle);
        const float z = std::sin(angle);
        // Multiplying by facing mirrors v on the lower disc: the rim point at z = radius gets v 1
        // on top and v 0 underneath.
        const std::uint16_t vertex =
            mesh.AddVertex(Vector3f(radius * x, y, radius * z), normal, Vector2f(0.5f + 0.5f * x, 0.5f + 0.5f * z * facing));
        // The first rim vertex only sets previous, so its initial 0 is never used as an index.
        if (segment > 0)
            mesh.AddTriangle(centre, previous, vertex);
        previous = vertex;
    }
}

// From the top pole (v 1) down to the bottom one (v 0); the upper half
// sphere is lifted and the lower one lowered by stretch, with v following
// the height.
std::vector<OutlinePoint> SphereOutline(float radius, float stretch)
{
    // Full height, which maps y to v. For a capsule of radius 0.5 and stretch 0.5 it is 2, so the
    // top at y 1 gets v 1 and the two equator rings at y 0.5 and -0.5 get 0.75 and 0.25.
    const float height = 2.0f * (radius + stretch);
    std::vector<OutlinePoint> outline;
    for (int ring = 0; ring <= kSphereRings; ++ring)
    {
        const float latitude = kPi * static_cast<float>(ring) / kSphereRings;
        const float ny = std::cos(latitude);
        const float nr = std::sin(latitude);
        const auto add = [&](float offset) {
            const float y = radius * ny + offset;
            outline.push_back({radius * nr, y, nr, ny, y / height + 0.5f});
        };
        // The equator twice for a capsule: the straight part runs between.
        if (2 * ring == kSphereRings && stretch > 0.0f)
            add(stretch);
        // The equator counts as lower half here. A capsule thus has it at both +stretch and
        // -stretch, 18 points in all; a sphere has no stretch and keeps 17.
        add(2 * ring < kSphereRings ? stretch : -stretch);
    }
    return outline;
}

MeshData MakeSphere()
{
    MeshData mesh;
    AddSurfaceOfRevolution(mesh, SphereOutline(0.5f * kDefaultSphereDiameter, 0.0f));
    return mesh;
}

MeshData MakeCapsule()
{
    MeshData mesh;
    const float radius = 0.5f * kDefaultCapsuleDiameter;
    // Half the height less the radius is the half length of the straight part: 1 - 0.5 = 0.5. The
    // height must not be below the diameter, or stretch turns negative and the halves overlap.
    AddSurfaceOfRevolution(mesh, SphereOutline(radius, 0.5f * kDefaultCapsuleHeight - radius));
    return mesh;
}

MeshData MakeCylinder()
{
    MeshData mesh;
    const float radius = 0.5f * kDefaultCylinderDiameter;
    const float top = 0.5f * kDefaultCylinderHeight;
    // Two outline points with level normals make the side only; the discs close the ends.
    AddSurfaceOfRevolution(mesh, {{radius, top, 1.0f, 0.0f, 1.0f}, {radius, -top, 1.0f, 0.0f, 0.0f}});
    AddDisc(mesh, radius, top, 1.0f);
    AddDisc(mesh, radius, -top, -1.0f);
    return mesh;
}

// Each face its own four corners, with the whole texture on it.
MeshData MakeCube()
{
    struct Face
    {
        Vector3f normal, u, v;
    };
    const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                          {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    MeshData mesh;
    const float half = 0.5f * kDefaultCubeSize;
    for (const Face& face : faces)
    {
        std::uint16_t corners[4];
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int corner = 0; corner < 4; ++corner)
        {
            // Turns uv values of 0 and 1 into -1 and +1 along the face's axes. On the -z face
            // corner 0 becomes (-1, -1, -1), which half then scales to (-0.5, -0.5, -0.5).
            const Vector3f offset = face.u * (2.0f * uvs[corner].x - 1.0f) + face.v * (2.0f * uvs[corner].y - 1.0f);
            corners[corner] = mesh.AddVertex((face.normal + offset) * half, face.normal, uvs[corner]);
        }
        mesh.AddQuad(corners[0], corners[1], corners[2], corners[3]);
    }
    return mesh;
}

// A grid, so vertex lighting varies across it.
MeshData MakePlane()
{
    MeshData mesh;
    const float half = 0.5f * kDefaultPlaneSize;
    const Vector3f up(0.0f, 1.0f, 0.0f);
    for (int row = 0; row <= kPlaneCells; ++row)
    {
        for (int column = 0; column <= kPlaneCells; ++column)
        {
            const float u = static_cast<float>(column) / kPlaneCells;
            const float v = static_cast<float>(row) / kPlaneCells;
            // Both axes run downwards as u and v grow: the first vertex is at (5, 0, 5), the last
            // at (-5, 0, -5).
            mesh.AddVertex(Vector3f(half - kDefaultPlaneSize * u, 0.0f, half - kDefaultPlaneSize * v), up,
                           Vector2f(u, v));
        }
    }
    // Matches the row-by-row order in which the vertices were added, 11 to a row: row 1, column 0
    // is vertex 11.
    const auto at = [](int row, int column) { return static_cast<std::uint16_t>(row * (kPlaneCells + 1) + column); };
    for (int row = 0; row < kPlaneCells; ++row)
        for (int column = 0; column < kPlaneCells; ++column)
            mesh.AddQuad(at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column));
    return mesh;
}

// Along increasing u, from each triangle's texture mapping, averaged at the
// vertices and made square to the normal; w tells which way v runs.
std::vector<Vector4f> ComputeTangents(const MeshData& mesh)
{
    std::vector<Vector3f> uDirections(mesh.positions.size());
    std::vector<Vector3f> vDirections(mesh.positions.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const std::uint16_t a = mesh.indices[i];
        const std::uint16_t b = mesh.indices[i + 1];
        const std::uint16_t c = mesh.indices[i + 2];
        const Vector3f e1 = mesh.positions[b] - mesh.positions[a];
        const Vector3f e2 = mesh.positions[c] - mesh.positions[a];
        const float du1 = mesh.uvs[b].x - mesh.uvs[a].x;
        const float dv1 = mesh.uvs[b].y - mesh.uvs[a].y;
        const float du2 = mesh.uvs[c].x - mesh.uvs[a].x;
        const float dv2 = mesh.uvs[c].y - mesh.uvs[a].y;
        // Twice the triangle's signed area in the texture. Near zero the mapping has no usable
        // direction and the divisions below would blow up, so the triangle is left out.
        const float determinant = du1 * dv2 - du2 * dv1;
        if (std::fabs(determinant) < 1e-12f)
            continue;
        // Solves e1 = du1 * U + dv1 * V and e2 = du2 * U + dv2 * V for U and V. With e1 (1,0,0),
        // e2 (1,1,0) and uv steps (1,0) and (1,1), the determinant is 1, U is (1,0,0) and V is
        // (0,1,0).
        const Vector3f uDirection = (e1 * dv2 - e2 * dv1) / determinant;
        const Vector3f vDirection = (e2 * du1 - e1 * du2) / determinant;
        for (std::uint16_t vertex : {a, b, c})
        {
            // Plain sums are enough for the average, because only their direction counts later.
            uDirections[vertex] += uDirection;
            vDirections[vertex] += vDirection;
        }
    }
    std::vector<Vector4f> tangents;
    tangents.reserve(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
    {
        const Vector3f& normal = mesh.normals[i];
        // Taking away the part along the normal leaves the tangent lying in the surface.
        Vector3f tangent = uDirections[i] - normal * Dot(normal, uDirections[i]);
        // A pole's vertices share no triangle with a texture mapping.
        if (SqrMagnitude(tangent) < 1e-12f)
            tangent = Cross(Vector3f(0.0f, 0.0f, 1.0f), normal);
        tangent = NormalizeSafe(tangent);
        // On the cube's -z face the normal (0,0,-1) crossed with the tangent (1,0,0) gives
        // (0,-1,0), while v runs along +y, so w is -1.
        const float handedness = Dot(Cross(normal, tangent), vDirections[i]) < 0.0f ? -1.0f : 1.0f;
        tangents.emplace_back(tangent.x, tangent.y, tangent.z, handedness);
    }
    return tangents;
}

Mesh& MakeMesh(const std::string& name, const MeshData& data)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetName(name.c_str());
    const auto count = static_cast<std::uint32_t>(data.positions.size());
    mesh->SetVertices(data.positions.data(), count);
    mesh->SetNormals(data.normals.data(), count);
    mesh->SetUV(0, data.uvs.data(), count);
    const std::vector<Vector4f> tangents = ComputeTangents(data);
    mesh->SetTangents(tangents.data(), count);
    mesh->SetSubMeshCount(1);
    // The length counts indices, three per triangle, not triangles.
    mesh->SetTriangles(data.indices.data(), static_cast<std::uint32_t>(data.indices.size()), 0, kTriangles16Bit);
    // Bounds come from the vertices, so this has to follow SetVertices.
    mesh->RecalculateBounds();
    return *mesh;
}
} // namespace

std::vector<Object*> AddDefaultMeshes(SerializedFileWriter& writer)
{
    const MeshData cube = MakeCube();
    const MeshData sphere = MakeSphere();
    const MeshData cylinder = MakeCylinder();
    const MeshData plane = MakePlane();
    const MeshData capsule = MakeCapsule();
    struct Row
    {
        std::int32_t fileID;
        const char* name;
        // Refers to one of the shapes built above, which outlive the table. Rows may share a
        // shape, but each gets its own Mesh.
        const MeshData& data;
    };
    const Row rows[] = {
        {10200, "Sphere", sphere},         {10202, "Cube", cube},           {10203, "Cylinder", cylinder},
        {10204, "Plane", plane},           {10205, "Capsule", capsule},     {10206, "New-Cylinder", cylinder},
        {10207, "New-Sphere", sphere},     {10208, "New-Capsule", capsule}, {10209, "New-Plane", plane},
    };
    std::vector<Object*> made;
    for (const Row& row : rows)
    {
        Mesh& mesh = MakeMesh(row.name, row.data);
        writer.AddObject(mesh, row.fileID);
        made.push_back(&mesh);
    }
    return made;
}
