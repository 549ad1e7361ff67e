#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Misc/InstalledHooks.h"

class BaseRenderer;
class ChannelBindings;

struct BatchItem
{
    Matrix4x4f matrix;
    BaseRenderer* renderer = nullptr;
    int subsetIndex = 0;
    int matrixType = 0;
};

// What the batch renderer asks of renderers and the scene, whose code
// installs it.
class BatchRendererHooks
{
public:
    virtual ~BatchRendererHooks() = default;
    // Only renderers of the batchable kind collect.
    virtual bool IsBatchable(const BaseRenderer&) { return false; }
    virtual void LoadWorldMatrixWithType(const Matrix4x4f&, int) {}
    virtual void RenderSubset(BaseRenderer&, int, const ChannelBindings&) {}
    virtual void BatchRenderMeshes(const BatchItem*, int, const ChannelBindings&) {}
};

// Collects the draws of one shader pass so that small meshes can go to the
// device as one dynamic batch.
class BatchRenderer
{
public:
    ~BatchRenderer() { Flush(); }

    // A different channel binding flushes what was collected first.
    void Add(BaseRenderer& renderer, int subsetIndex, const ChannelBindings* channels, const Matrix4x4f& matrix,
             int matrixType);
    void Flush();
    void Reserve(std::size_t count) { m_Items.reserve(count); }

private:
    std::vector<BatchItem> m_Items;
    const ChannelBindings* m_Channels = nullptr;
};
