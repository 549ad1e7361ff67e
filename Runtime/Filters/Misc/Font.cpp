/*
 * Answers which quad, texture area and advance belong to a character code. A code first becomes an
 * index through case conversion and the start offset. Grid fonts then compute the answer from the
 * cell layout, while others look up a record in a table of 256 default glyphs or in a list sorted
 * by index, size and style. Loading rebuilds these lookups from the stored records before it sets
 * up a dynamic font and refreshes the text meshes. Dynamic fonts also rely on the shared glyph
 * rasterizer from construction to destruction.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/FreeTypeGlyphRasterizer.h"
#include "Runtime/Filters/Misc/GUITextLayoutGenerator.h"
#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kCharacterTableSize = 256;
constexpr std::uint16_t kTabCode = 9;
constexpr std::uint16_t kSpaceCode = 32;
// A bit of the awakeMode passed to FinishLoad.
constexpr int kSkipTextMeshRebuild = 1;

// Case conversion reads the low byte as a signed character, so codes whose
// low byte is 0x80 or above turn negative and find no glyph.
int ConvertLowByte(std::uint16_t code, bool upper)
{
    // The high byte is dropped: code 0x0161 becomes 0x61, which is 'a', and gives 65 in upper
    // case.
    const int character = static_cast<signed char>(code & 0xFF);
    if (upper && character >= 'a' && character <= 'z')
        return character - 'a' + 'A';
    if (!upper && character >= 'A' && character <= 'Z')
        return character - 'A' + 'a';
    return character;
}

// Decides where a glyph lives. Lookup and insertion both ask it, so a record is sought in the same
// place where it was put.
bool IsTableRequest(std::uint32_t index, int size, std::uint32_t style)
{
    return index < kCharacterTableSize && size == 0 && style == 0;
}

// Two records are the same glyph when neither sorts before the other, so their rectangles and
// widths play no part.
bool SameKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return !(a < b) && !(b < a);
}

CharacterInfo LookupKey(std::uint32_t index, int size, std::uint32_t style)
{
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = style;
    return key;
}
} // namespace

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_CharacterTable(kCharacterTableSize)
{
    // The cursor is an iterator into this container, so the first entry goes in before begin() is
    // taken.
    m_FreePositions.insert({0, 0});
    m_PositionCursor = m_FreePositions.begin();
    GetGlyphRasterizer().InitDynamicFont(*this);
}

Font::~Font()
{
    GetGlyphRasterizer().DestroyDynamicFont(*this);
}

void Font::InitializeClass()
{
    SetGlyphRasterizer(&GetFreeTypeGlyphRasterizer());
    InstallGUITextLayoutGenerator();
}

void Font::CleanupClass()
{
    // Undoes InitializeClass in reverse order.
    RemoveGUITextLayoutGenerator();
    SetGlyphRasterizer(nullptr);
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
}

void Font::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // A grid needs at least one cell each way: the lookups divide by the counts.
    m_FontCountX = std::max(m_FontCountX, 1);
    m_FontCountY = std::max(m_FontCountY, 1);

    m_PerCharacterKerningMap.clear();
    for (const auto& [code, factor] : m_PerCharacterKerning)
    {
        const int index = code - m_AsciiStartOffset;
        // The binary search keeps the map sorted, which GetCharacterWidth needs. Code 65 with
        // start offset 32 is stored under 33, and when a code appears twice the first factor
        // stays.
        auto place = std::lower_bound(m_PerCharacterKerningMap.begin(), m_PerCharacterKerningMap.end(), index,
                                      [](const std::pair<int, float>& entry, int key) { return entry.first < key; });
        if (place == m_PerCharacterKerningMap.end() || place->first != index)
            m_PerCharacterKerningMap.insert(place, {index, factor});
    }
    RebuildCharacterLookup();

    if (IsDynamic())
    {
        // The fallback name has to be in place before the rasterizer sets the font up.
        if (m_FontNames.empty())
        {
            LogConsoleMessage("Font does not contain font names!", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        GetGlyphRasterizer().SetupDynamicFont(*this);
        ResetCachedTexture();
    }
    // Comes last, because the text meshes are rebuilt from the lookups prepared above.
    if ((awakeMode & kSkipTextMeshRebuild) == 0)
        RebuildAllTextMeshes();
}

// With upper-case conversion and start offset 32, 'a' becomes 65 and then index 33. A code below
// the offset gives a negative index, which callers that cast to unsigned see as a huge number
// outside the table.
int Font::GetCharacterIndex(std::uint16_t code) const
{
    int character = code;
    if (m_ConvertCase == kUpperCase || m_ConvertCase == kLowerCase)
        character = ConvertLowByte(code, m_ConvertCase == kUpperCase);
    return character - m_AsciiStartOffset;
}

void Font::NormalizeRequest(int& size, std::uint32_t& style) const
{
    // The font's own size is stored as 0, so asking a size 16 font for 16 finds the default
    // glyphs. Doing this first also spares a font that is not dynamic the error below when its own
    // size is named outright.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        LogConsoleMessage("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__,
                          __LINE__, kLogError, GetInstanceID());
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindCharacter(std::uint32_t index, int size, std::uint32_t style) const
{
    // A table request returns a record even for an empty slot, whereas the list gives null for an
    // unknown glyph.
    if (IsTableRequest(index, size, style))
        return &m_CharacterTable[index];
    const CharacterInfo key = LookupKey(index, size, style);
    auto found = std::lower_bound(m_CharacterList.begin(), m_CharacterList.end(), key);
    return found != m_CharacterList.end() && SameKey(*found, key) ? &*found : nullptr;
}

CharacterInfo* Font::FindCharacter(std::uint32_t index, int size, std::uint32_t style)
{
    // Casting const away is allowed here because this overload runs on a font that is not const.
    return const_cast<CharacterInfo*>(std::as_const(*this).FindCharacter(index, size, style));
}

void Font::GetCharacterRenderInfo(std::uint16_t code, int size, std::uint32_t style, Rectf& outVert, Rectf& outUV,
                                  bool& outFlipped) const
{
    const auto index = static_cast<std::uint32_t>(GetCharacterIndex(code));
    outFlipped = false;
    // Size and style have no effect on a grid font. In a 16 by 16 grid, index 33 is column 1, row
    // 2: u starts at 1/16 and v at 1 - 3/16 = 0.8125. Row 0 therefore lies at the top of the v
    // range.
    if (m_GridFont)
    {
        const auto columns = static_cast<std::uint32_t>(m_FontCountX);
        const auto column = static_cast<std::int16_t>(index % columns);
        const auto row = static_cast<std::int16_t>(index / columns);
        const auto countX = static_cast<float>(m_FontCountX);
        const auto countY = static_cast<float>(m_FontCountY);
        outVert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        outUV = Rectf(column / countX, 1.0f - (row + 1) / countY, 1.0f / countX, 1.0f / countY);
        return;
    }
    NormalizeRequest(size, style);
    const CharacterInfo* record = FindCharacter(index, size, style);
    // An unknown glyph yields default rectangles and no error.
    outVert = record != nullptr ? record->vert : Rectf();
    outUV = record != nullptr ? record->uv : Rectf();
    outFlipped = record != nullptr && record->flipped;
}

float Font::GetCharacterWidth(std::uint16_t code, int size, std::uint32_t style) const
{
    const int index = GetCharacterIndex(code);
    if (m_GridFont)
    {
        auto entry = std::lower_bound(m_PerCharacterKerningMap.begin(), m_PerCharacterKerningMap.end(), index,
                                      [](const std::pair<int, float>& e, int key) { return e.first < key; });
        const bool found = entry != m_PerCharacterKerningMap.end() && entry->first == index;
        // Grid advances are in cells: a character with factor 0.5 advances half of m_Kerning, one
        // without an entry the whole of it.
        return found ? entry->second * m_Kerning : m_Kerning;
    }
    NormalizeRequest(size, style);
    const CharacterInfo* record = FindCharacter(static_cast<std::uint32_t>(index), size, style);
    // An unknown glyph has no advance, so the pen stays where it is.
    return record != nullptr ? record->width * m_Kerning : 0.0f;
}

float Font::GetTabUnitWidth() const
{
    // A grid font measures the tab's own cell, other fonts the space glyph.
    return GetCharacterWidth(m_GridFont ? kTabCode : kSpaceCode, 0, 0);
}

float Font::GetLineSpacing(int size) const
{
    // Spacing grows in proportion to the size: a size 16 font with spacing 20 gives 40 at size 32.
    // The second test prevents a division by zero.
    if (size != 0 && m_FontSize != 0)
        return static_cast<float>(size) * m_LineSpacing / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

float Font::GetPixelScale() const
{
    if (!m_GridFont)
        return 1.0f;
    // The font's own texture comes first, then the main texture of its material.
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr)
    {
        if (Material* material = m_DefaultMaterial.Resolve())
            texture = material->GetTexture(FastPropertyName("_MainTex").index);
    }
    if (texture == nullptr)
    {
        LogConsoleMessage("Unable to find texture for font", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
        return 1.0f;
    }
    // A texture narrower than the grid has no whole pixel per cell.
    const int cellWidth = texture->GetDataWidth() / std::max(m_FontCountX, 1);
    return cellWidth != 0 ? 1.0f / static_cast<float>(cellWidth) : 1.0f;
}

bool Font::HasCharacter(std::uint16_t code)
{
    if (IsDynamic())
        return GetGlyphRasterizer().HasCharacterDynamic(*this, code);
    return HasCharacterInTexture(code, 0, 0);
}

bool Font::HasCharacterInTexture(std::uint16_t code, int size, std::uint32_t style)
{
    const auto index = static_cast<std::uint32_t>(GetCharacterIndex(code));
    // Because the index is unsigned, this single comparison also rejects negative ones: -1 turns
    // into 4294967295.
    if (m_GridFont)
        return index < static_cast<std::uint32_t>(m_FontCountX) * static_cast<std::uint32_t>(m_FontCountY);
    NormalizeRequest(size, style);
    CharacterInfo* record = FindCharacter(index, size, style);
    // Table slots exist for all 256 indices, so a zero width is what marks one as empty.
    if (record == nullptr || (IsTableRequest(index, size, style) && record->width == 0.0f))
        return false;
    // A successful check counts as a use of the glyph, which is why this method is not const.
    record->usedStamp = GetFontCacheStamp();
    return true;
}

const KerningEntry* Font::FindKerningValue(std::uint16_t previous, std::uint16_t next) const
{
    const KerningKey key(previous, next);
    // The search relies on the kerning values being sorted by their pair.
    auto found = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                                  [](const KerningEntry& entry, const KerningKey& k) { return entry.first < k; });
    return found != m_KerningValues.end() && found->first == key ? &*found : nullptr;
}

void Font::InsertCharacterInfo(const CharacterInfo& info)
{
    if (IsTableRequest(info.index, info.size, info.style))
    {
        // A duplicate overwrites the earlier record here, whereas in the list below the earlier
        // one is kept.
        m_CharacterTable[info.index] = info;
        return;
    }
    auto place = std::lower_bound(m_CharacterList.begin(), m_CharacterList.end(), info);
    if (place == m_CharacterList.end() || !SameKey(*place, info))
        m_CharacterList.insert(place, info);
}

void Font::RebuildCharacterLookup()
{
    // Both lookups start empty, so glyphs from an earlier load do not survive.
    m_CharacterTable.assign(kCharacterTableSize, CharacterInfo());
    m_CharacterList.clear();
    for (std::size_t position = 0; position < m_CharacterRects.size(); ++position)
    {
        CharacterInfo& record = m_CharacterRects[position];
        if (record.index == CharacterInfo::kOwnPosition)
            record.index = static_cast<std::uint32_t>(position);
        InsertCharacterInfo(record);
    }
}

Texture* Font::GetTexture() const
{
    return m_Texture.Resolve();
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = texture;
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Resolve();
}

void Font::SetMaterial(PPtr<Material> material)
{
    m_DefaultMaterial = material;
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

void RebuildAllTextMeshes()
{
    std::vector<Object*> textMeshes;
    FindObjectsOfType(TextMesh::kClassID, &textMeshes, false);
    // The cast relies on the search above having asked for the class ID of TextMesh.
    for (Object* textMesh : textMeshes)
        static_cast<TextMesh*>(textMesh)->ApplyToMesh();
}
