#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/CharacterInfo.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Material;
class Texture;
class Texture2D;

using KerningKey = std::pair<std::uint16_t, std::uint16_t>;
using KerningEntry = std::pair<KerningKey, float>;

// Pair kerning kept in stored order: lookups search it as sorted by
// (previous, next), and a file stored out of order only misses lookups.
class KerningValues : public std::vector<KerningEntry>
{
};

template <> struct SerializeTraits<KerningValues> : ArraySerializeTraits<KerningValues>
{
    static const char* GetTypeString() { return "map"; }
};

// The asset every text is drawn from: a texture of glyph images and a record
// per character. A grid font cuts its texture into equal cells; a
// character-rect font has records made when it was built; a dynamic font has
// its glyphs rendered on demand by the glyph rasterizer into a texture that
// grows as it fills up.
class Font : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 128;
    static constexpr const char* kClassName = "Font";
    static constexpr bool kIsAbstract = false;

    enum ConvertCase
    {
        kUpperCase = 1,
        kLowerCase = 2,
        kDynamicFont = -2
    };

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    // Installs the engine's glyph rasterizer; cleanup puts the null one back.
    static void InitializeClass();
    static void CleanupClass();

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetCharacterIndex(std::uint16_t code) const;
    // A size equal to the font's own counts as 0; other sizes and any style
    // are only for dynamic fonts, and are logged and dropped elsewhere.
    void GetCharacterRenderInfo(std::uint16_t code, int size, std::uint32_t style, Rectf& outVert, Rectf& outUV,
                                bool& outFlipped) const;
    float GetCharacterWidth(std::uint16_t code, int size = 0, std::uint32_t style = 0) const;
    float GetTabUnitWidth() const;
    float GetLineSpacing(int size = 0) const;
    float GetPixelScale() const;
    bool HasCharacter(std::uint16_t code);
    // Marks the glyph found as in use.
    bool HasCharacterInTexture(std::uint16_t code, int size = 0, std::uint32_t style = 0);
    // Null when the pair has no entry.
    const KerningEntry* FindKerningValue(std::uint16_t previous, std::uint16_t next) const;
    void InsertCharacterInfo(const CharacterInfo& info);
    void RebuildCharacterLookup();

    // The dynamic glyph cache.
    // Renders and packs the glyphs of a text not yet in the texture; a full
    // texture is compacted to the glyphs in use, then grown. False when the
    // texture cannot be prepared.
    bool CacheFontForText(const std::uint16_t* text, int count, int size = 0, std::uint32_t style = 0);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(std::uint16_t code, int size, std::uint32_t style);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, std::uint16_t code, bool flipped,
                          int size, std::uint32_t style);
    struct IntRect
    {
        int x;
        int y;
        int width;
        int height;
    };
    bool IsRectFree(const IntRect& rect) const;
    void SetFontNames(const std::vector<std::string>& names);

    // Stored state.
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetGrid(int countX, int countY)
    {
        m_GridFont = true;
        m_FontCountX = countX;
        m_FontCountY = countY;
    }
    void SetGridFont(bool grid) { m_GridFont = grid; }
    bool IsGridFont() const { return m_GridFont; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    std::uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(std::uint32_t style) { m_DefaultStyle = style; }
    std::vector<std::pair<int, float>>& GetPerCharacterKerning() { return m_PerCharacterKerning; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    std::vector<char>& GetFontData() { return m_FontData; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    Material* GetMaterial() const;
    void SetMaterial(PPtr<Material> material);
    unsigned GetTexWidth() const { return m_TexWidth; }
    unsigned GetTexHeight() const { return m_TexHeight; }
    const std::vector<IntRect>& GetPlacedRects() const { return m_PlacedRects; }
    struct Point
    {
        int x;
        int y;
    };
    std::vector<Point> GetFreePositions() const { return {m_FreePositions.begin(), m_FreePositions.end()}; }

private:
    // Free corners are tried nearest the origin first.
    struct PointOrder
    {
        bool operator()(const Point& a, const Point& b) const
        {
            return a.x + a.y != b.x + b.y ? a.x + a.y < b.x + b.y : a.x < b.x;
        }
    };
    using FreePositions = std::set<Point, PointOrder>;

    // The record for index at size and style, or null; drops and logs
    // overrides a non-dynamic font cannot serve.
    const CharacterInfo* FindCharacter(std::uint32_t index, int size, std::uint32_t style) const;
    CharacterInfo* FindCharacter(std::uint32_t index, int size, std::uint32_t style);
    void NormalizeRequest(int& size, std::uint32_t& style) const;
    Texture2D* GetCacheTexture() const;
    void UploadToCacheTexture(Texture2D& texture, const std::uint8_t* pixels, int x, int y, int width,
                              int height) const;
    bool PlaceRect(int width, int height, IntRect& outRect);

    int m_AsciiStartOffset = 0;
    int m_FontCountX = 16;
    int m_FontCountY = 16;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    std::vector<std::pair<int, float>> m_PerCharacterKerning;
    int m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    bool m_GridFont = true;
    std::vector<char> m_FontData;
    int m_FontSize = 0;
    float m_Ascent = 0.0f;
    std::uint32_t m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;

    std::vector<std::pair<int, float>> m_PerCharacterKerningMap;
    std::vector<CharacterInfo> m_CharacterTable;
    std::vector<CharacterInfo> m_CharacterList;

    unsigned m_TexWidth = 256;
    unsigned m_TexHeight = 256;
    int m_GlyphPadding = 1;
    std::vector<IntRect> m_PlacedRects;
    FreePositions m_FreePositions;
    FreePositions::iterator m_PositionCursor;
};

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning", 0x40000);
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font's glyphs are made at run time: none are stored, and
    // stored ones are read past.
    if (IsDynamic())
    {
        std::vector<CharacterInfo> none;
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_KerningValues, "m_KerningValues");
    transfer.Transfer(m_GridFont, "m_GridFont");
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData");
    transfer.Align();
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        m_FontSize = static_cast<int>(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent");
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(m_FontNames, "m_FontNames");
}

// Every text mesh lays its text out again.
void RebuildAllTextMeshes();
