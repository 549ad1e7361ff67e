// Feeds arbitrary bytes to the occlusion kit's loader. Every input must load
// or be refused; nothing may crash or read out of bounds. Data that loads is
// queried from every view cell with the gates closed and open, and no listed
// index may reach the static object count.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "External/occlusionkit/OcclusionData.h"
#include "External/occlusionkit/Visibility.h"

namespace
{
occlusionkit::Vec3 Center(const occlusionkit::Box& box)
{
    return {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
}

void QueryFromEveryCell(const occlusionkit::OcclusionData& data)
{
    using namespace occlusionkit;
    RuntimeVisibility runtime(data);
    std::vector<std::uint32_t> gates((data.GetGateCount() + 31) / 32, 0);
    runtime.SetGateBits(gates.empty() ? nullptr : gates.data());
    alignas(kOcclusionBufferAlignment) static std::uint8_t block[kOcclusionBufferSize];
    OcclusionBuffer* buffer = OcclusionBuffer::Construct(block, sizeof(block));
    std::vector<int> listed(data.GetStaticObjectCount());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int cell = 0; cell < data.GetViewCellCount() && cell < 64; ++cell)
    {
        for (std::uint32_t fill : {0u, ~0u})
        {
            for (std::uint32_t& word : gates)
                word = fill;
            QueryCamera camera;
            camera.SetWorldToClip(identity);
            camera.SetPosition(Center(data.GetViewCell(cell)));
            runtime.AttachBuffer(buffer);
            const int count = runtime.Query(RuntimeVisibility::kQueryUseBakedVisibility, listed.data(),
                                            static_cast<int>(listed.size()), camera);
            runtime.DetachBuffer();
            for (int i = 0; i < count; ++i)
            {
                if (listed[i] < 0 || listed[i] >= data.GetStaticObjectCount())
                    std::abort();
            }
            for (int target = 0; target < data.GetTargetCellCount() && target < 64; ++target)
                buffer->IsBoxVisible(data.GetTargetCell(target).min, data.GetTargetCell(target).max);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::unique_ptr<occlusionkit::OcclusionData> data = occlusionkit::OcclusionData::Load(bytes, size);
    if (data == nullptr)
        return 0;
    if (data->GetTotalSize() != size)
        std::abort();
    QueryFromEveryCell(*data);
    return 0;
}
