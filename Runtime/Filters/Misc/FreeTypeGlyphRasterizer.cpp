/*
 * Renders glyphs with FreeType, from the font's own data or, when it has none, from the DejaVu
 * files on disk. Each Font has an entry of open faces, keyed by its address, so DestroyDynamicFont
 * must run before that address is reused. FaceFor picks the face for both the character check and
 * the rendering. The library is opened on first need and outlives the faces made from it.
 */
#include "Runtime/Filters/Misc/FreeTypeGlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::uint32_t kBoldStyle = 1;
constexpr std::uint32_t kItalicStyle = 2;
constexpr const char* kFallbackFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFallbackRegular = "DejaVuSans.ttf";
constexpr const char* kFallbackBold = "DejaVuSans-Bold.ttf";

// FreeType counts in 64ths of a pixel here: 96 becomes 1.5.
float FromFixed26Dot6(FT_Pos value)
{
    return static_cast<float>(value) / 64.0f;
}

class FreeTypeGlyphRasterizer final : public GlyphRasterizer
{
public:
    ~FreeTypeGlyphRasterizer() override
    {
        // Faces go first, because FT_Done_FreeType also discards the faces still open and closing
        // them afterwards would touch freed memory.
        for (auto& [font, faces] : m_Faces)
            CloseFaces(faces);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }

    void DestroyDynamicFont(Font& font) override
    {
        auto found = m_Faces.find(&font);
        if (found == m_Faces.end())
            return;
        CloseFaces(found->second);
        m_Faces.erase(found);
    }

    void SetupDynamicFont(Font& font) override
    {
        DestroyDynamicFont(font);
        Faces& faces = m_Faces[&font];
        // The empty entry left here makes FaceFor turn to the fallback files.
        if (font.GetFontData().empty() || Library() == nullptr)
            return;
        // FreeType reads the data in place for as long as the face is open.
        faces.data = font.GetFontData();
        if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(faces.data.data()),
                               static_cast<FT_Long>(faces.data.size()), 0, &faces.own) != 0)
        {
            faces.own = nullptr;
            // Unreadable data does not lead to the fallback files: FaceFor returns null, so
            // HasCharacterDynamic reports no characters for this font.
            faces.unusable = true;
            LogConsoleMessageString(std::string("Unable to read the font data of font '") + font.GetName() + "'", 0,
                                    __FILE__, __LINE__, kLogError, font.GetInstanceID());
        }
    }

    bool HasCharacterDynamic(Font& font, std::uint16_t code) override
    {
        // Checked without a style, so a character missing only from the bold fallback passes here
        // and fails later in GetCharacterBitmap.
        FT_Face face = FaceFor(font, 0);
        return face != nullptr && FT_Get_Char_Index(face, code) != 0;
    }

    bool GetCharacterBitmap(Font& font, std::uint16_t code, int size, std::uint32_t style, GlyphBitmap& out) override
    {
        out = GlyphBitmap();
        FT_Face face = FaceFor(font, style);
        const int pixelSize = size != 0 ? size : font.GetFontSize();
        // A width of 0 tells FreeType to use the height for both.
        if (face == nullptr || pixelSize <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return false;
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0)
            return false;
        FT_GlyphSlot slot = face->glyph;
        // Slants the outline, so it has to come before rendering turns that into pixels.
        if ((style & kItalicStyle) != 0)
            FT_GlyphSlot_Oblique(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return false;

        const FT_Bitmap& bitmap = slot->bitmap;
        out.width = static_cast<int>(bitmap.width);
        out.height = static_cast<int>(bitmap.rows);
        out.pitch = out.width;
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
        for (int row = 0; row < out.height; ++row)
        {
            // FreeType's rows may be padded, so the source steps by its pitch while the copy is
            // packed tightly. The copy is needed because the next glyph loaded reuses the slot.
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy_n(source, out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
        }
        const float ascender = FromFixed26Dot6(face->size->metrics.ascender);
        // Moves the origin from the baseline to the top of the line, with y pointing up. With an
        // ascender of 15, a glyph 12 high whose top is 12 above the baseline starts at -3 and
        // reaches down to -15.
        out.vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - ascender,
                         static_cast<float>(out.width), static_cast<float>(-out.height));
        out.advance = FromFixed26Dot6(slot->advance.x);
        return true;
    }

private:
    struct Faces
    {
        // Backs the own face, so it must stay unchanged until that face is closed.
        std::vector<char> data;
        FT_Face own = nullptr;
        FT_Face regular = nullptr;
        FT_Face bold = nullptr;
        bool unusable = false;
    };

    FT_Library Library()
    {
        // After a failure the pointer stays null and the next call tries again.
        if (m_Library == nullptr && FT_Init_FreeType(&m_Library) != 0)
            m_Library = nullptr;
        return m_Library;
    }

    FT_Face FaceFor(Font& font, std::uint32_t style)
    {
        Faces& faces = m_Faces[&font];
        if (faces.unusable)
            return nullptr;
        // The font's own face serves every style; the bold bit only chooses between the fallback
        // files.
        if (faces.own != nullptr)
            return faces.own;
        const bool bold = (style & kBoldStyle) != 0;
        // A reference, so the face opened below is kept in the entry for later calls.
        FT_Face& fallback = bold ? faces.bold : faces.regular;
        if (fallback == nullptr && Library() != nullptr)
        {
            const std::string path = std::string(kFallbackFolder) + (bold ? kFallbackBold : kFallbackRegular);
            if (FT_New_Face(Library(), path.c_str(), 0, &fallback) != 0)
                fallback = nullptr;
        }
        return fallback;
    }

    static void CloseFaces(Faces& faces)
    {
        for (FT_Face face : {faces.own, faces.regular, faces.bold})
        {
            if (face != nullptr)
                FT_Done_Face(face);
        }
        // Frees the font data too, hence only after the faces reading it are closed.
        faces = Faces();
    }

    FT_Library m_Library = nullptr;
    std::unordered_map<const Font*, Faces> m_Faces;
};
} // namespace

// One instance, built on the first call, shares its library and faces among all callers.
GlyphRasterizer& GetFreeTypeGlyphRasterizer()
{
    static FreeTypeGlyphRasterizer rasterizer;
    return rasterizer;
}
