/*
 * Times text mesh generation, a repeated request for the same text, and the layout of ten separate
 * lines, each paired with another run over the same characters. The runs that use the engine share
 * one baked font, created by the first of them to ask for it, while the FreeType runs open a face
 * of their own. Every text holds 600 code units, so the item rates compare directly. The pairs are
 * registered by benchmark name at start-up.
 */
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FreeTypeGlyphRasterizer.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "bench/support/BenchRatios.h"
#include "tools/datafolder/BuiltinFontBaker.h"

namespace
{
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixelSize = 16;
constexpr float kWrapWidth = 300.0f;

// The sentence is 83 characters long, so the loop stops at eight copies (664) and the resize cuts
// that to 600. The text is plain ASCII, so each char becomes exactly one UTF-16 code unit.
std::vector<std::uint16_t> Paragraph()
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog while Arvie listens, thinks and talks. ";
    std::string text;
    while (text.size() < 600)
        text += sentence;
    text.resize(600);
    return std::vector<std::uint16_t>(text.begin(), text.end());
}

// The built-in "Arial.ttf" as the data-folder tool bakes it, on an engine
// started as the tool starts it.
Font& BakedFont()
{
    // The static runs this block once, on the first call; later calls return the same font. Both
    // engine steps and the choice of rasterizer come before the bake.
    static Font* baked = [] {
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        SetGlyphRasterizer(&GetFreeTypeGlyphRasterizer());
        return BakeBuiltinFont().font;
    }();
    return *baked;
}

void BM_GenerateParagraph(benchmark::State& state)
{
    Font& font = BakedFont();
    const std::vector<std::uint16_t> paragraph = Paragraph();
    const UTF16Text text(paragraph.data(), static_cast<int>(paragraph.size()));
    for (auto _ : state)
    {
        // Flushing before each Get keeps one pass from reusing the result of the pass before. The
        // flush is inside the timed loop, so its cost counts too.
        TextMeshGenerator2::Flush();
        benchmark::DoNotOptimize(TextMeshGenerator2::Get(text, &font, 0, kWrapWidth, 16.0f, 0, 0));
    }
    TextMeshGenerator2::Flush();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
    // 95 when the whole printable range was baked.
    state.counters["glyphs"] = static_cast<double>(font.GetCharacterRects().size());
}

void BM_CachedParagraph(benchmark::State& state)
{
    Font& font = BakedFont();
    const std::vector<std::uint16_t> paragraph = Paragraph();
    const UTF16Text text(paragraph.data(), static_cast<int>(paragraph.size()));
    // This first Get is untimed; the loop then repeats the same request with no flush in between.
    TextMeshGenerator2::Get(text, &font, 0, kWrapWidth, 16.0f, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextMeshGenerator2::Get(text, &font, 0, kWrapWidth, 16.0f, 0, 0));
    TextMeshGenerator2::Flush();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
}

// Ten lines of 59 characters, each ended by a line feed: 600 code units.
std::vector<std::uint16_t> TenLines()
{
    const std::vector<std::uint16_t> paragraph = Paragraph();
    std::vector<std::uint16_t> text;
    for (int line = 0; line < 10; ++line)
    {
        text.insert(text.end(), paragraph.begin() + line * 59, paragraph.begin() + (line + 1) * 59);
        text.push_back('\n');
    }
    return text;
}

// FreeType measuring the text directly: index, unhinted advance and kerning
// per character.
void MeasureWithFreeType(benchmark::State& state, const std::vector<std::uint16_t>& text)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kDejaVuSans, 0, &face) != 0)
    {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    for (auto _ : state)
    {
        FT_Fixed width = 0;
        FT_UInt previous = 0;
        for (std::uint16_t code : text)
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, code);
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
            FT_Vector kerning{};
            // Glyph index 0 means the face has no glyph, so the first character, and one that
            // follows a missing glyph, gets no kerning.
            if (previous != 0)
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
            // The advance is 16.16 fixed point and the kerning 26.6, hence the factor 1024 (65536
            // / 64): a kerning of minus one pixel is -64 and becomes -65536.
            width += advance + kerning.x * 1024;
            previous = glyph;
        }
        benchmark::DoNotOptimize(width);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_FreeTypeMeasureParagraph(benchmark::State& state)
{
    MeasureWithFreeType(state, Paragraph());
}

void BM_FreeTypeMeasureTenLines(benchmark::State& state)
{
    MeasureWithFreeType(state, TenLines());
}

// The scene text layout of the ten lines as a text mesh sets it up, written
// into buffers made once.
void BM_TextLayoutTenLines(benchmark::State& state)
{
    TextLayout layout;
    layout.SetFont(&BakedFont());
    layout.characterSize = 0.1f;
    layout.lineSpacing = 1.0f;
    layout.tabWidth = 4.0f * BakedFont().GetTabUnitWidth() * layout.characterSize;
    layout.anchor = TextLayout::kMiddleCenter;
    layout.alignment = TextLayout::kCenter;
    const std::vector<std::uint16_t> text = TenLines();
    layout.text.Assign(text.data(), text.data() + text.size());
    // Four vertices and six indices per code unit, line feeds included: 2400 and 3600 here, which
    // 16-bit indices can still address.
    std::vector<TextVertex> vertices(4 * text.size());
    std::vector<std::uint16_t> indices(6 * text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.Layout(vertices.data(), indices.data()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
} // namespace

BENCHMARK(BM_GenerateParagraph);
BENCHMARK(BM_CachedParagraph);
BENCHMARK(BM_FreeTypeMeasureParagraph);
BENCHMARK(BM_TextLayoutTenLines);
BENCHMARK(BM_FreeTypeMeasureTenLines);

namespace
{
// The && stops at the first registration that returns false, so the pairs after it would not be
// registered.
const bool kRatiosRegistered = RegisterBenchRatio("BM_GenerateParagraph", "BM_FreeTypeMeasureParagraph") &&
                               RegisterBenchRatio("BM_CachedParagraph", "BM_GenerateParagraph") &&
                               RegisterBenchRatio("BM_TextLayoutTenLines", "BM_FreeTypeMeasureTenLines");
} // namespace
