#pragma once

#include <cstdint>

// How BlitImage fits the source into the destination.
enum ImageBlitMode
{
    // Converts the overlapping bottom-left region; the rest stays as it was.
    kImageBlitCopy = 0,
    kImageBlitPointScale = 1,
    kImageBlitBilinearScale = 2,
};

// A non-owning description of one image, stored bottom row first. Data is
// kept only for image-capable formats and sizes.
class ImageView
{
public:
    ImageView() = default;
    ImageView(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    std::uint8_t* GetImageData() const { return m_Image; }
    std::uint8_t* GetRowPtr(int y) const { return m_Image + static_cast<std::ptrdiff_t>(y) * m_RowBytes; }

    // Converts (and with the scaling modes, resizes) source into this image.
    void BlitImage(const ImageView& source, ImageBlitMode mode = kImageBlitCopy) const;
    // Copies source with its bottom-left corner at (x, y), clipped, converting formats.
    void BlitImageAt(int x, int y, const ImageView& source) const;
    void FlipImageY() const;

protected:
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    std::uint8_t* m_Image = nullptr;
};

// An image that owns its pixels: rowBytes x height + 16 bytes, 16-byte aligned.
class ImageBuffer : public ImageView
{
public:
    ImageBuffer() = default;
    ImageBuffer(int width, int height, int format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Resizes; contents are not kept. With exactSize false the present memory
    // is reused when it is large enough, with exactSize true only when its size is equal.
    void SetImage(int width, int height, int format, bool exactSize);
    // Replaces this image by source blitted into a new one of the given size and format.
    void ReformatImage(const ImageView& source, int width, int height, int format,
                       ImageBlitMode mode = kImageBlitCopy);
    void ReformatImageIfNeeded(int width, int height, int format, ImageBlitMode mode = kImageBlitCopy);

private:
    void Assign(int width, int height, int format, std::uint8_t* memory);
    void Release();
};

// A view of a rectangle of image that shares its rows, clamped to the image.
ImageView MakeSubImage(const ImageView& image, int x, int y, int width, int height);
// Fills the image outside the valid rectangle by repeating its edge pixels.
void PadImageBorder(const ImageView& image, int validWidth, int validHeight);
// Fills the mip levels after level 0 of one contiguous allocation, each the
// bilinear half of the one before (first slice of volumes only feeds the next).
void CreateMipMap(std::uint8_t* data, int width, int height, int depth, int format);

