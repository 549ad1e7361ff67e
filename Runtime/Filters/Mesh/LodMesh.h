#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

struct MessageIdentifier;

// One run of m_IndexBuffer: a triangle list or one strip.
struct SubMesh
{
    std::uint32_t firstByte = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t isTriStrip = 0;
    // A strip counts only its triangles with three distinct indices.
    std::uint32_t triangleCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(firstByte, "firstByte", "UInt32");
        transfer.TransferWithTypeString(indexCount, "indexCount", "UInt32");
        transfer.TransferWithTypeString(isTriStrip, "isTriStrip", "UInt32");
        transfer.TransferWithTypeString(triangleCount, "triangleCount", "UInt32");
        transfer.TransferWithTypeString(firstVertex, "firstVertex", "UInt32");
        transfer.TransferWithTypeString(vertexCount, "vertexCount", "UInt32");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// Flags of Mesh::SetTriangles.
enum SetTrianglesFlags : std::uint32_t
{
    kTriangles16Bit = 1,
    kTrianglesStrip = 2,
    kTrianglesDirtyCollision = 4,
    // Only size the submesh's range; the caller writes the indices.
    kTrianglesSizeOnly = 8,
    // The submesh spans every vertex and takes the mesh's bounds.
    kTrianglesWholeMeshRange = 16
};

// Drawable geometry: at most 65535 vertices, 16-bit indices cut into
// submeshes, an optional four-bone skin with bind poses and local bounds.
// Every edit is validated against the vertex count before anything changes,
// announced to the objects on m_ObjectUsers, and reaches the device buffer
// only when a renderer next asks for it.
class Mesh : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 43;
    static constexpr const char* kClassName = "Mesh";
    static constexpr bool kIsAbstract = false;
    static constexpr std::uint32_t kMaxVertexCount = 65535;
    // Awake modes: read from a file and awoken on the loading thread; made at run time.
    static constexpr int kAwakeFromThreadedLoad = 3;
    static constexpr int kAwakeCreated = 4;

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    // Installs the meshes' answers to physics.
    static void InitializeClass();
    static void CleanupClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // On the loading thread, before the main thread integrates the mesh.
    void ThreadAwake() override;
    bool SkipsReferenceScan() const override { return true; }

