// Reads a whole mesh from arbitrary bytes, as a streamed file holds it (plain
// or compressed), then checks that what it kept holds together and runs the
// operations that walk its indices, skin and bind poses.
#include <cstddef>
#include <cstdint>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "fuzz/FuzzInput.h"

namespace
{
// Submeshes back to back inside the index buffer, every index below the
// vertex count, a skin of one record per vertex or none.
void CheckMesh(const Mesh& mesh)
{
    const dynamic_array<std::uint8_t>& indexBuffer = mesh.GetIndexBuffer();
    std::uint64_t next = 0;
    for (std::uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        const SubMesh& submesh = mesh.GetSubMesh(i);
        quorva::fuzz::require(submesh.firstByte == next, "submeshes lie back to back");
        next += std::uint64_t {submesh.indexCount} * 2;
        quorva::fuzz::require(next <= indexBuffer.size(), "submeshes lie inside the index buffer");
    }
    const auto* indices = reinterpret_cast<const std::uint16_t*>(indexBuffer.data());
    for (std::size_t i = 0; i < indexBuffer.size() / 2; ++i)
        quorva::fuzz::require(indices[i] < mesh.GetVertexCount(), "indices reference vertices");
    quorva::fuzz::require(mesh.GetSkin().empty() || mesh.GetSkin().size() == mesh.GetVertexCount(),
                          "one skin record per vertex or none");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(data, data + size);
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, size);

    // Without the engine: no users, no device buffer.
    static Mesh* const mesh = new Mesh(kMemBaseObject, kCreateObjectDefault);
    mesh->VirtualTransfer(transfer);
    transfer.GetCachedReader().End();
    CheckMesh(*mesh);

    LabelledUInt32Vector triangles(kMemGeometryTemp);
    mesh->GetTriangles(triangles);
    mesh->RecalculateBounds();
    mesh->ClearSkinCache();
    mesh->GetCachedBonesBounds();
    mesh->GetSkinInfluences(1);
    mesh->GetSkinInfluences(2);
    quorva::fuzz::require(mesh->GetMaxBoneIndex() >= 0, "bone indices are not negative");

    dynamic_array<std::uint8_t> written(kMemDefault);
    MemoryCacheWriter writer(written);
    StreamedWriteTransfer write;
    write.GetCachedWriter().InitWrite(writer);
    mesh->VirtualTransfer(write);
    write.GetCachedWriter().FinishWriting();
    return 0;
}
