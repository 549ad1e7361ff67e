/*
 * Decodes the first frame of a GIF held in memory into a bitmap the size of the GIF's whole
 * screen. giflib pulls its bytes through readFromMemory, which advances the MemoryReader.
 * decodeGif walks the records up to the first image, noting the transparent index on the way, then
 * places each line at the row that rowOrder gives. A failure at any step gives a reason and no
 * bitmap, even when some rows were already read.
 */
#include "Frameworks/ui/ImageDecoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

struct MemoryReader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t offset = 0;
};

int readFromMemory(GifFileType* file, GifByteType* into, int wanted)
{
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    // A negative request counts as 0 and a long one is cut to what remains, so offset never passes
    // size. giflib sees the short count as a failed read.
    const std::size_t count = std::min<std::size_t>(std::size_t(std::max(wanted, 0)), reader->size - reader->offset);
    std::memcpy(into, reader->bytes + reader->offset, count);
    reader->offset += count;
    return int(count);
}

DecodeResult failure(const char* why)
{
    // GifErrorString returns null for a code it does not know, and null must not reach the string
    // concatenation.
    return {std::nullopt, std::string("GIF: ") + (why ? why : "unreadable")};
}

// The rows of an interlaced frame arrive in four passes.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For a height of 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9: each row once.
    constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

}  // namespace

DecodeResult decodeGif(const std::uint8_t* bytes, std::size_t size)
{
    MemoryReader reader{bytes, size};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readFromMemory, &error);
    if (!file)
        return failure(GifErrorString(error));
    // Closes the file on every return below. It is declared after the null check, so it always
    // holds an open file.
    struct Closer {
        GifFileType* file;
        ~Closer() { DGifCloseFile(file, nullptr); }
    } closer{file};

    // Widened to 64 bits before multiplying, so the product cannot overflow and slip under the
    // limit.
    if (file->SWidth <= 0 || file->SHeight <= 0 || std::uint64_t(file->SWidth) * file->SHeight > kMaxImagePixels)
        return failure("picture size missing or larger than the pixel limit");

    // Records are read one by one, so a frame is sized and checked before
    // any memory is taken for it; only the first frame is shown.
    int transparent = NO_TRANSPARENT_COLOR;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (record != IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetRecordType(file, &record) != GIF_OK || record == TERMINATE_RECORD_TYPE)
            return failure(GifErrorString(file->Error));
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* extension = nullptr;
        if (DGifGetExtension(file, &code, &extension) != GIF_OK)
            return failure(GifErrorString(file->Error));
        GraphicsControlBlock control{};
        // The first byte of an extension block is its length; the data starts one byte later. A
        // later control block replaces the index of an earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && extension && DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        // The remaining sub-blocks must be read up to the null that ends them before the next
        // record can be read.
        while (extension)
            if (DGifGetExtensionNext(file, &extension) != GIF_OK)
                return failure(GifErrorString(file->Error));
    }
    if (DGifGetImageDesc(file) != GIF_OK)
        return failure(GifErrorString(file->Error));
    const GifImageDesc& desc = file->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || std::uint64_t(desc.Width) * desc.Height > kMaxImagePixels)
        return failure("frame size missing or larger than the pixel limit");
    // The frame's own colour table goes before the one shared by the screen.
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : file->SColorMap;
    if (!colours)
        return failure("no colour table");

    // Zero is fully transparent, and pixels the frame does not cover or skips stay that way.
    Bitmap bitmap{file->SWidth, file->SHeight, std::vector<std::uint32_t>(std::size_t(file->SWidth) * file->SHeight, 0)};
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (const int y : rowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(file, line.data(), desc.Width) != GIF_OK)
            return failure(GifErrorString(file->Error));
        const int screenY = desc.Top + y;
        // Checked only after the line is read: lines come in sequence, so one outside the screen
        // must still be consumed.
        if (screenY < 0 || screenY >= bitmap.height)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            const int screenX = desc.Left + x;
            const int index = line[std::size_t(x)];
            if (screenX < 0 || screenX >= bitmap.width || index == transparent || index >= colours->ColorCount)
                continue;
            const GifColorType& c = colours->Colors[index];
            // Alpha sits in the top byte, then red, green and blue: 255, 128, 0 becomes
            // 0xffff8000.
            bitmap.pixels[std::size_t(screenY) * bitmap.width + screenX] =
                0xff000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
        }
    }
    return {std::move(bitmap), {}};
}

}  // namespace ui
