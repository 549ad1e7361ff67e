#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ForwardObjectLights;

// Draws a list of objects with their forward technique, or their vertex-lit
// one where the shader has no forward technique: per-pixel lights in additive
// passes, the rest in the base pass. Storage is kept between calls.
class ForwardRenderLoop
{
public:
    // Packed pass word: light mode in bits 8 to 15, and the object's first
    // selected pass and "the object has two or more passes" above it.
    static constexpr std::uint32_t kFirstPassBit = 1u << 24;
    static constexpr std::uint32_t kMultiPassBit = 1u << 25;

    ForwardRenderLoop();

    void Render(RenderLoop& renderLoop, RenderObjectList& objects, bool opaque, bool linear);

    struct PerObject
    {
        float invScale;
        float lodFade;
        std::int32_t lightDataOffset;
        std::int32_t subShaderIndex;
    };

    // For tests: the passes of the last call, in drawing order.
    const dynamic_array<RenderPassEntry>& GetPasses() const { return m_Passes; }

private:
    void Prepare(bool linear);
    void SortPasses(bool opaque);
    void Draw(bool srgbWrite);
    const ForwardObjectLights& LightsOf(const PerObject& record) const;

    RenderLoop* m_RenderLoop = nullptr;
    RenderObjectList* m_Objects = nullptr;
    dynamic_array<PerObject> m_PerObject;
    dynamic_array<std::uint8_t> m_LightData;
    dynamic_array<std::uint8_t> m_Temp;
    dynamic_array<RenderPassEntry> m_Passes;
    BatchRenderer m_Batcher;
};
