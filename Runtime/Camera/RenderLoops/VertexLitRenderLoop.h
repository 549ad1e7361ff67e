#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

class LightManager;

// Draws a list of objects with their vertex-lit technique, lit only by
// fixed-function lights: each object's most important ones, as many as the
// device has. Storage is kept between calls.
class VertexLitRenderLoop
{
public:
    static constexpr std::uint32_t kFirstPassBit = 1u << 16;
    static constexpr std::uint32_t kMultiPassBit = 1u << 17;

    VertexLitRenderLoop();

    void Render(RenderLoop& renderLoop, RenderObjectList& objects, bool opaque, bool linear);

    struct PerObject
    {
        float invScale;
        float lodFade;
        std::int32_t lightListOffset;
        std::int32_t subShaderIndex;
    };

    const dynamic_array<RenderPassEntry>& GetPasses() const { return m_Passes; }

private:
    void Prepare();
    void SortPasses(bool opaque);
    void Draw(bool srgbWrite);

    RenderLoop* m_RenderLoop = nullptr;
    RenderObjectList* m_Objects = nullptr;
    dynamic_array<PerObject> m_PerObject;
    dynamic_array<std::uint8_t> m_LightData;
    dynamic_array<std::uint8_t> m_Temp;
    dynamic_array<RenderPassEntry> m_Passes;
    BatchRenderer m_Batcher;
};

// Appends the object's light list (a count, then that many lights: the
// first min(n, device lights, 8) ranked ones) to lightData.
void SetupVertexLitObjectLights(const LightManager& manager, const VisibleNode& node, bool lightmapped,
                                dynamic_array<std::uint8_t>& lightData, dynamic_array<std::uint8_t>& temp);

// Set while the vertex-lit loop draws: the ES 1.1 device may then skip a
// repeated texture combiner set.
bool IsVertexLitDrawing();
