#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

// A terrain piece whose heightmap refines heights on the mesh.
struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};

// The baked navigation asset of a scene: a tile-set blob turned into a
// navigation mesh and a query object when loaded, and the static queries
// scripts make on it. Queries on an asset without a mesh answer false or 0.
class NavMesh : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 194;
    static constexpr const char* kClassName = "NavMesh";
    static constexpr bool kIsAbstract = false;
    static constexpr int kQueryNodeCount = 2048;

    NavMesh(MemLabelId label, ObjectCreationMode mode);
    ~NavMesh() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    // Rebuilds the mesh and query from the blob; a bad blob logs an error and
    // leaves the asset without a mesh.
    void Create();
    void Destroy();

    // The polygon count; 0 leaves the path as it was when an end snaps to no
    // polygon, and marks it invalid when the search fails.
    int CalculatePolygonPath(const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter,
                             NavMeshPathData& path) const;
    // 0 unless the corners fit in maxCorners.
    int CalculatePathCorners(const NavMeshPathData& path, Vector3f* corners, int maxCorners) const;
    bool SamplePosition(const Vector3f& position, NavMeshHit& hit, const dtQueryFilter& filter,
                        float maxDistance) const;
    bool FindClosestEdge(const Vector3f& position, NavMeshHit& hit, const dtQueryFilter& filter) const;
    // True when the ray was stopped before the target.
    bool Raycast(const Vector3f& source, const Vector3f& target, NavMeshHit& hit, const dtQueryFilter& filter) const;

    void SetMeshData(const std::uint8_t* data, std::size_t size) { m_MeshData.Assign(data, data + size); }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }
    const std::vector<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    dtNavMesh* GetInternalNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetInternalNavMeshQuery() const { return m_NavMeshQuery; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

private:
    bool CreateDetourObjects();
    void WarnHeightmapsNotRead() const;
    // The nearest polygon within the query extents, 0 when none.
    dtPolyRef SnapToMesh(const Vector3f& position, const dtQueryFilter& filter, Vector3f& snapped) const;

    Vector3f m_QueryExtents{1.0f, 1.0f, 1.0f};
    dynamic_array<std::uint8_t> m_MeshData;
    // A standard vector: the reader consumes a resource-image form of it and
    // keeps the contents, so stored file references are never taken as IDs.
    std::vector<HeightmapData> m_Heightmaps;
    dtNavMesh* m_NavMesh = nullptr;
    // Mutable in the library's sense: searches keep their state in it.
    dtNavMeshQuery* m_NavMeshQuery = nullptr;
};

// A filter with the defaults and the script's layer mask as include mask.
dtQueryFilter MakeNavMeshFilter(std::uint32_t layerMask);

template <class TransferFunction> void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        if (transfer.GetCachedReader().HasActiveResourceImage())
            WarnHeightmapsNotRead();
    }
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}
