/*
 * Bakes a font face into a fixed character-rect font with its own texture, material and shader. A
 * temporary dynamic font first renders the characters into a cache texture. The rectangles it ends
 * up with then say where each glyph is painted in the final texture, and are copied to the final
 * font. Line height and kerning come separately, from opening the face file directly. The cache
 * has to be filled before its size is read, and the temporary font has to live until its glyphs
 * are painted and its rectangles copied.
 */
#include "tools/datafolder/BuiltinFontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
constexpr const char* kName = "Arial.ttf";
// Opened only for line height and kerning. The glyphs come from the family name given to the
// source font, so both must name the same face or the metrics will not fit the pictures.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixelSize = 16;
constexpr std::uint16_t kFirstCharacter = 32;
constexpr std::uint16_t kLastCharacter = 126;

template <class T> T* NewObject()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<std::uint16_t> PrintableCharacters()
{
    std::vector<std::uint16_t> characters;
    // Both ends are included, giving 126 - 32 + 1 = 95 characters. The last one must stay below
    // 65535, or the 16-bit counter would wrap and the loop would not end.
    for (std::uint16_t code = kFirstCharacter; code <= kLastCharacter; ++code)
        characters.push_back(code);
    return characters;
}

// Copies each glyph's pixels to where the cache placed it: the glyph's top
// row at the row its UV rectangle starts from.
void PaintGlyphs(Font& source, Texture2D& texture)
{
    ImageView image;
    if (!texture.GetImageView(image, 0, 0))
        return;
    const auto width = static_cast<float>(image.GetWidth());
    const auto height = static_cast<float>(image.GetHeight());
    for (const CharacterInfo& record : source.GetCharacterRects())
    {
        GlyphBitmap bitmap;
        // A character without a bitmap is skipped here, but its record stays in the list that is
        // later copied to the baked font.
        if (!GetGlyphRasterizer().GetCharacterBitmap(source, static_cast<std::uint16_t>(record.index), 0, 0, bitmap))
            continue;
        const StoredGlyph glyph = StoreGlyph(bitmap);
        // Rounding undoes the float error of the normalized coordinates; truncating could land one
        // pixel short.
        const int left = static_cast<int>(std::lround(record.uv.x * width));
        // A negative height makes this the lower row number: with a 256-row image, y 0.5 and
        // height -0.0625, row 0 goes to 112 and 16 rows end at 127.
        const int top = static_cast<int>(std::lround((record.uv.y + record.uv.height) * height));
        for (int row = 0; row < glyph.height; ++row)
        {
            // Source rows follow each other glyph.width apart without padding. The column offset
            // needs no scaling because the texture holds one byte per pixel.
            std::copy_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width, glyph.width,
                        image.GetRowPtr(top + row) + left);
        }
    }
}

// The face's line height and its kerning pairs among the characters, in
// ascending (previous, next) order as lookups need them.
void AddFaceMetrics(Font& font, const std::vector<std::uint16_t>& characters)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    FT_Face face = nullptr;
    // If the face cannot be opened, the font keeps the line spacing it had and gets no pairs; no
    // error is reported.
    if (FT_New_Face(library, kFace, 0, &face) == 0)
    {
        // Must come before the metrics and kerning are read, since both are scaled to the current
        // size. Width 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, kPixelSize);
        // FreeType gives 26.6 fixed point, so 1216 becomes 19 pixels.
        font.SetLineSpacing(static_cast<float>(face->size->metrics.height) / 64.0f);
        for (std::uint16_t previous : characters)
        {
            for (std::uint16_t next : characters)
            {
                FT_Vector kerning{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, next),
                               FT_KERNING_DEFAULT, &kerning);
                // Pairs without an adjustment are left out. A kerning of -64 is stored as -1
                // pixel.
                if (kerning.x != 0)
                    font.GetKerningValues().push_back({{previous, next}, static_cast<float>(kerning.x) / 64.0f});
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}
} // namespace

BakedBuiltinFont BakeBuiltinFont()
{
    const std::vector<std::uint16_t> characters = PrintableCharacters();
    Texture2D* cacheTexture = NewObject<Texture2D>();
    Font* source = NewObject<Font>();
    source->Reset();
    source->SetConvertCase(Font::kDynamicFont);
    source->SetGridFont(false);
    source->SetFontSize(kPixelSize);
    source->SetTexture(cacheTexture);
    source->SetFontNames({"DejaVu Sans"});
    source->CacheFontForText(characters.data(), static_cast<int>(characters.size()));

    BakedBuiltinFont baked;
    baked.texture = NewObject<Texture2D>();
    baked.texture->SetName(kName);
    // Same size as the cache texture, so the normalized rectangles address the same pixels in
    // both.
    baked.texture->InitTexture(static_cast<int>(source->GetTexWidth()), static_cast<int>(source->GetTexHeight()),
                               kTexFormatAlpha8, 0, 1);
    PaintGlyphs(*source, *baked.texture);

    baked.shader = MakeDefaultShader("Font.shader");
    baked.material = Material::CreateMaterial(*baked.shader, 0);
    baked.material->SetName(kName);
    baked.material->SetTexture(FastPropertyName("_MainTex").index, baked.texture);

    baked.font = NewObject<Font>();
    baked.font->Reset();
    baked.font->SetName(kName);
    baked.font->SetGridFont(false);
    baked.font->SetFontSize(kPixelSize);
    baked.font->GetCharacterRects() = source->GetCharacterRects();
    AddFaceMetrics(*baked.font, characters);
    baked.font->SetTexture(baked.texture);
    baked.font->SetMaterial(baked.material);
    baked.font->FinishLoad(1);

    // The font goes before the texture it was pointed at.
    DestroyObjectLocked(source);
    DestroyObjectLocked(cacheTexture);
    return baked;
}

// Destroys users before what they use: the font, then its material, then shader and texture. Null
// members are skipped and the struct is cleared, so a second call does nothing.
void DestroyBakedBuiltinFont(BakedBuiltinFont& baked)
{
    for (Object* object : std::initializer_list<Object*>{baked.font, baked.material, baked.shader, baked.texture})
    {
        if (object != nullptr)
            DestroyObjectLocked(object);
    }
    baked = BakedBuiltinFont();
}
