/*
 * Renders views to bitmaps and compares them with stored pictures. A conversation row is built as
 * a DisplayObject on a RecordingScreen, its header, cell and footer are stacked in one white view,
 * and that view goes to expectMatchesReference; the settings screen is handed over directly. The
 * cell backgrounds get exact pixel checks as well, because the picture comparison lets just under
 * one percent of the pixels differ and a wrong corner or line would fit within that.
 */
#include "app/dialog/ContactWrapper.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/CustomCellBackgroundView.h"
#include "app/screens/SettingsViewController.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/AnswerViewsTestSupport.h"
#include "tests/app/screens/ReferenceDrawing.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/ui/Render.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// A phone conversation row for the context, its header showing the words,
// drawn under 100 points of white.
void expectRowMatchesReference(const std::shared_ptr<Context>& context, const std::string& name)
{
    // Declared before the row, which is given its address, so the screen is destroyed after the
    // row.
    RecordingScreen screen;
    DisplayObject row(context, &screen);
    row.setDisplayHeaderViewBehavior(ContextHeaderView::kDisplay);
    row.refreshDisplayCell();

    // The height is read after the refresh, once the cell has its content, and sizes the whole
    // picture: a cell of 80 points gives a view 200 tall, with the cell from 100 to 180 and the
    // footer from 180 to 200.
    const float cellHeight = row.contentViewHeight();
    ui::View conversation({0, 0, 320, 100 + cellHeight + 20});
    conversation.setBackgroundColor(ui::Color::whiteColor());
    conversation.addSubview(row.headerView());
    row.displayCell()->setFrame({0, 100, 320, cellHeight});
    conversation.addSubview(row.displayCell());
    row.footerViewOfWidth(320)->setFrame({0, 100 + cellHeight, 320, 20});
    conversation.addSubview(row.footerView());
    expectMatchesReference(conversation, name);
}

std::shared_ptr<CustomCellBackgroundView> background(int position, float top)
{
    auto view = std::make_shared<CustomCellBackgroundView>(ui::Rect(10, top, 300, 44));
    view->setPosition(position);
    view->setFillColor(ui::Color::whiteColor());
    view->setBorderColor(ui::Color::rgba(0.6f, 0.6f, 0.6f));
    return view;
}

// The alpha is the top byte of the 32-bit pixel, so opaque white, 0xffffffff, gives 255 and an
// untouched transparent pixel gives 0.
std::uint8_t alphaAt(const ui::Bitmap& bitmap, int x, int y)
{
    return static_cast<std::uint8_t>(bitmap.pixelAt(x, y) >> 24);
}

TEST_F(ScreensTest, GroupedCellBackgroundsDrawTheirPositions)
{
    ui::View group({0, 0, 320, 250});
    group.setBackgroundColor(ui::Color::rgba(0.86f, 0.87f, 0.9f));
    // Positions 0, 1 and 2 are stacked without gaps at tops 10, 54 and 98, ending at 142; the lone
    // cell of position 3 starts at 160, so it reads as a group of its own.
    for (int position = 0; position < 3; ++position)
        group.addSubview(background(position, 10 + 44.0f * float(position)));
    group.addSubview(background(3, 160));
    expectMatchesReference(group, "cell-backgrounds");

    // Each position alone, on a transparent picture.
    std::vector<ui::Bitmap> drawn;
    for (int position = 0; position < 4; ++position)
        drawn.push_back(ui::renderToBitmap(*background(position, 0)));
    // The bitmaps start at the view's own corner whatever its frame origin, so in a cell 44 tall y
    // = 0 is the top edge and y = 43 the bottom one.
    EXPECT_EQ(alphaAt(drawn[0], 0, 0), 0) << "the first cell rounds its top corners";
    EXPECT_EQ(alphaAt(drawn[0], 0, 43), 255) << "and squares its bottom ones";
    EXPECT_EQ(alphaAt(drawn[1], 0, 0), 255) << "an inner cell has no rounded corner";
    // Column 150 is the middle of the 300 wide cell, far from the corners; there a pixel other
    // than the white fill means a border line.
    EXPECT_EQ(drawn[1].pixelAt(150, 0), 0xffffffffu) << "and no top line";
    EXPECT_NE(drawn[1].pixelAt(150, 43), 0xffffffffu) << "but a bottom line";
    EXPECT_EQ(alphaAt(drawn[2], 0, 0), 255);
    EXPECT_EQ(alphaAt(drawn[2], 0, 43), 0) << "the last cell rounds its bottom corners";
    EXPECT_EQ(alphaAt(drawn[3], 0, 0), 0) << "a group of one is one rounded outline";
    EXPECT_EQ(alphaAt(drawn[3], 0, 43), 0);
    EXPECT_FALSE(background(0, 0)->isOpaque());
}

TEST_F(ScreensTest, APhoneRowHostingAListOfThreeContacts)
{
    std::vector<std::shared_ptr<ContactWrapper>> found;
    for (const char* name : {"Anna", "Bert", "Carla"})
        found.push_back(std::make_shared<ContactWrapper>(std::make_shared<const contacts::Person>(name, "Meyer"),
                                                         ContactWrapper::kPhoneNumbers));
    auto context = std::make_shared<ChoosingContext>(
        ViewControllerChoice::selectionList(found, ViewControllerChoice::kContactList), "call Meyer");
    expectRowMatchesReference(context, "contact-list-row");
}

TEST_F(ScreensTest, ThePhoneSettingsScreenBeforeAndFromSystemSeven)
{
    TemporaryModel model;
    for (const char* version : {"6.1", "7.0"}) {
        // The device is set before the screen is constructed, and each pass builds a new screen,
        // so nothing laid out for 6.1 is carried into the 7.0 picture.
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = version;
        useDevice(facts);
        SettingsViewController screen;
        screen.view()->layoutIfNeeded();
        screen.tableView()->layoutIfNeeded();
        expectMatchesReference(*screen.view(), std::string("settings-phone-") + version);
    }
}

TEST_F(ScreensTest, APhoneRowHostingAChatAnswer)
{
    auto answer = std::make_shared<Answer>(Answer::chatBotAPI);
    answer->setAnswerString("Hello! I am doing well, thank you for asking. What shall we talk about?");
    auto context = contextAnsweredWith<WolframContext>(answer);
    context->setMessage("how are you");
    expectRowMatchesReference(context, "chat-answer-row");
}

}  // namespace
}  // namespace quorva::test
