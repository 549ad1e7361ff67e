/*
 * Converts caller-described point and triangle arrays into the cooked stream format. Triangle and
 * cloth meshes keep their own indices, while a convex mesh takes only the points and gets its
 * triangles from Bullet's hull. Each cook function gathers and checks its input before the first
 * store, so a refused description writes nothing to the stream. The allocator and output set by
 * InitCooking are shared by all of them through globals.
 */
#include "External/physicskit/Cooking.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cstring>

#include "External/physicskit/CookedMesh.h"
#include "External/physicskit/Stream.h"
#include "External/physicskit/UserOutputStream.h"

namespace physicskit {

namespace {

// Cooking is process-wide, like the SDK: one place to report to.
UserOutputStream* g_CookingOutput = nullptr;
UserAllocator* g_CookingAllocator = nullptr;

bool refuse(const char* message)
{
    // Without an output the refusal shows only in the return value.
    if (g_CookingOutput)
        g_CookingOutput->reportError(ErrorCode::InvalidParameter, message, __FILE__, __LINE__);
    return false;
}

bool gatherPoints(const SimpleTriangleMesh& desc, KitVector<Vec3>& points)
{
    if (desc.numVertices == 0 || desc.numVertices > kMaxCookedVertices || !desc.points || desc.pointStrideBytes < 12)
        return refuse("cooking: no points or a bad point stride");
    points.resize(desc.numVertices);
    const auto* base = static_cast<const unsigned char*>(desc.points);
    for (std::uint32_t i = 0; i < desc.numVertices; ++i) {
        // Copied bytewise because the stride may be any value from 12 up, so a point need not be
        // aligned for float; with stride 32, point 2 starts at byte 64.
        std::memcpy(&points[i], base + std::size_t(i) * desc.pointStrideBytes, sizeof(Vec3));
        if (!isFinite(points[i]))
            return refuse("cooking: a point is not finite");
    }
    return true;
}

bool gatherTriangles(const SimpleTriangleMesh& desc, KitVector<std::uint32_t>& indices)
{
    const bool small = (desc.flags & MeshFlag16BitIndices) != 0;
    const std::uint32_t indexSize = small ? 2 : 4;
    // The smallest stride is 6 bytes for 16-bit indices and 12 for 32-bit ones. The descriptor's
    // default of 12 also passes for 16-bit indices, so tightly packed ones need the stride set to
    // 6 or every second triangle is skipped.
    if (desc.numTriangles == 0 || desc.numTriangles > kMaxCookedTriangles || !desc.triangles ||
        desc.triangleStrideBytes < 3 * indexSize)
        return refuse("cooking: no triangles or a bad triangle stride");
    indices.resize(std::size_t(desc.numTriangles) * 3);
    const auto* base = static_cast<const unsigned char*>(desc.triangles);
    for (std::uint32_t t = 0; t < desc.numTriangles; ++t) {
        const unsigned char* triangle = base + std::size_t(t) * desc.triangleStrideBytes;
        for (std::uint32_t c = 0; c < 3; ++c) {
            std::uint32_t index = 0;
            if (small) {
                std::uint16_t shortIndex;
                std::memcpy(&shortIndex, triangle + c * 2, 2);
                index = shortIndex;
            } else {
                std::memcpy(&index, triangle + c * 4, 4);
            }
            if (index >= desc.numVertices)
                return refuse("cooking: a triangle index is out of range");
            indices[std::size_t(t) * 3 + c] = index;
        }
        // Exchanging two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1).
        if (desc.flags & MeshFlagFlipNormals)
            std::swap(indices[std::size_t(t) * 3 + 1], indices[std::size_t(t) * 3 + 2]);
    }
    return true;
}

// Fans every hull face into triangles, outward facing.
void triangulateHull(const btConvexHullComputer& hull, CookedMesh& mesh)
{
    for (int i = 0; i < hull.vertices.size(); ++i)
        mesh.vertices.push_back(Vec3{hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()});
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int v0 = first->getSourceVertex();
        int v1 = first->getTargetVertex();
        // Each further edge adds a triangle from v0 to the previous and the new corner, until an
        // edge leads back to v0. A face A B C D gives (A, B, C) and (A, C, D).
        for (const auto* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != v0; edge = edge->getNextEdgeOfFace()) {
            const int v2 = edge->getTargetVertex();
            mesh.indices.insert(mesh.indices.end(), {std::uint32_t(v0), std::uint32_t(v1), std::uint32_t(v2)});
            v1 = v2;
        }
    }
}

}  // namespace

bool InitCooking(UserAllocator* allocator, UserOutputStream* output)
{
    // Only the pointers are kept, so both objects must outlive the cooking calls that use them; a
    // second call replaces the first pair.
    g_CookingAllocator = allocator;
    g_CookingOutput = output;
    return true;
}

void CloseCooking()
{
    g_CookingAllocator = nullptr;
    g_CookingOutput = nullptr;
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    CookedMesh mesh(g_CookingAllocator);
    if (!gatherPoints(desc, mesh.vertices) || !gatherTriangles(desc, mesh.indices))
        return false;
    computeBounds(mesh.vertices, mesh.boundsMin, mesh.boundsMax);
    writeCookedMesh(mesh, CookedKind::TriangleMesh, stream);
    return true;
}

bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    // This limit is tighter than the one in gatherPoints, which would let through up to 1048576
    // vertices.
    if (desc.numVertices > kMaxClothVertices)
        return refuse("cooking: a cloth mesh has more vertices than 16-bit indices reach");
    CookedMesh mesh(g_CookingAllocator);
    if (!gatherPoints(desc, mesh.vertices) || !gatherTriangles(desc, mesh.indices))
        return false;
    computeBounds(mesh.vertices, mesh.boundsMin, mesh.boundsMax);
    // The flag goes ahead of the mesh's magic, so a reader must take this dword before calling
    // readCookedMesh. The mask drops the bits that only describe the source arrays, such as the
    // index width.
    stream.storeDword(desc.flags & ClothMeshTearable);
    writeCookedMesh(mesh, CookedKind::ClothMesh, stream);
    return true;
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    KitVector<Vec3> points{KitAllocator<Vec3>(g_CookingAllocator)};
    if (!gatherPoints(desc, points))
        return false;
    btConvexHullComputer hull;
    // The two zeros turn off Bullet's shrinking of the hull. Taking the address of element 0
    // relies on gatherPoints having refused an empty set.
    hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
    CookedMesh mesh(g_CookingAllocator);
    triangulateHull(hull, mesh);
    if (mesh.indices.empty())
        return refuse("cooking: the points span no volume");
    // Bounds come from the hull's vertices, not the input points, because the reader recomputes
    // them from the vertices it finds in the stream.
    computeBounds(mesh.vertices, mesh.boundsMin, mesh.boundsMax);
    writeCookedMesh(mesh, CookedKind::ConvexMesh, stream);
    return true;
}

}  // namespace physicskit
