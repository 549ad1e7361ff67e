/*
 * Cooks a mesh's triangles into the physics kit's convex or triangle form and keeps one shared,
 * unscaled object of each kind. PreCook can store a cooked stream ahead of time; FinishLoad or the
 * first getter call turns it into an object, and a getter without a usable stream cooks on the
 * spot. CreateCollisionMesh instead builds a separate object for a given scale, outside the shared
 * slots. All cooking and object creation need the physics SDK to exist.
 */
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include <algorithm>
#include <utility>

#include "External/physicskit/Cooking.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/SDK.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/WeldVertices.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"

namespace
{
// The kit's operations for each kind of cooked mesh.
template <class KitMesh> struct KitMeshKind;

// The general template has no body, so using a kit type without a specialization fails to compile.
// kConvex picks the description CookCollisionMesh fills, and must match what Create expects in the
// stream.
template <> struct KitMeshKind<physicskit::ConvexMesh>
{
    static constexpr bool kConvex = true;
    static physicskit::ConvexMesh* Create(physicskit::SDK& sdk, const MemoryStream& stream)
    {
        return sdk.createConvexMesh(stream);
    }
    static void Release(physicskit::SDK& sdk, physicskit::ConvexMesh& mesh) { sdk.releaseConvexMesh(mesh); }
};

template <> struct KitMeshKind<physicskit::TriangleMesh>
{
    static constexpr bool kConvex = false;
    static physicskit::TriangleMesh* Create(physicskit::SDK& sdk, const MemoryStream& stream)
    {
        return sdk.createTriangleMesh(stream);
    }
    static void Release(physicskit::SDK& sdk, physicskit::TriangleMesh& mesh) { sdk.releaseTriangleMesh(mesh); }
};

// Adds a submesh's triangles behind those already in indices, always as a plain list. False means
// the array could not grow.
bool AppendSubMesh(const Mesh& mesh, std::uint32_t submesh, dynamic_array<std::uint16_t>& indices)
{
    const SubMesh& range = mesh.GetSubMesh(submesh);
    const std::uint16_t* source = mesh.GetSubMeshIndices(submesh);
    const int count = static_cast<int>(range.indexCount);
    const std::size_t start = indices.size();
    if (range.isTriStrip == 0)
    {
        if (!indices.SetSize(start + range.indexCount))
            return false;
        std::copy(source, source + count, indices.begin() + start);
        return true;
    }
    // Counted first so the array gets its exact size. The strip 0 1 2 2 3 has three candidate
    // triangles, but two repeat index 2, so one triangle and three indices are added.
    const std::size_t triangles = static_cast<std::size_t>(CountNonDegenerateStripTriangles(source, count));
    if (!indices.SetSize(start + 3 * triangles))
        return false;
    StripToTriangleList(source, count, indices.begin() + start);
    return true;
}
} // namespace

bool ExtractCollisionTriangles(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                               dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap)
{
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || !positions.SetSize(vertexCount))
        return false;
    mesh.GetVertices(positions.data());
    indices.clear();
    for (std::uint32_t submesh = 0; submesh < mesh.GetSubMeshCount(); ++submesh)
        if (!AppendSubMesh(mesh, submesh, indices))
            return false;
    // Runs once all submeshes are in, so vertices shared across submesh borders can merge too. It
    // may shorten positions, so later code must take the count from there and not from the mesh.
    WeldVertices(positions, indices, remap);
    return true;
}

bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                       MemoryStream& stream)
{
    // Cooking is started with the physics SDK; without it nothing cooks.
    if (GetDynamicsSDK() == nullptr)
        return false;
    dynamic_array<Vector3f> positions(kMemPhysicsTemp);
    dynamic_array<std::uint16_t> indices(kMemPhysicsTemp);
    dynamic_array<std::uint16_t> remap(kMemPhysicsTemp);
    if (!ExtractCollisionTriangles(mesh, positions, indices, remap))
        return false;
    // Without a scale flag the matrix is ignored, whatever it holds. Scaling comes after the weld,
    // so which vertices merge does not depend on the scale.
    if ((transformFlags & (ScaleUniform | ScaleNonUniform)) != 0)
        for (Vector3f& position : positions)
            position = matrix.MultiplyVector3(position);
    // The kit wants more than a single triangle: the same one twice serves.
    if (indices.size() == 3)
    {
        // Copied out first because push_back may move the array it would be reading from. Three
        // indices become six, which gives numTriangles 2 below.
        const std::uint16_t triangle[3] = {indices[0], indices[1], indices[2]};
        for (std::uint16_t index : triangle)
            indices.push_back(index);
    }

    if (convex)
    {
        // The kit builds the hull from the points alone, so the triangles and their winding play
        // no part here.
        physicskit::ConvexMeshDesc desc;
        desc.numVertices = static_cast<std::uint32_t>(positions.size());
        desc.numTriangles = 0;
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.triangleStrideBytes = 0;
        desc.points = positions.data();
        desc.triangles = nullptr;
        desc.flags = physicskit::ConvexFlagComputeConvex;
        return physicskit::CookConvexMesh(desc, stream);
    }
    physicskit::TriangleMeshDesc desc;
    desc.numVertices = static_cast<std::uint32_t>(positions.size());
    desc.numTriangles = static_cast<std::uint32_t>(indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(std::uint16_t);
    // The description only borrows these temporary arrays, so they have to live until cooking
    // returns.
    desc.points = positions.data();
    desc.triangles = indices.data();
    desc.flags = physicskit::MeshFlag16BitIndices;
    // Mirroring on an odd number of axes reverses the winding: a scale of (-1,1,1) needs the flip,
    // while (-1,-1,1) does not.
    if ((transformFlags & ScaleOddNegative) != 0)
        desc.flags |= physicskit::MeshFlagFlipNormals;
    return physicskit::CookTriangleMesh(desc, stream);
}

// Returns a new object that no slot keeps, so releasing it is up to the caller. Null means cooking
// failed or the kit refused the stream.
template <class KitMesh> KitMesh* CreateCollisionMesh(const Mesh& mesh, const Matrix4x4f& matrix, int transformFlags)
{
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, KitMeshKind<KitMesh>::kConvex, matrix, transformFlags, stream))
        return nullptr;
    physicskit::SDK* sdk = GetDynamicsSDK();
    return sdk != nullptr ? KitMeshKind<KitMesh>::Create(*sdk, stream) : nullptr;
}

