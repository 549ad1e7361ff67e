/*
 * Measures and draws text through one shared way of building a Pango layout. Both measureText and
 * drawText call makeLayout, so the same text, style and width break into the same lines in both.
 * Measuring then walks the lines to apply the line and height limits, while drawing leaves the
 * excess to a clip rectangle. Pango counts in units of 1/PANGO_SCALE point; conversion happens on
 * the way in and out.
 */
#include "Frameworks/ui/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

// One Pango context per thread: Pango's font maps are not shared across
// threads, and views live on the main thread anyway.
PangoContext* sharedContext()
{
    // Built on a thread's first use and released by g_object_unref when the thread ends.
    thread_local std::unique_ptr<PangoContext, void (*)(gpointer)> context(
        [] {
            PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(made, options);
            cairo_font_options_destroy(options);
            // Glyphs keep fractional positions, so rounding happens once, on the finished line
            // sizes in measureLines.
            pango_context_set_round_glyph_positions(made, FALSE);
            return made;
        }(),
        g_object_unref);
    return context.get();
}

using LayoutPtr = std::unique_ptr<PangoLayout, void (*)(gpointer)>;

LayoutPtr makeLayout(const std::string& text, const TextStyle& style, float width)
{
    LayoutPtr layout(pango_layout_new(sharedContext()), g_object_unref);
    PangoFontDescription* description = pango_font_description_new();
    // The static variant keeps the pointer without copying, which a string literal allows.
    pango_font_description_set_family_static(description, "DejaVu Sans");
    pango_font_description_set_weight(description, style.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size ignores the font map's resolution: size 17 is 17 units of the drawing
    // surface, whatever the DPI.
    pango_font_description_set_absolute_size(description, style.font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    // The layout took its own copy, so the description can go.
    pango_font_description_free(description);

    const bool singleLine = style.numberOfLines == 1;
    // Without a width Pango breaks only at line ends in the text, so a one-line style does not
    // wrap.
    if (width > 0 && !singleLine)
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(),
                          style.lineBreakMode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Truncation applies to the last allowed line; with no line limit the
    // text simply wraps.
    if (style.lineBreakMode == LineBreakMode::TailTruncation && width > 0 && style.numberOfLines > 0) {
        // Ellipsizing needs a width, so a one-line style gets one here after all.
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        // A negative height counts lines, not units, and does so per paragraph; measureLines
        // therefore still applies the limit to the whole text.
        pango_layout_set_height(layout.get(), -style.numberOfLines);
    }
    const PangoAlignment alignment = style.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                     : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout.get(), alignment);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

// The height (Pango units) of the lines that fit both the line limit and
// maxHeight points, and the widest of them.
Size measureLines(PangoLayout* layout, int lineLimit, float maxHeight)
{
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int lines = 0;
    int bottom = 0;
    int widest = 0;
    do {
        if (lineLimit > 0 && lines == lineLimit)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int lineBottom = logical.y + logical.height;
        if (static_cast<double>(lineBottom) / PANGO_SCALE > maxHeight && lines > 0)
            break;
        bottom = lineBottom;
        widest = std::max(widest, logical.width);
        ++lines;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return {static_cast<float>(std::ceil(static_cast<double>(widest) / PANGO_SCALE)),
            static_cast<float>(std::ceil(static_cast<double>(bottom) / PANGO_SCALE))};
}

}  // namespace

Size measureText(const std::string& text, const TextStyle& style, Size constraint)
{
    // Pango gives an empty layout one line of the font's height, so the empty case must be
    // answered before.
    if (text.empty())
        return {};
    LayoutPtr layout = makeLayout(text, style, constraint.width);
    Size size = measureLines(layout.get(), style.numberOfLines, constraint.height);
    // Rounding up can pass a fractional limit: 50.3 becomes 51 and is cut back to 50.5. A width of
    // 0 or less means no limit.
    if (constraint.width > 0)
        size.width = std::min(size.width, constraint.width);
    size.height = std::min(size.height, constraint.height);
    return size;
}

void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, Rect rect, Color color)
{
    if (text.empty() || color.isClear())
        return;
    LayoutPtr layout = makeLayout(text, style, rect.width());
    // Save and restore keep the clip and colour from leaking into the caller's later drawing.
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, rect.minX(), rect.minY());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace ui
