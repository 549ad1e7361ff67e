// Measuring a row's text by the model (ui::measureText: a layout per text,
// line by line) against Pango measuring the same texts on one reused layout.

#include "bench/ui/BenchTexts.h"
#include "Frameworks/ui/TextLayout.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

namespace {

void BM_MeasureTextByModel(benchmark::State& state)
{
    // Both benchmarks use the default of 1,000 texts from the fixed seed, so they measure
    // identical strings.
    const std::vector<std::string> texts = ui::bench::benchTexts();
    const ui::TextStyle style{ui::Font::systemFontOfSize(17), ui::LineBreakMode::WordWrap};
    for (auto _ : state)
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(ui::measureText(text, style, {280, 9999}));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_MeasureTextByModel)->Unit(benchmark::kMillisecond);

void BM_MeasureTextPangoReusedLayout(benchmark::State& state)
{
    const std::vector<std::string> texts = ui::bench::benchTexts();
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, not points, so the screen resolution does not change
    // it. Pango counts in 1/1024 of a unit, which makes this 17 * 1024 = 17408.
    pango_font_description_set_absolute_size(font, 17 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, 280 * PANGO_SCALE);
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    for (auto _ : state) {
        for (const std::string& text : texts) {
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            int width = 0, height = 0;
            // Pango lays text out lazily, so asking for the size is what makes it do the work
            // being timed.
            pango_layout_get_pixel_size(layout, &width, &height);
            benchmark::DoNotOptimize(height);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
    // The layout keeps its own copy of the description. The default font map belongs to Pango and
    // is not released here.
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
}
BENCHMARK(BM_MeasureTextPangoReusedLayout)->Unit(benchmark::kMillisecond);

}  // namespace
