/*
 * Lays text out as one quad and one cursor position per character, and keeps the results in a
 * process-wide cache keyed by text, font and layout settings. Get finds or builds an entry;
 * building fills the arrays and a hidden mesh, which Render draws and the cursor queries
 * complement. Vertices are relative to an alignment anchor, and GetTextOffset places that anchor
 * inside a given rectangle. A cache hit and a Render stamp the entry with the current frame, and
 * GarbageCollect drops entries with old stamps, so a pointer from Get must not be held across a
 * collection or a Flush.
 */
#include "Runtime/GUI/TextMeshGenerator2.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Filters/Misc/BuiltinFont.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::uint16_t kLayoutLineFeed = 10;
constexpr std::uint16_t kLayoutSpace = 32;
constexpr std::uint16_t kLayoutTab = 9;
// Four vertices a quad must stay addressable by 16-bit indices.
constexpr int kMaxLaidOutCharacters = 16382;
// An entry last stamped in frame 10 is still kept in frame 15 and goes in a collection at frame
// 16.
constexpr int kFramesKept = 6;

// Entries are held by unique_ptr, so a pointer handed out stays good when the vector grows.
std::vector<std::unique_ptr<TextMeshGenerator2>>& GeneratorCache()
{
    static std::vector<std::unique_ptr<TextMeshGenerator2>> cache;
    return cache;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float Round(float value)
{
    return std::floor(value + 0.5f);
}

int CurrentFrame()
{
    return GetTimeManagerAccess().GetFrameCount();
}
} // namespace

TextMeshGenerator2* TextMeshGenerator2::Get(const UTF16Text& text, Font* font, int alignment, float wrapWidth,
                                            float tabSize, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    const bool overrideIgnored = !font->IsDynamic() && (fontSize != 0 || fontStyle != 0);
    // Cleared before the lookup, so requests that differ only in overrides the font ignores share
    // one entry.
    if (!font->IsDynamic())
    {
        fontSize = 0;
        fontStyle = 0;
    }
    for (const std::unique_ptr<TextMeshGenerator2>& entry : GeneratorCache())
    {
        if (entry->Matches(text, font->GetInstanceID(), alignment, wrapWidth, tabSize, fontSize, fontStyle))
        {
            entry->m_LastUsedFrame = CurrentFrame();
            return entry.get();
        }
    }
    // Reached only on a miss, so text that stays cached does not repeat the warning on each call.
    if (overrideIgnored)
        LogConsoleMessage("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__,
                          __LINE__, kLogWarning);
    // A caller that takes any alignment can hit an entry of whatever alignment; on a miss the new
    // entry is stored as alignment 0 and can serve later requests for 0.
    GeneratorCache().push_back(std::make_unique<TextMeshGenerator2>(
        text, font->GetInstanceID(), alignment == kAnyAlignment ? 0 : alignment, wrapWidth, tabSize, fontSize,
        fontStyle));
    GeneratorCache().back()->Generate();
    return GeneratorCache().back().get();
}

void TextMeshGenerator2::GarbageCollect()
{
    const int frame = CurrentFrame();
    auto& cache = GeneratorCache();
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [frame](const std::unique_ptr<TextMeshGenerator2>& entry) {
                                   return frame - entry->m_LastUsedFrame >= kFramesKept;
                               }),
                cache.end());
}

void TextMeshGenerator2::Flush()
{
    GeneratorCache().clear();
}

std::size_t TextMeshGenerator2::GetCacheSize()
{
    return GeneratorCache().size();
}

TextMeshGenerator2::TextMeshGenerator2(const UTF16Text& text, int fontInstanceID, int alignment, float wrapWidth,
                                       float tabSize, int fontSize, int fontStyle)
    : m_WrapWidth(wrapWidth), m_Alignment(alignment), m_TabSize(tabSize), m_FontInstanceID(fontInstanceID),
      m_FontSize(fontSize), m_FontStyle(fontStyle), m_Text(text)
{
}

// The mesh is looked up by ID, so one that has already been destroyed is simply not found and not
// destroyed twice.
TextMeshGenerator2::~TextMeshGenerator2()
{
    if (Mesh* mesh = GetMesh())
        DestroySingleObject(mesh);
}

