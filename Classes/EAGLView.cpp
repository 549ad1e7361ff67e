/*
 * Carries a GL picture to the screen and the screen's touches back to the engine. A presented
 * frame lies in the layer as four-byte pixels; drawRect turns it into a cairo image and stretches
 * that over the view. The layer's bounds are copied from the view on construction and again only
 * when updateLayerBounds is called, so a resize needs that call. Touch events pass straight
 * through to the Player functions, with nothing kept here.
 */
#include "Classes/EAGLView.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

EAGLView::EAGLView(ui::Rect frame) : ui::View(frame)
{
    // Every finger reaches the engine, and none goes elsewhere while one is on it.
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    updateLayerBounds();
}

void EAGLView::updateLayerBounds()
{
    m_Layer.boundsWidth = bounds().size.width;
    m_Layer.boundsHeight = bounds().size.height;
}

void EAGLView::drawRect(cairo_t* cr, ui::Rect)
{
    const int width = m_Layer.imageWidth;
    const int height = m_Layer.imageHeight;
    // The cast makes the whole product std::size_t, so large sizes do not overflow int. A 2 x 2
    // picture needs 16 bytes; with fewer, the loops below would read past the image.
    if (width <= 0 || height <= 0 || m_Layer.image.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Rows are placed by cairo's own stride, which is cairo's to choose, while the source rows are
    // packed at width * 4 bytes.
    const int stride = cairo_image_surface_get_stride(picture);
    std::uint8_t* pixels = cairo_image_surface_get_data(picture);
    cairo_surface_flush(picture);
    // GL reads the bottom row first; cairo keeps native-endian 0xXXRRGGBB words.
    for (int row = 0; row < height; ++row)
    {
        const std::uint8_t* from = m_Layer.image.data() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        auto* to = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(row) * stride);
        for (int column = 0; column < width; ++column, from += 4)
            to[column] = (std::uint32_t {from[0]} << 16) | (std::uint32_t {from[1]} << 8) | from[2];
    }
    // Cairo must be told that the pixels changed behind its back, or it may paint from what it
    // held before.
    cairo_surface_mark_dirty(picture);
    const ui::Rect area = bounds();
    cairo_save(cr);
    cairo_translate(cr, area.minX(), area.minY());
    // A 640 pixel wide picture in a view 320 points wide is scaled by 0.5; the save and restore
    // keep this from later drawing.
    cairo_scale(cr, area.width() / width, area.height() / height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

void EAGLView::touchesBegan(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesBegan(touches, event);
}

void EAGLView::touchesMoved(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesMoved(touches, event);
}

void EAGLView::touchesEnded(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesEnded(touches, event);
}

void EAGLView::touchesCancelled(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesCancelled(touches, event);
}
