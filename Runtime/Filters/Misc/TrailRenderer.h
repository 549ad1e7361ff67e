#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

// The five colours of a trail, from its head (key 0) to its tail (key 4).
struct TrailGradient
{
    static constexpr int kKeyCount = 5;
    ColorRGBA32 m_Color[kKeyCount];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[kKeyCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                                          "m_Color[4]"};
        for (int i = 0; i < kKeyCount; ++i)
            transfer.Transfer(m_Color[i], kNames[i]);
    }
};

// A fading ribbon behind a moving game object: it records the object's world
// position whenever the object has moved far enough, forgets points older than
// its lifetime, and draws head (the object's current position) to tail like a
// line. It may destroy its game object once it has faded out.
class TrailRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 96;
    static constexpr const char* kClassName = "TrailRenderer";
    static constexpr bool kIsAbstract = false;

    // No autodestruct; armed; armed and the trail has had more than two points.
    enum AutodestructState : std::int32_t
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        kAutodestructArmedAndGrown = 2
    };

    // One recorded point and the game time it was added at.
    struct TrailPoint
    {
        Vector3f position;
        float time;
    };

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelBindings& channels) override;

    void HandleTransformChanged() { moved = true; }

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return parameters.startWidth; }
    void SetStartWidth(float width) { parameters.startWidth = width; }
    float GetEndWidth() const { return parameters.endWidth; }
    void SetEndWidth(float width) { parameters.endWidth = width; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    const TrailGradient& GetColors() const { return m_Colors; }
    void SetColor(int key, const ColorRGBA32& color) { m_Colors.m_Color[key] = color; }
    bool GetAutodestruct() const { return autodestructState != kAutodestructOff; }
    // True arms it again, even after the trail has grown.
    void SetAutodestruct(bool autodestruct) { autodestructState = autodestruct ? kAutodestructArmed : kAutodestructOff; }
    AutodestructState GetAutodestructState() const { return autodestructState; }

    // Newest first.
    const std::deque<TrailPoint>& GetPoints() const { return points; }
    const AABB& GetBounds() const { return bounds; }

private:
    bool moved = false;
    LineParameters parameters;
    std::deque<TrailPoint> points;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    TrailGradient m_Colors;
    AABB bounds = AABB::zero;
    AutodestructState autodestructState = kAutodestructOff;
};

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", kStripFieldHideInEditor);
    transfer.Transfer(parameters.startWidth, "m_StartWidth", kStripFieldHideInEditor);
    transfer.Transfer(parameters.endWidth, "m_EndWidth", kStripFieldHideInEditor);
    transfer.Transfer(m_Colors, "m_Colors", kStripFieldHideInEditor);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    bool autodestruct = autodestructState != kAutodestructOff;
    transfer.Transfer(autodestruct, "m_Autodestruct");
    transfer.Align();
    // Reading true keeps a trail that already grew armed as it was.
    if (!autodestruct)
        autodestructState = kAutodestructOff;
    else if (autodestructState == kAutodestructOff)
        autodestructState = kAutodestructArmed;
}