Mesh* TextMeshGenerator2::GetMesh() const
{
    return m_MeshInstanceID != 0 ? DynamicCast<Mesh>(LookUpLoadedObject(m_MeshInstanceID)) : nullptr;
}

// Widths and tab size are compared exactly, so even a tiny change of wrap width gives a separate
// entry.
bool TextMeshGenerator2::Matches(const UTF16Text& text, int fontInstanceID, int alignment, float wrapWidth,
                                 float tabSize, int fontSize, int fontStyle) const
{
    return m_FontInstanceID == fontInstanceID && (alignment == kAnyAlignment || m_Alignment == alignment) &&
           m_WrapWidth == wrapWidth && m_TabSize == tabSize && m_Text == text && m_FontSize == fontSize &&
           m_FontStyle == fontStyle;
}

// The font is resolved on each use because it may be unloaded while the entry lives; the built-in
// font then stands in.
Font* TextMeshGenerator2::GetFont() const
{
    if (auto* font = DynamicCast<Font>(LookUpLoadedObject(m_FontInstanceID)))
        return font;
    return GetBuiltinFont();
}

int TextMeshGenerator2::LineHeight(const Font& font) const
{
    // Rounded so that lines start on whole pixels.
    return static_cast<int>(Round(font.GetLineSpacing(m_FontSize)));
}

// White space and line ends keep an empty quad, so character i owns vertices 4i to 4i + 3 and
// Shift can address them by character. No triangles are added for them.
void TextMeshGenerator2::ZeroQuad(int index, float x, float y)
{
    for (int corner = 0; corner < 4; ++corner)
    {
        m_Vertices[static_cast<std::size_t>(index) * 4 + corner] = Vector3f(x, y, 0.0f);
        m_UVs[static_cast<std::size_t>(index) * 4 + corner] = Vector2f();
    }
}

// Cursor positions move with the quads; otherwise the cursor and hit tests would miss aligned or
// wrapped text.
void TextMeshGenerator2::Shift(int first, int count, float dx, float dy)
{
    for (int i = first; i < first + count; ++i)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            Vector3f& vertex = m_Vertices[static_cast<std::size_t>(i) * 4 + corner];
            vertex.x += dx;
            vertex.y += dy;
        }
        m_CursorPositions[i] = m_CursorPositions[i] + Vector2f(dx, dy);
    }
}

// Lines start at x 0, are centred on it, or end at it.
void TextMeshGenerator2::AlignLine(int first, int count, float width)
{
    // Alignment counts left, centre, right within rows from the top: 5 gives column 2, so the line
    // moves left by its whole width.
    const int column = m_Alignment % 3;
    if (column == 2)
        Shift(first, count, -width, 0.0f);
    else if (column == 1)
        Shift(first, count, Round(-0.5f * width), 0.0f);
}

