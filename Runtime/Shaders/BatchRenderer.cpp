/*
 * Gathers draws that share one channel binding and hands them to the installed hooks. Add either
 * holds a draw or issues it at once; Flush sends what is held, as a batch or as a single draw.
 * Items are held only while m_Channels is non-null, which is why Flush can dereference it without
 * a test.
 */
#include "Runtime/Shaders/BatchRenderer.h"

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
BatchRendererHooks& Hooks()
{
    return InstalledHooks<BatchRendererHooks>::Get();
}

// Texture-coordinate generation reads object data, and without vertex
// positions there is nothing to transform: such draws go out one by one.
bool CanCollect(const BaseRenderer& renderer, const ChannelBindings& channels)
{
    const GfxDevice& device = GetGfxDevice();
    if (device.IsPositionRequiredForTexGenAny() || device.IsNormalRequiredForTexGenAny())
        return false;
    if ((channels.GetTargetMask() & (1u << kVertexInputVertex)) == 0)
        return false;
    return Hooks().IsBatchable(renderer);
}
} // namespace

void BatchRenderer::Add(BaseRenderer& renderer, int subsetIndex, const ChannelBindings* channels,
                        const Matrix4x4f& matrix, int matrixType)
{
    if (channels != m_Channels)
    {
        // Must run before the assignment: Flush draws the held items with the old binding and then
        // sets m_Channels to null.
        Flush();
        m_Channels = channels;
    }
    if (channels == nullptr || !CanCollect(renderer, *channels))
    {
        // The matrix is loaded even when channels is null and no draw follows.
        Hooks().LoadWorldMatrixWithType(matrix, matrixType);
        if (channels != nullptr)
            Hooks().RenderSubset(renderer, subsetIndex, *channels);
        return;
    }
    m_Items.push_back(BatchItem {matrix, &renderer, subsetIndex, matrixType});
}

void BatchRenderer::Flush()
{
    if (m_Items.size() == 1)
    {
        // A lone item skips the batch path and is drawn just like an uncollected one.
        const BatchItem& item = m_Items.front();
        Hooks().LoadWorldMatrixWithType(item.matrix, item.matrixType);
        Hooks().RenderSubset(*item.renderer, item.subsetIndex, *m_Channels);
    }
    else if (m_Items.size() > 1)
        Hooks().BatchRenderMeshes(m_Items.data(), static_cast<int>(m_Items.size()), *m_Channels);
    m_Items.clear();
    m_Channels = nullptr;
}
