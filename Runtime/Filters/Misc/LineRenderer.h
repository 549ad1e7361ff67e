#pragma once

#include <vector>

#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

// A polyline drawn as a camera-facing strip whose width and colour change
// evenly from the first point to the last. The strip is built again at every
// draw; nothing of it is kept between frames.
class LineRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 120;
    static constexpr const char* kClassName = "LineRenderer";
    static constexpr bool kIsAbstract = false;

    LineRenderer(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelBindings& channels) override;

    // An index outside the positions logs an error and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    // A negative count logs an error and changes nothing; new positions are
    // at the origin.
    void SetVertexCount(int count);
    int GetVertexCount() const { return static_cast<int>(m_Positions.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetWidth(float start, float end);
    // Stored as bytes, each channel clamped to 0..1 first.
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    const LineParameters& GetParameters() const { return m_Parameters; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);

private:
    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", kStripFieldHideInEditor);
    transfer.Transfer(m_Parameters, "m_Parameters", kStripFieldHideInEditor);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Align();
}