// Walks the text once with a pen at x, y, where y grows downwards. wordStart and wordStartX mark
// where the current word began, lineEndX where the line ended before its latest run of spaces, and
// spaceRun how wide that run is. These let a word that turns out too long be moved to the next
// line after its quads are already written.
void TextMeshGenerator2::Generate()
{
    Font* font = GetFont();
    if (font == nullptr)
        return;
    // Comes before the measuring below, so that a dynamic font has the characters at this size and
    // style.
    font->CacheFontForText(m_Text.chars, m_Text.length, m_FontSize, static_cast<std::uint32_t>(m_FontStyle));
    const int laidOut = std::min(m_Text.length, kMaxLaidOutCharacters);
    // One slot more than the characters, for the cursor at the end. At the limit, 16383 quads take
    // 65532 vertices, which 16-bit indices can still address.
    const int quads = laidOut + 1;
    m_Vertices.assign(static_cast<std::size_t>(quads) * 4, Vector3f());
    m_UVs.assign(static_cast<std::size_t>(quads) * 4, Vector2f());
    m_CursorPositions.assign(static_cast<std::size_t>(quads), Vector2f());
    m_Indices.clear();
    m_Indices.reserve(static_cast<std::size_t>(laidOut) * 6);

    const float lineHeight = static_cast<float>(LineHeight(*font));
    const auto style = static_cast<std::uint32_t>(m_FontStyle);
    const bool kerns = !font->GetKerningValues().empty();
    float x = 0.0f;
    float y = 0.0f;
    float lineWidth = 0.0f;
    float maxWidth = 0.0f;
    int lineStart = 0;
    int wordStart = 0;
    float wordStartX = 0.0f;
    float wordWidth = 0.0f;
    float spaceRun = 0.0f;
    float lineEndX = 0.0f;
    // The range includes alignUpTo itself, so at a line feed the cursor before it is aligned with
    // its line.
    const auto endLine = [&](int alignUpTo) {
        AlignLine(lineStart, alignUpTo - lineStart + 1, lineWidth);
        maxWidth = std::max(maxWidth, lineWidth);
    };

    for (int i = 0; i <= laidOut; ++i)
    {
        m_CursorPositions[i] = Vector2f(x, y);
        // The step past the last character acts as a line feed. It closes the last line and gives
        // even empty text one line of height.
        const std::uint16_t c = i < laidOut ? m_Text.chars[i] : kLayoutLineFeed;
        if (c == kLayoutLineFeed)
        {
            ZeroQuad(i, x, y);
            endLine(i);
            y += lineHeight;
            x = 0.0f;
            lineWidth = 0.0f;
            spaceRun = 0.0f;
            // wordStartX and wordWidth may keep old values here: a wrap within the first word sets
            // them afresh, and a space or tab does so before later words.
            lineStart = wordStart = i + 1;
            continue;
        }
        if (c == kLayoutSpace)
        {
            ZeroQuad(i, x, y);
            // Only the first space of a run marks the line's visible end.
            if (spaceRun == 0.0f)
                lineEndX = x;
            const float advance = font->GetCharacterWidth(kLayoutSpace, m_FontSize, style);
            x += advance;
            spaceRun += advance;
            wordStart = i + 1;
            wordStartX = x;
            wordWidth = 0.0f;
            continue;
        }
        if (c == kLayoutTab)
        {
            if (spaceRun == 0.0f)
                lineEndX = x;
            // The next multiple strictly beyond x: with tab size 32, x 40 goes to 64, and so does
            // x 32.
            const float stop = (std::floor(x / m_TabSize) + 1.0f) * m_TabSize;
            // A tab that would pass the wrap width starts a new line instead, and the text there
            // begins one tab in.
            if (m_WrapWidth != 0.0f && stop > m_WrapWidth)
            {
                endLine(i - 1);
                y += lineHeight;
                x = m_TabSize;
                lineWidth = m_TabSize;
                spaceRun = 0.0f;
                lineStart = wordStart = i + 1;
                ZeroQuad(i, x, y);
                continue;
            }
            x = stop;
            // Unlike spaces, a tab counts towards the line width even when nothing follows it.
            lineWidth = x;
            ZeroQuad(i, x, y);
            spaceRun = 0.0f;
            wordWidth = 0.0f;
            wordStart = i + 1;
            wordStartX = x;
            continue;
        }

        Rectf vert;
        Rectf uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(c, m_FontSize, style, vert, uv, flipped);
        const float advance = Round(font->GetCharacterWidth(c, m_FontSize, style));
        vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
        if (i > 0 && kerns)
        {
            if (const KerningEntry* kerning = font->FindKerningValue(m_Text.chars[i - 1], c))
            {
                // Kerning is stored for the font's own size and scaled to the requested one: -1 in
                // a size 16 font becomes -2 at size 32.
                float k = kerning->second;
                // A font without a size of its own has nothing to scale from.
                if (m_FontSize != 0 && font->GetFontSize() != 0)
                    k = Round(static_cast<float>(m_FontSize) * k / static_cast<float>(font->GetFontSize()));
                x += k;
            }
        }
        const float left = x + vert.x;
        const float right = left + vert.width;
        // The glyph rectangle's y is subtracted because the layout's y points down: vert.y -3 and
        // height -10 put the top at y + 3 and the bottom at y + 13.
        const float top = y - vert.y;
        const float bottom = y - (vert.y + vert.height);
        const std::size_t base = static_cast<std::size_t>(i) * 4;
        m_Vertices[base + 0] = Vector3f(left, top, 0.0f);
        m_Vertices[base + 1] = Vector3f(right, top, 0.0f);
        m_Vertices[base + 2] = Vector3f(right, bottom, 0.0f);
        m_Vertices[base + 3] = Vector3f(left, bottom, 0.0f);
        const float s0 = uv.x;
        const float s1 = uv.x + uv.width;
        const float t0 = uv.y;
        const float t1 = uv.y + uv.height;
        m_UVs[base + 0] = Vector2f(s0, t1);
        m_UVs[base + 1] = Vector2f(s1, t1);
        m_UVs[base + 2] = Vector2f(s1, t0);
        m_UVs[base + 3] = Vector2f(s0, t0);
        // Swapping two opposite corners makes u run down the quad and v across it, which turns a
        // glyph stored sideways upright.
        if (flipped)
            std::swap(m_UVs[base + 0], m_UVs[base + 2]);
        // Kept to 16 bits, as the mesh's indices are.
        const int b = static_cast<std::uint16_t>(base);
        // Two triangles that share corners 0 and 2; the character at index 2 gives 9, 10, 8 and
        // 10, 11, 8.
        for (int index : {b + 1, b + 2, b, b + 2, b + 3, b})
            m_Indices.push_back(static_cast<std::uint16_t>(index));

        if (m_WrapWidth != 0.0f && x + advance > m_WrapWidth)
        {
            // A word as wide as the line is broken before this character.
            if (wordStart == lineStart)
            {
                wordWidth = 0.0f;
                wordStart = i;
                lineEndX = x;
                wordStartX = x;
            }
            // With wrap width 50 and advances of 10, "aaa bbb" overflows at the second b. The
            // first line is aligned with width 30, without its trailing space; the two b's written
            // so far move 40 left and one line down, and the pen goes from 50 to 10.
            AlignLine(lineStart, wordStart - lineStart, lineEndX);
            Shift(wordStart, i - wordStart + 1, -wordStartX, lineHeight);
            maxWidth = std::max(maxWidth, lineWidth);
            lineStart = wordStart;
            x -= wordStartX;
            y += lineHeight;
            spaceRun = 0.0f;
            // Holds only the part of the word before this character, whose advance is added below.
            lineWidth = wordWidth;
            wordStartX = 0.0f;
        }
        x += advance;
        wordWidth += advance;
        // Spaces are counted once a character follows them, so trailing spaces do not widen the
        // line.
        lineWidth += spaceRun + advance;
        spaceRun = 0.0f;
    }

    const float width = Round(maxWidth);
    const int column = m_Alignment % 3;
    // Puts the bounds around the same anchor as the lines: a width of 40 gives a left edge of 0,
    // -20 or -40 for the three columns.
    const float left = column == 1 ? -Round(maxWidth * 0.5f) : column == 2 ? -width : 0.0f;
    m_Rect = Rectf(left, 0.0f, width, y);
    FillMesh();
}

