/*
 * Hosts the movie result list in a conversation row, as phone and tablet versions, and checks its
 * heights, labels and cells. Each test fills the movies array first, since the source installed in
 * SetUp reads it when the list asks. hostedList() then builds context, row and controller, and the
 * returned list lives as long as that row does.
 */
#include "app/screens/MovieResultViewController.h"
#include "app/screens/MovieResultViewController_ipad.h"

#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ResultRecords.h"
#include "Frameworks/ui/TextLayout.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

using foundation::Dictionary;

class MovieResultListTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ResultRecords::setMoviesSource([this](const Context&) { return movies; });
    }
    void TearDown() override
    {
        // The source captures this fixture, so it is taken out before the fixture goes away.
        ResultRecords::setMoviesSource(nullptr);
        ScreensTest::TearDown();
    }
    // The context names the controller class and refreshing the row's cell creates it. A second
    // call replaces the row, so references from the first must no longer be used.
    MovieResultViewController& hostedList(const char* controllerClass)
    {
        context = std::make_shared<ChoosingContext>(ViewControllerChoice{controllerClass, ""});
        row = std::make_unique<DisplayObject>(context, &screen);
        row->refreshDisplayCell();
        return dynamic_cast<MovieResultViewController&>(*row->displayCell()->contextDisplayViewController());
    }
    // The row must be on screen, because the table's answer is dereferenced without a check.
    MovieCell& cellAt(MovieResultViewController& list, int row)
    {
        return dynamic_cast<MovieCell&>(*list.movieresultTable()->cellForRowAtIndexPath({0, row}));
    }

    foundation::Array movies;
    std::shared_ptr<ChoosingContext> context;
    RecordingScreen screen;
    // Declared last and so destroyed first, while the screen it was given a pointer to still
    // exists.
    std::unique_ptr<DisplayObject> row;
};

TEST_F(MovieResultListTest, HeightsAndLabelsByDeviceAndCount)
{
    struct Case {
        const char* controllerClass;
        std::size_t count;
        float height;
        float rowHeight;
    };
    // On the phone three rows of 80 plus 65 make 305; on the tablet three rows of 90 plus 42 make
    // 312. An empty list is 65 high on both.
    const Case cases[] = {
        {"MovieResultViewController", 3, 305, 80},
        {"MovieResultViewController_ipad", 3, 312, 90},
        {"MovieResultViewController", 0, 65, 80},
        {"MovieResultViewController_ipad", 0, 65, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controllerClass) + " with " + std::to_string(c.count));
        movies = foundation::Array(c.count, Dictionary{{"title", "Up"}});
        MovieResultViewController& list = hostedList(c.controllerClass);
        EXPECT_EQ(list.className(), c.controllerClass);
        EXPECT_EQ(list.heightOfView(), c.height);
        EXPECT_EQ(list.movieresultTable()->rowHeight(), c.rowHeight);
        EXPECT_EQ(list.nothingFoundLabel()->isHidden(), c.count > 0);
        EXPECT_EQ(list.resultLabel()->isHidden(), c.count == 0);
        EXPECT_EQ(context->status(), 1);
    }
}

TEST_F(MovieResultListTest, RowsShowTheirOwnMovieAfterEveryRefresh)
{
    movies = {Dictionary{{"title", "Up"}, {"genre", "Animation"}, {"num_reviews", 12}},
              Dictionary{{"title", "Heat"}, {"num_reviews", "40"}}};
    MovieResultViewController& list = hostedList("MovieResultViewController");
    list.refresh();
    EXPECT_EQ(cellAt(list, 0).name()->text(), "Up");
    EXPECT_EQ(cellAt(list, 0).type()->text(), "Animation");
    EXPECT_EQ(cellAt(list, 0).review()->text(), "12");
    EXPECT_EQ(cellAt(list, 1).name()->text(), "Heat");
    EXPECT_EQ(cellAt(list, 1).type()->text(), "") << "no genre leaves the second line empty";
    EXPECT_EQ(cellAt(list, 1).reuseIdentifier(), "CustomMovieCell");
    EXPECT_EQ(cellAt(list, 1).name()->frame(), ui::Rect(5, 5, 310, 20));
}

TEST_F(MovieResultListTest, TheIPadRowsAreWider)
{
    movies = {Dictionary{{"title", "Up"}}};
    MovieResultViewController& list = hostedList("MovieResultViewController_ipad");
    EXPECT_NE(dynamic_cast<MoveCell_iPad*>(&cellAt(list, 0)), nullptr);
    EXPECT_EQ(cellAt(list, 0).review()->frame(), ui::Rect(10, 58, 740, 30));
}

TEST_F(MovieResultListTest, TheLabelOverTheRowsShowsWhole)
{
    movies = {Dictionary{{"title", "Up"}}};
    for (const char* nib : {"MovieResultViewController", "MovieResultViewController_ipad"}) {
        const ui::Label& label = *hostedList(nib).resultLabel();
        // Measuring at the label's own width with 1000 points of height lets the text wrap freely,
        // so the result is what it needs and not what it was given.
        const ui::Size needed = ui::measureText(label.text(), {label.font()}, {label.frame().width(), 1000});
        EXPECT_LE(needed.height, label.frame().height()) << nib;
    }
}

}  // namespace
}  // namespace quorva::test
