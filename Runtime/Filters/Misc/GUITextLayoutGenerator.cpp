/*
 * Answers each GUI text request with a TextLayout built on the spot: the settings are copied in,
 * the layout measures the text or writes its quads, and the result goes back through the out
 * parameters. The generator keeps nothing between calls, so bounds match quads only when both are
 * asked for with the same settings. Its single static instance is reached through the pointer that
 * SetGUITextGenerator stores.
 */
#include "Runtime/Filters/Misc/GUITextLayoutGenerator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/RenderLayers/GUITextGenerator.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector2.h"

namespace
{
void FillLayout(const GUITextGeneratorSettings& settings, TextLayout& layout)
{
    layout.SetFont(settings.font);
    layout.offsetZ = settings.zOffset;
    layout.alignment = settings.alignment;
    layout.anchor = settings.anchor;
    layout.characterSize = settings.scale;
    layout.lineSpacing = settings.lineSpacing;
    layout.tabWidth = settings.tabWidth;
    layout.pixelCorrect = settings.pixelCorrect;
    layout.fontSize = settings.fontSize;
    layout.fontStyle = settings.fontStyle;
    // Four vertices a unit must stay addressable by 16-bit indices.
    const std::size_t units = std::min(settings.text.size(), static_cast<std::size_t>(TextLayout::kMaxCodeUnits));
    // The text is already in 16-bit code units, so SetText and its conversion are bypassed and the
    // cut has to be made here. At the limit, 16384 units give 65536 vertices, the last at index
    // 65535.
    layout.text.Assign(settings.text.data(), settings.text.data() + units);
}

class GUITextLayoutGenerator final : public GUITextGenerator
{
public:
    void GetBounds(const GUITextGeneratorSettings& settings, Vector2f& outCentre, Vector2f& outExtents) override
    {
        TextLayout layout;
        FillLayout(settings, layout);
        const AABB bounds = layout.GetBounds();
        // The extents are half the width and height, measured from the centre; the depth is
        // dropped.
        outCentre = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        outExtents = Vector2f(bounds.m_Extent.x, bounds.m_Extent.y);
    }

    void WriteQuads(const GUITextGeneratorSettings& settings, TextVertex* vertices, std::uint16_t* indices,
                    int& outVertexCount, int& outIndexCount) override
    {
        TextLayout layout;
        FillLayout(settings, layout);
        const TextLayout::Result result = layout.Layout(vertices, indices);
        outVertexCount = result.vertexCount;
        outIndexCount = result.indexCount;
    }
};

GUITextLayoutGenerator gGUITextLayoutGenerator;
} // namespace

void InstallGUITextLayoutGenerator()
{
    SetGUITextGenerator(&gGUITextLayoutGenerator);
}

void RemoveGUITextLayoutGenerator()
{
    if (GetGUITextGenerator() == &gGUITextLayoutGenerator)
        SetGUITextGenerator(nullptr);
}