void TextMeshGenerator2::FillMesh()
{
    constexpr std::uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    constexpr int kHiddenAndNotSaved = 13;
    Mesh* mesh = GetMesh();
    // A mesh that is still alive is cleared and refilled; otherwise a new one is made and
    // remembered by ID.
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->FinishLoad(Mesh::kAwakeCreated);
        mesh->SetHideFlags(kHiddenAndNotSaved);
        m_MeshInstanceID = mesh->GetInstanceID();
    }
    else
    {
        mesh->Clear(false);
    }
    const auto count = static_cast<std::uint32_t>(m_Vertices.size());
    mesh->ResizeVertices(count, kPositionAndUV);
    const VertexData& vertices = mesh->GetVertexData();
    StrideIterator<Vector3f> position = vertices.GetChannelVector3f(kShaderChannelVertex);
    StrideIterator<Vector2f> uv = vertices.GetChannelVector2f(kShaderChannelTexCoord0);
    // Without both channels there is nowhere to write, and the triangles are left unset too.
    if (position.GetPointer() == nullptr || uv.GetPointer() == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        position[i] = m_Vertices[i];
        uv[i] = m_UVs[i];
    }
    mesh->SetTriangles(m_Indices.data(), static_cast<std::uint32_t>(m_Indices.size()), 0, kTriangles16Bit);
    mesh->SetChannelsDirty(kPositionAndUV, false);
}

