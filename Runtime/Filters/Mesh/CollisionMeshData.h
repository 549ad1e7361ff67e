#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
namespace physicskit {
class ConvexMesh;
class TriangleMesh;
}

// The mesh's positions (welded: vertices at exactly one position become the
// first of them) and its triangles as a 16-bit list, strips converted without
// their degenerate triangles. remap gives each mesh vertex its welded one.
// False for a mesh without vertices.
bool ExtractCollisionTriangles(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                               dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap);
// Cooks the mesh's collision geometry into stream: the convex hull of its
// points, or its triangles. With a scale in transformFlags (ScaleClass bits)
// the points are taken through the matrix's 3 x 3 part; a mirroring scale
// flips the triangles. False when there is no physics or the kit refuses.
bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                       MemoryStream& stream);
// Cooks and makes the kit object at once; null on failure. KitMesh is
// physicskit::ConvexMesh or physicskit::TriangleMesh; the caller owns it.
template <class KitMesh>
KitMesh* CreateCollisionMesh(const Mesh& mesh, const Matrix4x4f& matrix, int transformFlags);

// A mesh's cooked physics meshes, shared by every collider that uses the mesh
// unscaled and unchanged. Cooked on the loading thread when the mesh's usage
// flags ask for it (kept as streams until the main thread makes the kit
// objects), otherwise on the first request. Once the mesh changes after
// cooking, the data is dirty for good: colliders then cook private copies and
// the shared objects stay as they were.
class CollisionMeshData
{
public:
    // m_MeshUsageFlags bits asking for cooking on the loading thread.
    static constexpr int kPreCookConvex = 2;
    static constexpr int kPreCookTriangles = 4;

    CollisionMeshData() = default;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    bool IsDirty() const { return m_Dirty; }
    // Only cooked data can go out of date.
    void MarkDirty();
    // On the loading thread: writes the two slots and nothing else.
    void PreCook(const Mesh& mesh);
    // Mode bit 1: read from a file; bit 2: the loading-thread awake ran.
    void FinishLoad(int awakeMode);
    // Hands the kit objects back; the data is empty afterwards.
    void Release();

    // Made on the first request from the unscaled mesh and kept; null when
    // cooking fails.
    physicskit::ConvexMesh* GetSharedConvexMesh(const Mesh& mesh);
    physicskit::TriangleMesh* GetSharedTriangleMesh(const Mesh& mesh);

    // What the slots hold now, for inspection; nothing is made here.
    physicskit::ConvexMesh* GetConvexMesh() const { return m_Convex.object; }
    physicskit::TriangleMesh* GetTriangleMesh() const { return m_Triangles.object; }
    const MemoryStream* GetConvexStream() const { return m_Convex.stream.get(); }
    const MemoryStream* GetTriangleStream() const { return m_Triangles.stream.get(); }

private:
    // Between the loading-thread cooking and the main-thread awake a slot
    // holds the cooked stream; afterwards the kit object, or nothing.
    template <class KitMesh> struct Slot
    {
        KitMesh* object = nullptr;
        std::unique_ptr<MemoryStream> stream;
        bool IsFilled() const { return object != nullptr || stream != nullptr; }
    };

    template <class KitMesh> static void PreCookSlot(const Mesh& mesh, Slot<KitMesh>& slot);
    template <class KitMesh> static void CreateFromStream(Slot<KitMesh>& slot);
    template <class KitMesh> static KitMesh* GetShared(const Mesh& mesh, Slot<KitMesh>& slot);
    template <class KitMesh> static void ReleaseSlot(Slot<KitMesh>& slot);

    Slot<physicskit::ConvexMesh> m_Convex;
    Slot<physicskit::TriangleMesh> m_Triangles;
    bool m_Dirty = false;
};
