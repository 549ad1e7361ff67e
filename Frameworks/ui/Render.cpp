/*
 * Paints a view tree recursively through cairo. drawViewTree() sets up a view's coordinates and,
 * for transparency or a mask, an offscreen group; drawContent() then paints from back to front and
 * calls drawViewTree() for the subviews. renderToBitmap() lays the tree out, runs this on an image
 * surface and copies the pixels out. Each level saves and restores the cairo state, so a view's
 * transform and clip do not reach its siblings.
 */
#include "Frameworks/ui/Render.h"

#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

void addRoundedRect(cairo_t* cr, float x, float y, float width, float height, float radius)
{
    // Held to half the shorter side, so opposite corners cannot overlap: a radius of 15 on a 40 by
    // 20 box becomes 10.
    radius = std::min({radius, width / 2, height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    // Without a new sub-path, cairo would join any current point to the first arc with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

template <class Path>
void fillWithPattern(cairo_t* cr, const Image& picture, const Path& boundsPath)
{
    const Bitmap& bitmap = picture.bitmap();
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return;
    // The surface borrows the bitmap's pixels without copying, so the picture must stay alive
    // until the surface is destroyed. It is used purely as a source, which is why casting away
    // const does no harm.
    cairo_surface_t* tile = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data())), CAIRO_FORMAT_ARGB32,
        bitmap.width, bitmap.height, bitmap.width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    boundsPath();
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void drawContent(cairo_t* cr, View& view)
{
    const Rect bounds = view.bounds();
    const Layer& layer = view.layer();
    // Rebuilt for each use, since filling or clipping consumes cairo's current path.
    auto boundsPath = [&] {
        addRoundedRect(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height(), layer.cornerRadius);
    };
    if (const std::optional<Color>& background = view.backgroundColor(); background && !background->isClear()) {
        boundsPath();
        cairo_set_source_rgba(cr, background->red, background->green, background->blue, background->alpha);
        cairo_fill(cr);
    }
    if (const std::shared_ptr<Image>& pattern = view.backgroundPattern())
        fillWithPattern(cr, *pattern, boundsPath);
    cairo_save(cr);
    if (view.clipsToBounds()) {
        boundsPath();
        cairo_clip(cr);
    }
    for (const GradientLayer& sublayer : layer.sublayers)
        sublayer.draw(cr);
    // A second save keeps state changed by the view's own drawing away from its subviews, while
    // the clip set above still applies to them.
    cairo_save(cr);
    view.drawRect(cr, bounds);
    cairo_restore(cr);
    // Iterates over a copy, so a change to the subview list during drawing cannot invalidate the
    // loop.
    for (const std::shared_ptr<View>& subview : std::vector<std::shared_ptr<View>>(view.subviews()))
        drawViewTree(cr, *subview);
    cairo_restore(cr);
    if (layer.borderWidth > 0) {
        // A stroke straddles its path, so the path moves in by half the width: a border of 2 is
        // stroked along 1 and covers 0 to 2. It comes after the subviews and outside the clip, and
        // so lies over them.
        const float inset = layer.borderWidth / 2;
        addRoundedRect(cr, bounds.minX() + inset, bounds.minY() + inset, bounds.width() - layer.borderWidth,
                       bounds.height() - layer.borderWidth, layer.cornerRadius);
        cairo_set_line_width(cr, layer.borderWidth);
        const Color& c = layer.borderColor;
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_stroke(cr);
    }
}

// Cairo draws affinely: a 3D transform is followed through the projections
// of three of the plane's corners (top left, top right, bottom left).
cairo_matrix_t planeMatrix(const View& view)
{
    cairo_matrix_t matrix;
    const Transform3D& turn = view.layer().transform;
    const float halfWidth = view.bounds().width() / 2, halfHeight = view.bounds().height() / 2;
    // An empty view would divide by zero below, so it takes the 2D transform as well.
    if (turn.isIdentity() || halfWidth <= 0 || halfHeight <= 0) {
        const AffineTransform& t = view.transform();
        cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
        return matrix;
    }
    const Point topLeft = turn.project({-halfWidth, -halfHeight});
    const Point topRight = turn.project({halfWidth, -halfHeight});
    const Point bottomLeft = turn.project({-halfWidth, halfHeight});
    // Each column is the change in projected position per point along one side: a width of 100
    // projected onto 50 gives a = 0.5.
    const double a = (topRight.x - topLeft.x) / (2 * halfWidth), b = (topRight.y - topLeft.y) / (2 * halfWidth);
    const double c = (bottomLeft.x - topLeft.x) / (2 * halfHeight), d = (bottomLeft.y - topLeft.y) / (2 * halfHeight);
    // The translation is where the plane's centre lands, reached from the top left corner by half
    // of each side.
    cairo_matrix_init(&matrix, a, b, c, d, topLeft.x + a * halfWidth + c * halfHeight,
                      topLeft.y + b * halfWidth + d * halfHeight);
    return matrix;
}

}  // namespace

void drawViewTree(cairo_t* cr, View& view)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    const Rect bounds = view.bounds();
    cairo_save(cr);
    cairo_translate(cr, view.center().x, view.center().y);
    cairo_matrix_t matrix = planeMatrix(view);
    cairo_transform(cr, &matrix);
    // Transforms turn about the centre, so the middle of the bounds goes to the origin. With a
    // height of 200 scrolled to 100, the shift is -200 and content at y = 100 lands on the top
    // edge, at -100.
    cairo_translate(cr, -bounds.width() / 2 - bounds.minX(), -bounds.height() / 2 - bounds.minY());

    // Drawn as one group, overlapping subviews fade together instead of showing through each
    // other.
    const bool grouped = view.alpha() < 1 || view.layer().mask;
    if (grouped)
        cairo_push_group(cr);
    drawContent(cr, view);
    if (grouped) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        if (const std::shared_ptr<View>& mask = view.layer().mask) {
            cairo_push_group(cr);
            // The view's transform is still in force, so the mask is placed in this view's bounds
            // coordinates. Its alpha alone decides what shows.
            drawViewTree(cr, *mask);
            cairo_pattern_t* maskPattern = cairo_pop_group(cr);
            cairo_set_source(cr, content);
            if (view.alpha() < 1) {
                // cairo_mask takes no overall opacity, so the masked picture is made in another
                // group and then painted with the view's alpha.
                cairo_push_group(cr);
                cairo_mask(cr, maskPattern);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, view.alpha());
            } else {
                cairo_mask(cr, maskPattern);
            }
            cairo_pattern_destroy(maskPattern);
        } else {
            cairo_paint_with_alpha(cr, view.alpha());
        }
        cairo_pattern_destroy(content);
    }
    cairo_restore(cr);
}

Bitmap renderToBitmap(View& view)
{
    view.layoutIfNeeded();
    const Rect frame = view.frame();
    // Rounded up to keep a partly covered last column, and at least 1 so that an empty view still
    // yields a picture.
    const int width = std::max(1, static_cast<int>(std::ceil(frame.width())));
    const int height = std::max(1, static_cast<int>(std::ceil(frame.height())));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -frame.minX(), -frame.minY());
    drawViewTree(cr, view);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    Bitmap bitmap{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, because cairo's stride may exceed the packed rows of the bitmap.
    for (int y = 0; y < height; ++y)
        std::memcpy(&bitmap.pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    cairo_surface_destroy(surface);
    return bitmap;
}

bool render(View& view, const std::string& path)
{
    return renderToBitmap(view).writePng(path);
}

}  // namespace ui
