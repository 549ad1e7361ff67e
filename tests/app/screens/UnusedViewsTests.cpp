/*
 * Checks exact geometry and output for a picture view under a title band, chat bubbles, image
 * resizing and an embedded video page. The tests build a view or call a helper directly, then read
 * back frames, cap insets, pixels or page text. Bubble expectations are computed from a text
 * measurement made in the test, so they follow the font metrics instead of fixed widths.
 */
#include "app/screens/ChatViewCell.h"
#include "app/screens/UIImageResize.h"
#include "app/screens/UIWebViewYoutube.h"
#include "app/screens/WolframDisplayObjectView.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/TextView.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

std::shared_ptr<ui::Image> plainPicture(int width, int height)
{
    return std::make_shared<ui::Image>(
        ui::Bitmap{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0xff336699u)});
}

// The font, wrap mode and 260-point width limit must match what the bubble cell uses, because the
// expected bubble frames are this size plus padding.
ui::Size bubbleTextSize(const std::string& text)
{
    return ui::measureText(text, {ui::Font::systemFontOfSize(15), ui::LineBreakMode::WordWrap}, {260, 20000});
}

TEST_F(ScreensTest, APictureViewKeepsItsRatioUnderItsTitleBand)
{
    auto shown = std::make_shared<WolframDisplayObjectView>(2);
    WolframDisplayObjectView& view = *shown;
    // Too wide a picture shrinks by 280/600, so 300 high becomes 140; one 200 wide already fits in
    // 280 and is not enlarged.
    EXPECT_EQ(WolframDisplayObjectView::resizeMaintainingAspectRatio({600, 300}, 280), ui::Size(280, 140));
    EXPECT_EQ(WolframDisplayObjectView::resizeMaintainingAspectRatio({200, 300}, 280), ui::Size(200, 300));

    ui::View parent;
    parent.addSubview(shown);
    view.customRemove();
    EXPECT_EQ(view.superview(), &parent) << "without a picture it stays";
    view.refreshWithImage(plainPicture(600, 300), "ignored", 280);
    // The height 161 is the 140 of the scaled picture plus a 21-point band above it, which is also
    // where the picture starts.
    EXPECT_EQ(view.frame(), ui::Rect(0, 0, 280, 161));
    EXPECT_EQ(view.subviews().back()->frame(), ui::Rect(0, 21, 280, 140));
    EXPECT_EQ(view.viewHeight(), 161);
    view.customRemove();
    EXPECT_EQ(view.superview(), nullptr);

    WolframDisplayObjectView larger(5);
    // The order is one-sided: 2 against 5 gives Descending, while 5 against 2 gives Same, just
    // like a view against itself.
    EXPECT_EQ(view.compare(larger), foundation::ComparisonResult::Descending);
    EXPECT_EQ(larger.compare(view), foundation::ComparisonResult::Same);
    EXPECT_EQ(view.compare(view), foundation::ComparisonResult::Same);
}

TEST_F(ScreensTest, ChatBubblesSitLeftForTheUserAndRightForReplies)
{
    const std::string words = "what is the weather like";
    const ui::Size text = bubbleTextSize(words);

    auto mine = std::make_shared<ChatViewCell>();
    mine->setFrame({0, 0, 320, 60});
    foundation::LogCapture log;
    mine->setText(words);
    EXPECT_TRUE(log.contains("] 320.000000"));
    // A text measuring 150 by 18 gives 160 by 28 here, so the cell is 30 high, the bubble 175 by
    // 38 and the text view 170 by 28.
    const ui::Size user{text.width + 10, text.height + 10};
    EXPECT_EQ(mine->cellHeight(), std::max(user.height, 30.0f));
    auto bubble = std::dynamic_pointer_cast<ui::ImageView>(mine->subviews()[mine->subviews().size() - 2]);
    auto textView = std::dynamic_pointer_cast<ui::TextView>(mine->subviews().back());
    ASSERT_TRUE(bubble && textView);
    EXPECT_EQ(bubble->frame(), ui::Rect(0, 5, user.width + 15, user.height + 10));
    EXPECT_EQ(textView->frame(), ui::Rect(10, 5, user.width + 10, user.height));
    EXPECT_FALSE(textView->isEditable());
    ASSERT_TRUE(bubble->image());
    EXPECT_EQ(bubble->image()->capInsets(), (ui::EdgeInsets{12, 22, 18, 29}));

    auto reply = std::make_shared<ChatViewCell>();
    reply->setCellType(1);
    // The reply is placed from the right edge of the parent frame: with a text 150 wide the answer
    // is 167, the bubble starts at 153 and the text at 150.
    reply->setParentFrame({0, 0, 320, 400});
    reply->setText(words);
    const ui::Size answer{text.width + 17, text.height + 10};
    bubble = std::dynamic_pointer_cast<ui::ImageView>(reply->subviews()[reply->subviews().size() - 2]);
    EXPECT_EQ(bubble->frame(), ui::Rect(320 - answer.width, 5, answer.width, answer.height + 10));
    EXPECT_EQ(reply->subviews().back()->frame(), ui::Rect(320 - answer.width - 3, 5, answer.width, answer.height));
    EXPECT_EQ(bubble->image()->capInsets(), (ui::EdgeInsets{10, 10, 28, 17}));

    auto empty = std::make_shared<ChatViewCell>();
    empty->setText(std::nullopt);
    EXPECT_EQ(empty->cellHeight(), 30) << "a bubble is at least 30 high";
}

TEST_F(ScreensTest, BeforeSystemFiveBubblesStretchFromTwoCaps)
{
    ui::DeviceFacts old = ui::DeviceFacts::phone();
    old.systemVersion = "4.3";
    // The old system version is set before the cell gets its text, since the choice between cap
    // insets and the two stretch caps depends on it.
    useDevice(old);
    ChatViewCell cell;
    cell.setText("hello");
    const auto bubble = std::dynamic_pointer_cast<ui::ImageView>(cell.subviews()[cell.subviews().size() - 2]);
    ASSERT_TRUE(bubble && bubble->image());
    EXPECT_FALSE(bubble->image()->capInsets());
    EXPECT_EQ(bubble->image()->leftCapWidth(), 24);
    EXPECT_EQ(bubble->image()->topCapHeight(), 17);
}

TEST_F(ScreensTest, ResizingAndTheVideoPageCategories)
{
    const std::shared_ptr<ui::Image> resized = resize(*plainPicture(10, 10), {20, 5});
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size(), ui::Size(20, 5));
    EXPECT_EQ(resized->bitmap().pixelAt(19, 4), 0xff336699u);
    // A zero target width yields no image instead of an empty one.
    EXPECT_FALSE(resize(*plainPicture(10, 10), {0, 5}));

    // The address holds an ampersand, quotes and angle brackets, which must come out escaped so
    // that they cannot close the attribute. The fractional size is rounded, 300.4 to 300 and 199.6
    // to 200.
    const std::string page = embedYoutubePlayer("https://videos.example/v/1?a=1&b=\"x\"><script>", {0, 0, 300.4f, 199.6f});
    EXPECT_NE(page.find("<body style=\"margin:0\">"), std::string::npos);
    EXPECT_NE(page.find("<embed id=\"yt\" src=\"https://videos.example/v/1?a=1&amp;b=&quot;x&quot;&gt;&lt;script&gt;\""),
              std::string::npos);
    EXPECT_NE(page.find("type=\"application/x-shockwave-flash\" width=\"300\" height=\"200\""), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace quorva::test
