/*
 * Puts buttons, text views, labels, date pickers and scroll views through taps, typing and direct
 * setters, then checks the actions, delegate calls and geometry that follow. Taps go through
 * tapView, which returns the view that took the touch. Reactions are counted by lambdas or
 * recorded by a delegate, and whether the keyboard is up is read from the shared Application.
 */
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/DatePicker.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/ScrollView.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Touch.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using test::UiTest;

TEST_F(UiTest, ButtonsSendTheirActionsOnATapUnlessDisabled)
{
    View root({0, 0, 320, 480});
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({10, 10, 100, 40});
    root.addSubview(button);
    int clicks = 0;
    // Adds 1 only if the sender is this very button, so an action sent on behalf of another
    // control would not count.
    button->addTarget([&](Control& sender) { clicks += &sender == button.get(); }, ControlEventTouchUpInside);
    EXPECT_EQ(tapView(*button), button.get());
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    EXPECT_EQ(tapView(*button), button.get()) << "a disabled button still takes the touch";
    EXPECT_EQ(clicks, 1);
}

class RecordingTextDelegate : public TextViewDelegate {
public:
    // Notes the range before deciding, so refused text is recorded too. Returning false for a
    // newline keeps it out of the text and makes insertText return false.
    bool textViewShouldChangeTextInRangeReplacementText(TextView&, foundation::Range range,
                                                        const std::string& text) override
    {
        ranges.push_back(range);
        return text != "\n";
    }
    void textViewDidChange(TextView& view) override { changes.push_back(view.text()); }
    std::vector<foundation::Range> ranges;
    std::vector<std::string> changes;
};

TEST_F(UiTest, TextViewsRaiseTheKeyboardAndPassTypingThroughTheirDelegate)
{
    View root({0, 0, 320, 480});
    auto textView = std::make_shared<TextView>(Rect(0, 0, 300, 50));
    RecordingTextDelegate delegate;
    textView->setDelegate(&delegate);
    textView->setText("é");
    root.addSubview(textView);

    EXPECT_FALSE(textView->insertText("x")) << "no typing without the keyboard";
    tapView(*textView);
    EXPECT_TRUE(Application::shared().isKeyboardVisible());
    EXPECT_TRUE(textView->insertText("a"));
    EXPECT_FALSE(textView->insertText("\n"));
    EXPECT_EQ(textView->text(), "éa");
    // The é fills two bytes in UTF-8 but counts as one position, so the "a" goes in at 1, not 2,
    // and replaces nothing.
    EXPECT_EQ(delegate.ranges.front(), (foundation::Range{1, 0}));
    // One entry only: neither setText, nor typing without the keyboard, nor the refused newline
    // reports a change.
    EXPECT_EQ(delegate.changes, std::vector<std::string>{"éa"});
    textView->resignFirstResponder();
    EXPECT_FALSE(Application::shared().isKeyboardVisible());

    textView->becomeFirstResponder();
    // The root shares ownership of the view, so it has to let go before reset can destroy it.
    textView->removeFromSuperview();
    textView.reset();
    EXPECT_FALSE(Application::shared().isKeyboardVisible()) << "a text view that goes takes the keyboard along";
}

TEST_F(UiTest, LabelsFitTheirTextAndDatePickersReportTurns)
{
    Label label;
    // With 0 the number of lines is unlimited, so the text wraps and needs more height at a width
    // of 80 than at 400.
    label.setNumberOfLines(0);
    label.setText("one two three four five six seven eight nine ten");
    const Size wide = label.sizeThatFits({400, 0});
    const Size narrow = label.sizeThatFits({80, 0});
    EXPECT_GT(narrow.height, wide.height);

    DatePicker picker;
    EXPECT_EQ(picker.frame().size, (Size{320, 216}));
    int turns = 0;
    picker.addTarget([&](Control&) { ++turns; }, ControlEventValueChanged);
    // Setting the date from code sends no event, while turnTo does; hence one turn and not two.
    picker.setDate(foundation::Date::withTimeIntervalSince1970(10));
    picker.turnTo(foundation::Date::withTimeIntervalSince1970(20));
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(picker.date(), foundation::Date::withTimeIntervalSince1970(20));
}

TEST_F(UiTest, ScrollViewsStayWithinTheirContentAndPage)
{
    ScrollView scroll({0, 0, 100, 100});
    scroll.setContentSize({300, 100});
    scroll.setPagingEnabled(true);
    // Pages are as wide as the view, so content 300 wide in a view of 100 has pages 0 to 2.
    scroll.scrollToPage(2);
    EXPECT_EQ(scroll.currentPage(), 2);
    // The offset is held to content size less view size: 300 - 100 = 200 across and 100 - 100 = 0
    // down.
    scroll.setContentOffset({1000, 50});
    EXPECT_EQ(scroll.contentOffset(), (Point{200, 0}));
}

}  // namespace
}  // namespace ui
