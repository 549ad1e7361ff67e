/*
 * Copies pixels between packed bitmaps and cairo image surfaces, and measures how far two bitmaps
 * differ. Writing fills a temporary surface that cairo encodes; reading decodes into one surface
 * and repaints it onto another of known format before copying out. Cairo objects are released by
 * hand, so each path out of a function has to destroy what it created.
 */
#include "Frameworks/ui/Bitmap.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

// The caller owns the returned surface and must destroy it. The bitmap needs positive sizes and
// width * height pixels.
cairo_surface_t* surfaceOf(const Bitmap& bitmap)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo may pad its rows while the bitmap's are packed: at width 3,
    // row 2 starts at pixel 6 in the vector but at byte 2 * stride in the surface.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width],
                    static_cast<std::size_t>(bitmap.width) * 4);
    // Tells cairo that its memory was changed directly, so that it does not rely on anything
    // cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool Bitmap::writePng(const std::string& path) const
{
    if (width <= 0 || height <= 0)
        return false;
    cairo_surface_t* surface = surfaceOf(*this);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::optional<Bitmap> Bitmap::readPng(const std::string& path)
{
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, and that surface is
    // destroyed like any other.
    if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(read);
        return std::nullopt;
    }
    Bitmap bitmap{cairo_image_surface_get_width(read), cairo_image_surface_get_height(read), {}};
    // Draw onto a fresh ARGB surface so every PNG colour type reads the same.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, read, 0, 0);
    // Replaces the destination, alpha included, instead of blending over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(&bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width], data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(bitmap.width) * 4);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(read);
    return bitmap;
}

double Bitmap::fractionDifferingFrom(const Bitmap& other, int tolerance) const
{
    if (width != other.width || height != other.height)
        return 1;
    // Two empty bitmaps are equal; going on would divide by zero.
    if (pixels.empty())
        return 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int mine = static_cast<int>((pixels[i] >> shift) & 0xff);
            const int theirs = static_cast<int>((other.pixels[i] >> shift) & 0xff);
            // One channel out of range marks the whole pixel, and the break keeps it from counting
            // twice. With tolerance 2, 100 against 102 passes while 100 against 103 differs.
            if (std::abs(mine - theirs) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(pixels.size());
}

}  // namespace ui
