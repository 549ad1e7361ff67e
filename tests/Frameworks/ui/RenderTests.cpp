/*
 * Checks text measurement and the drawing of view trees into bitmaps. One test measures strings
 * against a width and height limit; the other draws a small tree, reads single pixels, then writes
 * the same tree as a PNG and compares it with the bitmap.
 */
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/TextLayout.h"
#include "Frameworks/ui/View.h"
#include "tests/Frameworks/ui/UiTestFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using test::UiTest;

// Packs channels as 0xAARRGGBB, so argb(255, 255, 0, 0) is 0xffff0000. Each value must lie in 0 to
// 255, as nothing is masked. The casts come before the shifts because 255 << 24 does not fit a
// signed int.
std::uint32_t argb(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

TEST_F(UiTest, TextMeasurementWrapsByWordsAndIsRepeatable)
{
    const TextStyle style{Font::systemFontOfSize(17)};
    const Size oneLine = measureText("Hello", style, {280, 9999});
    EXPECT_GT(oneLine.height, 15);
    EXPECT_LT(oneLine.height, 25);
    const std::string longText(40, 'w');
    const Size wrapped = measureText("word " + longText + " word word word word word", style, {280, 9999});
    EXPECT_GE(wrapped.height, 2 * oneLine.height);
    EXPECT_LE(wrapped.width, 280);
    EXPECT_EQ(measureText("Hello", style, {280, 9999}), oneLine);
    EXPECT_EQ(measureText("", style, {280, 9999}), (Size{0, 0}));
    EXPECT_GT(measureText("Hello", {Font::boldSystemFontOfSize(17)}, {280, 9999}).width, oneLine.width);
    EXPECT_LE(measureText(longText + longText + longText, style, {100, 30}).height, 30) << "cut at the height";
}

TEST_F(UiTest, RenderingDrawsBackgroundsCornersAlphaAndClipping)
{
    View root({0, 0, 40, 40});
    root.setBackgroundColor(Color::whiteColor());
    auto rounded = std::make_shared<View>(Rect(0, 0, 20, 20));
    rounded->setBackgroundColor(Color::redColor());
    rounded->layer().cornerRadius = 8;
    root.addSubview(rounded);
    auto faint = std::make_shared<View>(Rect(20, 20, 20, 20));
    faint->setBackgroundColor(Color::blackColor());
    faint->setAlpha(0.5f);
    faint->setClipsToBounds(true);
    // In root points this spans (0, 0) to (60, 60), so without clipping it would also paint the
    // pixel at (19, 30).
    auto spill = std::make_shared<View>(Rect(-20, -20, 60, 60));
    spill->setBackgroundColor(Color::blueColor());
    faint->addSubview(spill);
    root.addSubview(faint);

    const Bitmap bitmap = renderToBitmap(root);
    ASSERT_EQ(bitmap.width, 40);
    EXPECT_EQ(bitmap.pixelAt(10, 10), argb(255, 255, 0, 0));
    EXPECT_EQ(bitmap.pixelAt(0, 0), argb(255, 255, 255, 255)) << "the rounded corner shows the white below";
    EXPECT_EQ(bitmap.pixelAt(19, 30), argb(255, 255, 255, 255)) << "the blue is clipped to its parent";
    // Alpha must apply to the parent and child as one picture. Blue first covers black, then half
    // of it over white gives red 127.5 and blue 255. Blending each view separately would let the
    // black through and lower the blue to about 191.
    const std::uint32_t half = bitmap.pixelAt(30, 30);
    EXPECT_EQ(int(half & 0xff), 255) << "half-transparent blue over white";
    EXPECT_NEAR(int((half >> 16) & 0xff), 128, 1);

    quorva::test::TemporaryDirectory folder;
    ASSERT_TRUE(render(root, folder.file("tree.png")));
    const std::optional<Bitmap> read = Bitmap::readPng(folder.file("tree.png"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fractionDifferingFrom(bitmap, 1), 0);
    EXPECT_FALSE(Bitmap::readPng(folder.file("missing.png")));
}

}  // namespace
}  // namespace ui
