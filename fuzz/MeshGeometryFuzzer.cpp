// Reads a mesh's vertex data and its compressed form from arbitrary bytes, as
// a streamed file holds them, then rebuilds the geometry from the compressed
// form and walks everything it produced. The input is the byte form of a
// VertexData followed by that of a CompressedMesh.
#include <cstddef>
#include <cstdint>

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "fuzz/FuzzInput.h"

namespace
{
// Every present channel lies inside the block for every vertex.
void CheckVertexData(const VertexData& data)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        if (!info.IsPresent() || data.GetVertexCount() == 0)
            continue;
        quorva::fuzz::require(data.GetDataPtr() != nullptr, "present channels have a block");
        const std::uint64_t last = std::uint64_t(info.offset) + std::uint64_t(info.stride) * (data.GetVertexCount() - 1) +
                                   std::uint64_t(GetVertexChannelByteSize(channel));
        quorva::fuzz::require(last <= data.GetDataSize(), "channels lie inside the block");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(data, data + size);
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, size);

    VertexData vertices;
    CompressedMesh compressed;
    transfer.Transfer(vertices, "m_VertexData");
    transfer.Transfer(compressed, "m_CompressedMesh");
    transfer.GetCachedReader().End();
    CheckVertexData(vertices);

    VertexData rebuilt;
    dynamic_array<std::uint8_t> indices(kMemVertexData);
    dynamic_array<BoneInfluence> skin(kMemGeometry);
    dynamic_array<Matrix4x4f> bindPoses(kMemGeometry);
    MeshGeometry geometry {rebuilt, indices, skin, bindPoses};
    if (compressed.Decompress(geometry))
    {
        CheckVertexData(rebuilt);
        const std::uint16_t* index = reinterpret_cast<const std::uint16_t*>(indices.data());
        for (std::size_t i = 0; i < indices.size() / 2; ++i)
            quorva::fuzz::require(index[i] < rebuilt.GetVertexCount(), "indices reference vertices");
        quorva::fuzz::require(skin.empty() || skin.size() == rebuilt.GetVertexCount(),
                              "one skin record per vertex or none");
    }
    return 0;
}