// The template's body is only in this source file, so callers elsewhere link against these two
// instantiations. A further kit type needs a line here and its own KitMeshKind.
template physicskit::ConvexMesh* CreateCollisionMesh<physicskit::ConvexMesh>(const Mesh&, const Matrix4x4f&, int);
template physicskit::TriangleMesh* CreateCollisionMesh<physicskit::TriangleMesh>(const Mesh&, const Matrix4x4f&,
                                                                                  int);

void CollisionMeshData::MarkDirty()
{
    // With both slots unfilled there is nothing that could be out of date.
    if (m_Convex.IsFilled() || m_Triangles.IsFilled())
        m_Dirty = true;
}

template <class KitMesh> void CollisionMeshData::PreCookSlot(const Mesh& mesh, Slot<KitMesh>& slot)
{
    auto stream = std::make_unique<MemoryStream>(nullptr, 0);
    // The stream goes into the slot only after a successful cook; a failure leaves the slot as it
    // was.
    if (CookCollisionMesh(mesh, KitMeshKind<KitMesh>::kConvex, Matrix4x4f::identity, ScaleNone, *stream))
        slot.stream = std::move(stream);
}

// Both bits may be set, and then both forms are cooked. With neither, the work waits for the
// getters.
void CollisionMeshData::PreCook(const Mesh& mesh)
{
    const int usage = mesh.GetMeshUsageFlags();
    if ((usage & kPreCookTriangles) != 0)
        PreCookSlot(mesh, m_Triangles);
    if ((usage & kPreCookConvex) != 0)
        PreCookSlot(mesh, m_Convex);
}

template <class KitMesh> void CollisionMeshData::CreateFromStream(Slot<KitMesh>& slot)
{
    physicskit::SDK* sdk = GetDynamicsSDK();
    // Without the SDK the stream is kept, so a later call can still use it.
    if (slot.stream == nullptr || sdk == nullptr)
        return;
    // A stream the kit refuses leaves the slot empty.
    slot.object = KitMeshKind<KitMesh>::Create(*sdk, *slot.stream);
    // Dropped even when creation failed, so GetShared then cooks from the mesh instead of trying
    // the same bytes again.
    slot.stream.reset();
}

void CollisionMeshData::FinishLoad(int awakeMode)
{
    constexpr int kReadFromFile = 1;
    constexpr int kLoadingThreadAwakeRan = 2;
    // Tested before the streams become objects below. For filled slots, mode 0 only sets the flag,
    // 1 does nothing, 2 sets it and creates the objects, and 3 creates them without setting it.
    if ((m_Convex.IsFilled() || m_Triangles.IsFilled()) && (awakeMode & kReadFromFile) == 0)
        m_Dirty = true;
    if ((awakeMode & kLoadingThreadAwakeRan) != 0)
    {
        CreateFromStream(m_Triangles);
        CreateFromStream(m_Convex);
    }
}

// An existing object is returned as it is; otherwise the stream is tried first and a fresh cook
// second. The slot keeps ownership. A null result is not remembered, so the next call tries again.
template <class KitMesh> KitMesh* CollisionMeshData::GetShared(const Mesh& mesh, Slot<KitMesh>& slot)
{
    // A stream cooked on the loading thread whose awake did not make the object yet.
    CreateFromStream(slot);
    if (slot.object == nullptr)
        slot.object = CreateCollisionMesh<KitMesh>(mesh, Matrix4x4f::identity, ScaleNone);
    return slot.object;
}

physicskit::ConvexMesh* CollisionMeshData::GetSharedConvexMesh(const Mesh& mesh)
{
    return GetShared(mesh, m_Convex);
}

physicskit::TriangleMesh* CollisionMeshData::GetSharedTriangleMesh(const Mesh& mesh)
{
    return GetShared(mesh, m_Triangles);
}

template <class KitMesh> void CollisionMeshData::ReleaseSlot(Slot<KitMesh>& slot)
{
    physicskit::SDK* sdk = GetDynamicsSDK();
    // If the SDK is already gone the object cannot be handed back, and only the pointer is
    // cleared.
    if (slot.object != nullptr && sdk != nullptr)
        KitMeshKind<KitMesh>::Release(*sdk, *slot.object);
    slot.object = nullptr;
    slot.stream.reset();
}

// Pointers the getters gave out earlier must not be used after this. The next getter call cooks
// again from the mesh it is given.
void CollisionMeshData::Release()
{
    ReleaseSlot(m_Triangles);
    ReleaseSlot(m_Convex);
}
