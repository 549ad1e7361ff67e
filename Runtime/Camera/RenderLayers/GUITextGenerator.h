#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Misc/TextVertex.h"
#include "Runtime/Geometry/Vector2.h"

class Font;

// What shapes one layout of a GUI text.
struct GUITextGeneratorSettings
{
    // Null lays out with the default font.
    Font* font = nullptr;
    std::vector<std::uint16_t> text;
    float zOffset = 0.0f;
    // 0 left, 1 centre, 2 right.
    std::int16_t alignment = 0;
    // 0 to 8: rows upper, middle, lower times columns left, centre, right.
    std::int16_t anchor = 0;
    float scale = 1.0f;
    float lineSpacing = 1.0f;
    float tabWidth = 0.0f;
    bool pixelCorrect = false;
    int fontSize = 0;
    int fontStyle = 0;
};

// Lays GUI texts out; the text subsystem installs its own when the font class
// starts, and until then no text has a layout.
class GUITextGenerator
{
public:
    virtual ~GUITextGenerator() = default;
    // The text block's centre and half-extents, in generator units.
    virtual void GetBounds(const GUITextGeneratorSettings& settings, Vector2f& outCentre, Vector2f& outExtents) = 0;
    // Writes the glyph quads (at most four vertices and six indices a UTF-16
    // unit of the text) and reports how many of each it wrote.
    virtual void WriteQuads(const GUITextGeneratorSettings& settings, TextVertex* vertices,
                            std::uint16_t* indices, int& outVertexCount, int& outIndexCount) = 0;
};

// Null restores having none.
void SetGUITextGenerator(GUITextGenerator* generator);
GUITextGenerator* GetGUITextGenerator();
