/*
 * Manages pixel memory and converts, crops, pads and downsamples it, leaving the pixel conversion
 * to pixelkit. ImageView describes memory owned elsewhere, while ImageBuffer owns an aligned
 * allocation that it reuses or replaces as size and format change. Blits wrap both images in
 * pixelkit surfaces over the same pixels. A null image pointer marks an image without storage,
 * since width, height and format are recorded even when they are refused.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "External/pixelkit/Surface.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::size_t kImageAlignment = 16;
constexpr std::size_t kImageSlack = 16;

// The masks are red, green, blue and alpha of a pixel read as a little-endian word: RGBA32 has red
// in its first byte, so its red mask is 0xFF. A format without a case gets an empty description.
pixelkit::PixelFormat DescribeFormat(int format)
{
    using pixelkit::PixelFormat;
    switch (format)
    {
    case kTexFormatAlpha8:
        return PixelFormat::Packed(8, 0, 0, 0, 0xFF);
    case kTexFormatARGB4444:
        return PixelFormat::Packed(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        return PixelFormat::Packed(24, 0xFF, 0xFF00, 0xFF0000, 0);
    case kTexFormatRGBA32:
        return PixelFormat::Packed(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case kTexFormatARGB32:
        return PixelFormat::Packed(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
    case kTexFormatRGB565:
        return PixelFormat::Packed(16, 0xF800, 0x07E0, 0x001F, 0);
    case kTexFormatBGRA32:
        return PixelFormat::Packed(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    case kTexFormatARGBFloat:
        return PixelFormat::Float(128);
    default:
        return {};
    }
}

pixelkit::Surface SurfaceOf(const ImageView& image)
{
    return {image.GetWidth(), image.GetHeight(), image.GetRowBytes(), DescribeFormat(image.GetFormat()),
            image.GetImageData()};
}

void Report(pixelkit::BlitResult result)
{
    // Any other result is dropped here, and the blit methods return nothing to their callers.
    if (result == pixelkit::BlitResult::FloatUnsupported)
        LogConsoleMessage("Float blitting is not supported in the standalone player", 0, __FILE__, __LINE__,
                          kLogError);
}

std::size_t AllocationSize(int width, int height, int format)
{
    // Widening before the multiplication avoids int overflow: 32768 rows of 131072 bytes are 4
    // GiB. The slack also covers the few extra bytes SetImage can admit when it reuses memory.
    return std::size_t(ComputeRowBytes(width, format)) * height + kImageSlack;
}

std::uint8_t* AllocateImage(int width, int height, int format)
{
    // Tested before any size is computed, so refused values give null instead of an allocation.
    if (!IsValidImageFormat(width, height, format))
        return nullptr;
    return static_cast<std::uint8_t*>(
        ::operator new(AllocationSize(width, height, format), std::align_val_t(kImageAlignment)));
}

void FreeImage(std::uint8_t* memory)
{
    // Memory from the aligned operator new has to go back through the aligned delete with the same
    // alignment.
    if (memory)
        ::operator delete(memory, std::align_val_t(kImageAlignment));
}

void CopyPixel(std::uint8_t* to, const std::uint8_t* from, int bytesPerPixel)
{
    std::memcpy(to, from, bytesPerPixel);
}
} // namespace

// The view does not own data, which must outlive it. Null data or a refused size or format leaves
// m_Image null, while the other fields still hold what was passed.
ImageView::ImageView(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes),
      m_Image(data && IsValidImageFormat(width, height, format) ? static_cast<std::uint8_t*>(data) : nullptr)
{
}

void ImageView::BlitImage(const ImageView& source, ImageBlitMode mode) const
{
    // The cast needs ImageBlitMode to keep the same numeric values as pixelkit::BlitMode.
    Report(pixelkit::Blit(SurfaceOf(*this), SurfaceOf(source), static_cast<pixelkit::BlitMode>(mode)));
}

void ImageView::BlitImageAt(int x, int y, const ImageView& source) const
{
    Report(pixelkit::BlitAt(SurfaceOf(*this), x, y, SurfaceOf(source)));
}

void ImageView::FlipImageY() const
{
    pixelkit::FlipRows(SurfaceOf(*this));
}

ImageBuffer::ImageBuffer(int width, int height, int format)
{
    Assign(width, height, format, AllocateImage(width, height, format));
}

ImageBuffer::~ImageBuffer()
{
    Release();
}

// Does not free the memory held before: callers release it first or, like SetImage, pass the same
// pointer back in.
void ImageBuffer::Assign(int width, int height, int format, std::uint8_t* memory)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = ComputeRowBytes(width, format);
    m_Image = memory;
}

void ImageBuffer::Release()
{
    FreeImage(m_Image);
    // Cleared so that a later Release, such as the destructor's, does not free the memory again.
    m_Image = nullptr;
}

void ImageBuffer::SetImage(int width, int height, int format, bool exactSize)
{
    // Both sums are the pixel bytes plus one pixel. Going from a 16-byte to a 1-byte format can
    // therefore admit up to 15 more pixel bytes than before, which kImageSlack absorbs. Reuse
    // never raises the sum, so the excess cannot build up over several calls.
    const std::size_t oldSize = std::size_t(m_RowBytes) * m_Height + GetBytesFromTextureFormat(m_Format);
    const std::size_t newSize = std::size_t(ComputeRowBytes(width, format)) * height + GetBytesFromTextureFormat(format);
    // From 64 x 64 to 32 x 32 RGBA32 compares 16388 with 4100 and keeps the memory, old bytes
    // included. The smaller size is then the recorded one, so going back to 64 x 64 allocates
    // again.
    const bool keep = m_Image && IsValidImageFormat(width, height, format) &&
                      (exactSize ? oldSize == newSize : oldSize >= newSize);
    if (keep)
    {
        Assign(width, height, format, m_Image);
        return;
    }
    Release();
    Assign(width, height, format, AllocateImage(width, height, format));
}

void ImageBuffer::ReformatImage(const ImageView& source, int width, int height, int format, ImageBlitMode mode)
{
    // The new image is filled before the old one is released, because source may be a view of this
    // very buffer, as it is in ReformatImageIfNeeded.
    std::uint8_t* memory = AllocateImage(width, height, format);
    const ImageView target(width, height, ComputeRowBytes(width, format), format, memory);
    target.BlitImage(source, mode);
    Release();
    Assign(width, height, format, memory);
}

void ImageBuffer::ReformatImageIfNeeded(int width, int height, int format, ImageBlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ReformatImage(ImageView(*this), width, height, format, mode);
}

ImageView MakeSubImage(const ImageView& image, int x, int y, int width, int height)
{
    if (!image.GetImageData())
        return ImageView(0, 0, 0, image.GetFormat(), nullptr);
    // The origin is clamped first, since the size limits depend on it. In an image 100 wide, x =
    // 90 with width 20 gives width 10, but x = -5 with width 20 gives x = 0 and still width 20.
    x = std::clamp(x, 0, image.GetWidth());
    y = std::clamp(y, 0, image.GetHeight());
    width = std::clamp(width, 0, image.GetWidth() - x);
    height = std::clamp(height, 0, image.GetHeight() - y);
    const int bytesPerPixel = GetBytesFromTextureFormat(image.GetFormat());
    // Keeps the parent's row bytes, so stepping down a row skips the pixels outside the rectangle.
    // The result shares the parent's memory.
    return ImageView(width, height, image.GetRowBytes(), image.GetFormat(),
                     image.GetRowPtr(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel);
}

void PadImageBorder(const ImageView& image, int validWidth, int validHeight)
{
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    // Without a valid pixel there is nothing to repeat, and without a whole number of bytes per
    // pixel nothing can be copied singly.
    if (!image.GetImageData() || validWidth <= 0 || validHeight <= 0 || bpp == 0)
        return;
    validWidth = std::min(validWidth, image.GetWidth());
    validHeight = std::min(validHeight, image.GetHeight());
    for (int y = 0; y < validHeight; ++y)
    {
        std::uint8_t* row = image.GetRowPtr(y);
        for (int x = validWidth; x < image.GetWidth(); ++x)
            CopyPixel(row + x * bpp, row + (validWidth - 1) * bpp, bpp);
    }
    // Columns are padded before rows so that this row is already complete and fills the corner
    // too. In an 8 x 8 image with 5 x 6 valid, columns 5 to 7 repeat column 4, then rows 6 and 7
    // repeat row 5.
    const std::uint8_t* lastValid = image.GetRowPtr(validHeight - 1);
    // Copies the width in pixels, not the row bytes, so a sub-image leaves its parent's pixels
    // beyond the right edge alone.
    for (int y = validHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRowPtr(y), lastValid, std::size_t(image.GetWidth()) * bpp);
}

// Expects data to have room for the whole chain, with levels packed one after another and no row
// padding. For 8 x 4 x 1 RGBA32, level 0 takes 128 bytes and the next levels, 4 x 2, 2 x 1 and 1 x
// 1, start at 128, 160 and 168.
void CreateMipMap(std::uint8_t* data, int width, int height, int depth, int format)
{
    const int bpp = GetBytesFromTextureFormat(format);
    const int levels = CalculateMipMapCount(width, height, depth) - 1;
    for (int level = 0; level < levels; ++level)
    {
        const int nextWidth = std::max(width / 2, 1), nextHeight = std::max(height / 2, 1);
        // Each level is scaled from the one just before it, so this view has to be taken before
        // data moves on.
        const ImageView source(width, height, bpp * width, format, data);
        data += std::size_t(bpp) * width * height * depth;
        const ImageView next(nextWidth, nextHeight, bpp * nextWidth, format, data);
        next.BlitImage(source, kImageBlitBilinearScale);
        width = nextWidth;
        height = nextHeight;
        depth = std::max(depth / 2, 1);
    }
}
