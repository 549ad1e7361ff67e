/*
 * Builds small pictures in memory, PNG through the bitmap's own writer, JPEG through libjpeg and
 * GIF from a literal, and checks the pixels that Image::imageWithData decodes from them. The same
 * bytes, cut short or given huge dimensions, must yield a null image and a log line, as must
 * unsupported formats. A last test renders a stretched image to a bitmap to see where its columns
 * end up.
 */
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/ImageDecoders.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Render.h"
#include "tests/Frameworks/ui/UiTestFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace ui {
namespace {

using test::UiTest;

// Copies by the view's length, so zero bytes inside it are kept.
foundation::Data bytesOf(std::string_view text)
{
    return foundation::Data(text.begin(), text.end());
}

// One white pixel.
const std::string_view kOnePixelGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                                    "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                    35);

// writePng takes a path, so the bytes make a detour through a temporary file. It is read back in
// binary mode up to the end of the stream, which the default-made iterator stands for.
foundation::Data pngOf(const Bitmap& bitmap)
{
    quorva::test::TemporaryDirectory folder;
    EXPECT_TRUE(bitmap.writePng(folder.file("p.png")));
    std::ifstream in(folder.file("p.png"), std::ios::binary);
    return foundation::Data(std::istreambuf_iterator<char>(in), {});
}

// Encodes a picture of one even grey with a single channel. The standard libjpeg error handler
// ends the process on a fatal error, so there is no failure result to check.
foundation::Data jpegOf(int width, int height, std::uint8_t grey)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates its own and may replace it as the output grows. out and
    // size are therefore final only after jpeg_finish_compress, and freeing the buffer is left to
    // the caller.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width), grey);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop; the same row is
    // written each time.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied before the free below, because destroying the compressor does not release the output
    // buffer.
    foundation::Data data(out, out + size);
    std::free(out);
    return data;
}

TEST_F(UiTest, TheThreeDecodersReadTheirFormats)
{
    // The second pixel is half transparent, so the lossless round trip has to bring back alpha as
    // well as colour.
    const Bitmap red{2, 1, {0xffff0000u, 0x80800000u}};
    const std::shared_ptr<Image> png = Image::imageWithData(pngOf(red));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->bitmap().pixels, red.pixels);

    const std::shared_ptr<Image> jpeg = Image::imageWithData(jpegOf(8, 4, 200));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->size(), (Size{8, 4}));
    // JPEG is lossy, so the grey may be off by 2. The mask picks the lowest channel; in a grey
    // picture all colour channels agree.
    EXPECT_NEAR(int(jpeg->bitmap().pixelAt(3, 2) & 0xff), 200, 2);

    const std::shared_ptr<Image> gif = Image::imageWithData(bytesOf(kOnePixelGif));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->bitmap().pixels, std::vector<std::uint32_t>{0xffffffffu});
}

TEST_F(UiTest, BrokenOrOversizedPicturesGiveNoImageAndALogLine)
{
    const foundation::Data png = pngOf({4, 4, std::vector<std::uint32_t>(16, 0xff00ff00u)});
    const foundation::Data jpeg = jpegOf(16, 16, 10);
    foundation::Data hugeGif = bytesOf(kOnePixelGif);
    // Bytes 6 to 9 are the GIF's screen width and height, two bytes each, so it now claims 65535
    // by 65535.
    hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = 0xff;
    foundation::Data hugePng = png;
    // PNG stores these sizes with the high byte first, so 0x7f there turns a width of 4 into more
    // than two billion.
    hugePng[16] = hugePng[20] = 0x7f;  // width and height of the header chunk

    const struct {
        const char* name;
        foundation::Data bytes;
    } cases[] = {
        {"truncated PNG", foundation::Data(png.begin(), png.begin() + 40)},
        {"truncated JPEG", foundation::Data(jpeg.begin(), jpeg.begin() + 20)},
        {"truncated GIF", foundation::Data(hugeGif.begin(), hugeGif.begin() + 20)},
        {"huge GIF", hugeGif},
        {"huge PNG", hugePng},
        {"BMP", bytesOf("BM\x10\x00\x00\x00")},
        {"TIFF", bytesOf(std::string_view("II*\0\x08\0\0\0", 8))},
        {"text", bytesOf("hello")},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for an earlier one cannot satisfy the
        // check.
        foundation::LogCapture log;
        EXPECT_EQ(Image::imageWithData(c.bytes), nullptr) << c.name;
        EXPECT_TRUE(log.contains("Picture not shown")) << c.name;
    }
    foundation::LogCapture log;
    EXPECT_EQ(Image::imageNamed("no-such-picture"), nullptr);
    EXPECT_TRUE(log.contains("no-such-picture"));
}

TEST_F(UiTest, StretchableImagesKeepTheirCapsAtAnySize)
{
    // A 3x1 picture: black caps around one white column.
    auto image = std::make_shared<Image>(Bitmap{3, 1, {0xff000000u, 0xffffffffu, 0xff000000u}});
    // A left cap of 1 leaves one column to stretch and one for the right cap. At a width of 20 the
    // black caps stay in columns 0 and 19, and white fills 1 to 18.
    ImageView view(image->stretchableImageWithLeftCapWidthTopCapHeight(1, 0));
    view.setFrame({0, 0, 20, 4});
    const Bitmap drawn = renderToBitmap(view);
    EXPECT_EQ(drawn.pixelAt(0, 1), 0xff000000u);
    EXPECT_EQ(drawn.pixelAt(10, 1), 0xffffffffu);
    EXPECT_EQ(drawn.pixelAt(19, 1), 0xff000000u);
}

}  // namespace
}  // namespace ui