    // Queries.
    std::uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    std::uint32_t GetChannelMask() const { return m_VertexData.GetChannelMask(); }
    std::uint32_t GetSubMeshCount() const { return static_cast<std::uint32_t>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(std::uint32_t submesh) const { return m_SubMeshes[submesh]; }
    // No range check.
    const std::uint16_t* GetSubMeshIndices(std::uint32_t submesh) const;
    std::uint32_t GetPrimitiveCount() const;
    // Every submesh as a triangle list (strips converted); the submesh count.
    std::uint32_t GetTriangles(LabelledUInt32Vector& triangles) const;
    void AppendSubMeshTriangles(LabelledUInt32Vector& triangles, std::uint32_t submesh) const;
    void GetSubMeshTriangles(LabelledUInt32Vector& triangles, std::uint32_t submesh) const;
    // A strip submesh's raw indices; nothing for a list.
    void GetTriangleStrip(LabelledUInt32Vector& strip, std::uint32_t submesh) const;
    bool GetTriangle(std::uint32_t triangle, std::uint32_t (&indices)[3]) const;
    // Each writes one value per vertex into an array of the vertex count.
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetUV(int set, Vector2f* out) const;
    void GetColors(ColorRGBAf* out) const;
    void GetColors32(ColorRGBA32* out) const;
    const VertexData& GetVertexData() const { return m_VertexData; }
    const dynamic_array<std::uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Skin; }
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_BindPose; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    std::uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(std::uint8_t level) { m_MeshCompression = level; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    int GetOwnerFilterID() const { return m_OwnerFilterID; }

    // Physics: cooked from the unscaled mesh on the first request and shared
    // by every collider that uses the mesh unscaled and unchanged.
    physicskit::ConvexMesh* GetSharedConvexMesh() { return m_CollisionMesh.GetSharedConvexMesh(*this); }
    physicskit::TriangleMesh* GetSharedTriangleMesh() { return m_CollisionMesh.GetSharedTriangleMesh(*this); }
    const CollisionMeshData& GetCollisionMeshData() const { return m_CollisionMesh; }

    // Edits. Each refuses data that breaks the mesh with a logged error and
    // then changes nothing.
    void SetVertices(const Vector3f* positions, std::uint32_t count);
    void SetNormals(const Vector3f* normals, std::uint32_t count);
    void SetTangents(const Vector4f* tangents, std::uint32_t count);
    void SetUV(int set, const Vector2f* uvs, std::uint32_t count);
    void SetColors(const ColorRGBAf* colors, std::uint32_t count);
    void SetColors32(const ColorRGBA32* colors, std::uint32_t count);
    bool SetBoneWeights(const BoneInfluence* influences, std::uint32_t count);
    void SetBindPoses(const Matrix4x4f* poses, std::uint32_t count);
    // indices are 16-bit with kTriangles16Bit, else 32-bit.
    bool SetTriangles(const void* indices, std::uint32_t count, std::uint32_t submesh, std::uint32_t flags);
    void SetSubMeshCount(std::uint32_t count);
    void Clear(bool keepVertexLayout);
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize();
    // The channels added. Null layout = the default one.
    std::uint32_t ResizeVertices(std::uint32_t count, std::uint32_t channels,
                                 const VertexStreamLayout* layout = nullptr);
    // Adds the channels the mesh lacks; never removes one.
    std::uint32_t FormatVertices(std::uint32_t channels);
    void FillVertexDefaults(std::uint32_t first, std::uint32_t count, std::uint32_t channels);
    void SetChannelsDirty(std::uint32_t channelsChanged, bool indicesChanged);
    void WaitOnUseFence();
    void SetUseFence(std::uint32_t fence)
    {
        m_UseFence = fence;
        m_HasUseFence = true;
    }

    // Skin forms for the skinning kernels: 4 → the skin, 2 → the two
    // strongest weights renormalised, 1 → the first bone index. Null for an
    // empty skin or another count.
    const void* GetSkinInfluences(int bonesPerVertex);
    std::int32_t GetMaxBoneIndex();
    // Per bone, the box of the vertices it influences, in its bind-pose space.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    void ClearSkinCache();

    // Positions, normals and tangents of source under matrix, the rest copied.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // The filter's own copy of mesh, made once; a new mesh without a source.
    static Mesh* InstantiateForFilter(Mesh* mesh, Object* filter);

    // Device buffers. Null while the mesh has no indices or no buffer.
    VBO* GetSharedVBO(std::uint32_t wantedChannels, std::uint32_t& missingChannels);
    bool UploadToVBO(std::uint32_t channels, std::uint32_t& missingChannels, VBO& vbo);
    VertexBufferData FillVertexBufferData(std::uint32_t channels, std::uint32_t& missingChannels);
    // Adds colours and uv2 the device is asked for but the mesh lacks.
    void EnsureDeviceChannels(std::uint32_t channels);
    IndexBufferData GetIndexBufferData() const;
    // The last submesh for an index past it.
    const SubMesh& GetSubMeshClamped(std::uint32_t submesh) const;

    // Users hear "OnDidModifyMesh", "OnDidModifyMeshBounds" and
    // "OnDidModifyMeshDelete"; each links and unlinks its own node.
    IntrusiveList<Object>& GetObjectUsers() { return m_ObjectUsers; }
    // Each node's owner is a one-frame renderer's mesh pointer, cleared when
    // the mesh is destroyed.
    IntrusiveList<Mesh*>& GetIntermediateUsers() { return m_IntermediateUsers; }

private:
    void NotifyObjectUsers(const MessageIdentifier& message);
    // Intermediate renderers need to hear only of the mesh's deletion.
    void ForgetIntermediateUsers();
    template <class T, class Convert>
    void SetChannel(int channel, const char* name, const T* values, std::uint32_t count, Convert convert);
    const std::uint16_t* IndexData() const;
    std::uint32_t IndexCount() const { return static_cast<std::uint32_t>(m_IndexBuffer.size() / 2); }
    bool ResizeSubMeshIndexRange(std::uint32_t submesh, std::uint32_t count);
    void UpdateSubMeshVertexRange(std::uint32_t submesh);
    void RecalculateSubMeshBounds(std::uint32_t submesh);
    // One empty submesh and no indices, skin or skin caches; the vertices
    // keep their channels at count 0 or go altogether.
    void ClearGeometry(bool keepVertexLayout);
    // Refuses a file whose parts disagree, leaving the mesh cleared.
    void ValidateLoadedGeometry();
    void LogError(const char* message) const;

    VertexData m_VertexData;
    std::uint8_t m_MeshCompression = 0;
    std::int32_t m_MeshUsageFlags = 0;
    dynamic_array<std::uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_CachedSkin2;
    dynamic_array<std::int32_t> m_CachedSkin1;
    std::int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB;
    CollisionMeshData m_CollisionMesh;
    IntrusiveList<Object> m_ObjectUsers;
    IntrusiveList<Mesh*> m_IntermediateUsers;
    std::uint32_t m_UseFence = 0;
    bool m_HasUseFence = false;
    std::int32_t m_OwnerFilterID = 0;
    VBO* m_VBO = nullptr;
    std::uint32_t m_ChannelsInVBO = 0;
    std::uint32_t m_MissingChannelsInVBO = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
};

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh references no other object.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.SetVersion(6);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 1);
    transfer.Align();

    constexpr bool kReading = std::is_same_v<TransferFunction, StreamedReadTransfer>;
    constexpr bool kWriting = std::is_same_v<TransferFunction, StreamedWriteTransfer>;
    CompressedMesh compressed;
    if (m_MeshCompression != 0 && (kReading || kWriting))
    {
        // The geometry travels in the compressed form; the plain fields go
        // empty, the bind poses in full.
        dynamic_array<std::uint8_t> indexBuffer(kMemVertexData);
        dynamic_array<BoneInfluence> skin(kMemGeometry);
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer", 1);
        transfer.Transfer(skin, "m_Skin", 1);
        transfer.Transfer(m_BindPose, "m_BindPose", 1);
        transfer.Transfer(vertexData, "m_VertexData", 1);
        transfer.Align();
        if constexpr (kWriting)
            compressed.Compress(MeshGeometry {m_VertexData, m_IndexBuffer, m_Skin, m_BindPose}, m_MeshCompression);
        transfer.Transfer(compressed, "m_CompressedMesh", 1);
        if constexpr (kReading)
        {
            dynamic_array<Matrix4x4f> compressedPoses(kMemGeometry);
            MeshGeometry geometry {m_VertexData, m_IndexBuffer, m_Skin, compressedPoses};
            compressed.Decompress(geometry);
            if (!compressedPoses.empty())
                m_BindPose = compressedPoses;
        }
    }
    else
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", 1);
        transfer.Transfer(m_Skin, "m_Skin", 1);
        transfer.Transfer(m_BindPose, "m_BindPose", 1);
        transfer.Transfer(m_VertexData, "m_VertexData", 1);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedMesh", 1);
    }
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);
    if constexpr (kReading)
        ValidateLoadedGeometry();
}
