#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"

class ChannelBindings;
class Cloth;
class VBO;

// Draws the simulated surface of the cloth on its game object. The cloth
// keeps its render arrays in world space; they are copied into the
// renderer's dynamic buffer only when the cloth produced new data, the
// requested channels grew or the buffer lost its contents.
class ClothRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 161;
    static constexpr const char* kClassName = "ClothRenderer";
    static constexpr bool kIsAbstract = false;

    ClothRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void FinishLoad(int awakeMode) override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelBindings& channels) override;

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool IsPausedByRenderer() const { return pausedByRenderer; }

    // Channels the cloth lacks (uv, tangents, or normals fewer than the
    // vertices drawn) are left out and reported in missing.
    void UploadClothToVBO(std::uint32_t requestedChannels, std::uint32_t& missing);
    void RefreshClothData();
    void RecalculateBounds();

    VBO* GetVBO() const { return vbo; }
    std::uint32_t GetUploadedChannels() const { return uploadedChannels; }
    std::uint32_t GetMissingChannels() const { return missingChannels; }

private:
    Cloth* GetCloth() const;
    void EnsureVBO();

    VBO* vbo = nullptr;
    std::uint32_t uploadedChannels = 0;
    std::uint32_t missingChannels = 0;
    AABB bounds = AABB::zero;
    bool m_PauseWhenNotVisible = true;
    bool pausedByRenderer = false;
    bool clothBoundsDirty = true;
    // The buffer takes 16-bit indices; the cloth keeps 32-bit ones.
    std::vector<std::uint16_t> indices16;
};

template <class TransferFunction> void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}
