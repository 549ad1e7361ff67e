/*
 * Draws small pictures with Cairo and returns them as PNG replies held in memory. Each public
 * function works out its size and colours, then passes a painting callback to drawnPng, which owns
 * the canvas, runs the callback and encodes the result. Nothing is kept between calls.
 */
#include "tools/fakeservices/FakePictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace quorva::fakeservices {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Drawing = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The picture that draw paints on a width by height canvas, as PNG bytes.
FakeReply drawnPng(int width, int height, const std::function<void(cairo_t*)>& draw)
{
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    {
        // The inner scope releases the drawing context before the surface is encoded.
        const Drawing cr(cairo_create(surface.get()), cairo_destroy);
        draw(cr.get());
    }
    std::string png;
    // Cairo hands over the PNG in pieces, so each one is appended to the string passed as closure.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    // A surface Cairo could not create, for example for a bad size, also reports its error here,
    // so the callback needs no check of its own.
    if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS)
        return {500, "text/plain", "The picture could not be drawn.\n"};
    return {200, "image/png", png};
}

}  // namespace

FakeReply placePictureReply(const std::string& name, int side)
{
    // The name's hash picks the hue, so neighbouring rows look different.
    const std::size_t hash = std::hash<std::string>{}(name);
    // The three remainders act as digits of the hash, giving 7 * 5 * 3 = 105 colours with channels
    // from 0.35 to 0.85. Hash 100 gives digits 2, 4 and 2, so red is about 0.52 and green and blue
    // are 0.85.
    const double red = 0.35 + 0.5 * static_cast<double>(hash % 7) / 6;
    const double green = 0.35 + 0.5 * static_cast<double>(hash / 7 % 5) / 4;
    const double blue = 0.35 + 0.5 * static_cast<double>(hash / 35 % 3) / 2;
    return drawnPng(side, side, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_paint(cr);
        // A house: the walls, then the roof above them.
        const double s = side;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0.3 * s, 0.5 * s, 0.4 * s, 0.3 * s);
        cairo_fill(cr);
        cairo_move_to(cr, 0.2 * s, 0.52 * s);
        cairo_line_to(cr, 0.5 * s, 0.25 * s);
        cairo_line_to(cr, 0.8 * s, 0.52 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}

FakeReply ratingPictureReply(int stars)
{
    if (stars < 0 || stars > 5)
        return {404, "text/plain", "No such rating.\n"};
    return drawnPng(50, 10, [stars](cairo_t* cr) {
        for (int star = 0; star < 5; ++star) {
            if (star < stars)
                cairo_set_source_rgb(cr, 0.85, 0.2, 0.1);
            else
                cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
            // Each star is an 8 point square in a 10 point cell; the last one spans 41 to 49 of
            // the 50.
            cairo_rectangle(cr, star * 10 + 1, 1, 8, 8);
            cairo_fill(cr);
        }
    });
}

FakeReply captionPictureReply(const std::string& text)
{
    constexpr std::size_t kLongest = 120;
    constexpr double kFontSize = 14;
    constexpr int kMargin = 8;
    constexpr int kHeight = 30;
    // Cut on a character's first byte, so the words stay valid UTF-8.
    std::size_t end = std::min(text.size(), kLongest);
    // If a two-byte character sits at bytes 119 and 120, the cut at 120 would split it, so end
    // moves back to 119 and the character is dropped whole. A text of 120 bytes or less is never
    // cut.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    const std::string shown = text.substr(0, end);
    const auto useFont = [](cairo_t* cr) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, kFontSize);
    };
    cairo_text_extents_t extents{};
    {
        // The canvas needs its width before it exists, so the text is measured on a scratch
        // surface with the same font. An advance of 50.2 gives 51 + 16 = 67; an empty text still
        // gives 16.
        const Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
        const Drawing cr(cairo_create(scratch.get()), cairo_destroy);
        useFont(cr.get());
        cairo_text_extents(cr.get(), shown.c_str(), &extents);
    }
    const int width = static_cast<int>(std::ceil(extents.x_advance)) + 2 * kMargin;
    return drawnPng(width, kHeight, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        useFont(cr);
        cairo_move_to(cr, kMargin, kHeight / 2.0 + kFontSize / 3);
        cairo_show_text(cr, shown.c_str());
    });
}

}  // namespace quorva::fakeservices
