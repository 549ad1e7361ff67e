#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GUI/UTF16Text.h"

class ChannelBindings;
class Font;
class Mesh;

// One string laid out for the immediate-mode GUI: a quad per character in
// pixels (y down) and where the text cursor stands before each character,
// kept in a process-wide cache keyed by everything that shapes the layout.
// Entries unused for six frames are dropped by the player loop.
class TextMeshGenerator2
{
public:
    // Alignment 9 matches an entry of any alignment.
    static constexpr int kAnyAlignment = 9;

    // From the cache, laid out on first request; null when there is neither
    // the font nor the built-in default font. A size or style on a font that
    // is not dynamic is dropped, with a warning when the entry is made.
    static TextMeshGenerator2* Get(const UTF16Text& text, Font* font, int alignment, float wrapWidth,
                                   float tabSize, int fontSize, int fontStyle);
    // Drops the entries not used for six frames.
    static void GarbageCollect();
    static void Flush();
    static std::size_t GetCacheSize();

    TextMeshGenerator2(const UTF16Text& text, int fontInstanceID, int alignment, float wrapWidth, float tabSize,
                       int fontSize, int fontStyle);
    // Destroys the mesh with the generator.
    ~TextMeshGenerator2();
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;

    // The generator's font, else the built-in default.
    Font* GetFont() const;
    // Where the alignment point of the text goes in rect.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const;
    // Relative to the alignment point; y is 0.
    const Rectf& GetRect() const { return m_Rect; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    // The runtime mesh of the quads (position and uv, one submesh); null
    // before generation or without a font.
    Mesh* GetMesh() const;
    // Draws the mesh's submesh with the active pass's channels and marks the
    // entry used this frame.
    void Render(const ChannelBindings& channels);

    // Four corners a quad, as positions (z 0) and texture coordinates, and
    // six indices a drawn character.
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector2f>& GetUVs() const { return m_UVs; }
    const std::vector<std::uint16_t>& GetIndices() const { return m_Indices; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

private:
    bool Matches(const UTF16Text& text, int fontInstanceID, int alignment, float wrapWidth, float tabSize,
                 int fontSize, int fontStyle) const;
    void Generate();
    int LineHeight(const Font& font) const;
    void ZeroQuad(int index, float x, float y);
    // Moves the quads and cursor positions of count characters from first.
    void Shift(int first, int count, float dx, float dy);
    void AlignLine(int first, int count, float width);
    // Hands the laid-out quads and indices to the mesh, made on first use.
    void FillMesh();

    float m_WrapWidth;
    int m_Alignment;
    float m_TabSize;
    int m_FontInstanceID;
    int m_FontSize;
    int m_FontStyle;
    Rectf m_Rect;
    UTF16Text m_Text;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UVs;
    std::vector<std::uint16_t> m_Indices;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
    // By instance ID: the engine destroys every object when it stops, and a
    // generator may outlive that.
    int m_MeshInstanceID = 0;
};