void TextMeshGenerator2::Render(const ChannelBindings& channels)
{
    // Stamped before the early returns, so an entry that is asked to draw stays cached even when
    // it has nothing to show.
    m_LastUsedFrame = CurrentFrame();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    std::uint32_t missing = 0;
    // The call also fills in the mask of missing channels, which DrawVBO needs below.
    VBO* vbo = mesh->GetSharedVBO(channels.GetSourceMask(), missing);
    if (vbo == nullptr)
        return;
    const SubMesh& submesh = mesh->GetSubMesh(0);
    vbo->DrawVBO(channels, static_cast<int>(submesh.firstByte), static_cast<int>(submesh.indexCount),
                 static_cast<int>(submesh.isTriStrip), static_cast<int>(submesh.triangleCount),
                 static_cast<int>(submesh.firstVertex), static_cast<int>(submesh.vertexCount), missing);
}

// Columns pick the left, centre or right of the rectangle as anchor, rows its top, middle or
// bottom. For y 10, height 50 and a text 20 high, the middle row starts at 25 and the bottom row
// at 40. The result is rounded to keep glyphs on whole pixels.
Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& r) const
{
    const float height = m_Rect.height;
    const float middle = (r.y + (r.y + r.height) - height) * 0.5f;
    const float bottom = r.height + r.y - height;
    Vector2f offset;
    switch (m_Alignment)
    {
    case 0: offset = Vector2f(r.x, r.y); break;
    case 1: offset = Vector2f(r.x + r.width * 0.5f, r.y); break;
    case 2: offset = Vector2f(r.x + r.width, r.y); break;
    case 3: offset = Vector2f(r.x, middle); break;
    case 4: offset = Vector2f(r.x + r.width * 0.5f, middle); break;
    case 5: offset = Vector2f(r.x + r.width, middle); break;
    case 6: offset = Vector2f(r.x, bottom); break;
    case 7: offset = Vector2f((r.x + (r.x + r.width)) * 0.5f, bottom); break;
    case 8: offset = Vector2f(r.x + r.width, bottom); break;
    default: break;
    }
    return Vector2f(Round(offset.x), Round(offset.y));
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    const int last = static_cast<int>(m_CursorPositions.size()) - 1;
    // Indices outside the text stop at its ends, and text beyond the laid-out limit shares the
    // last position.
    const int clamped = std::clamp(index, 0, std::min(m_Text.length, last));
    return m_CursorPositions[clamped] + GetTextOffset(rect);
}

// A binary search over the cursor positions, which run in order of line and then of x. It first
// narrows to the line that holds the point, then to the nearest position on it.
int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const
{
    Font* font = GetFont();
    if (font == nullptr || m_CursorPositions.empty())
        return 0;
    const Vector2f p = point - GetTextOffset(rect);
    const float lineHeight = static_cast<float>(LineHeight(*font));
    const int last = static_cast<int>(m_CursorPositions.size()) - 1;
    int lo = 0;
    int hi = last;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f entry = m_CursorPositions[mid];
        if (entry.y <= p.y - lineHeight)
        {
            lo = mid + 1;
            continue;
        }
        if (p.y < entry.y)
        {
            hi = mid - 1;
            continue;
        }
        const Vector2f next = m_CursorPositions[mid == last ? mid : mid + 1];
        const Vector2f previous = m_CursorPositions[mid == 0 ? 0 : mid - 1];
        // A neighbour on another line counts as far away, so the first and last positions of a
        // line also take points well beyond them.
        const float nextX = next.y == entry.y ? next.x : 10000.0f;
        const float previousX = previous.y == entry.y ? previous.x : -10000.0f;
        // The borders lie halfway between positions: with 0, 10 and 20, a point at 14 is below 15
        // and gives the middle one.
        if (p.x > (entry.x + nextX) * 0.5f)
            lo = mid + 1;
        else if (p.x < (entry.x + previousX) * 0.5f)
            hi = mid - 1;
        else
            return mid;
    }
    // When no position matches, hi is the one just before the point. A point above the first line
    // leaves -1, which becomes 0; one below the last line gives the end of the text.
    return std::max(hi, 0);
}
