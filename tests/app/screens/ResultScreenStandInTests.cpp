#include "app/screens/ContextDisplayCell.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/MovieResultViewController.h"
#include "app/screens/PlaceMapViewController.h"
#include "app/screens/PlaceResultViewController.h"
#include "app/screens/ResultRecords.h"
#include "app/screens/ViewHandlerFactory.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/Touch.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class ResultScreensTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ResultRecords::setPlacesSource([](const Context&) {
            return foundation::Array{foundation::Dictionary{{"name", "Blue Cafe"}, {"address", "1 Main St"}},
                                     foundation::Dictionary{{"name", "Green Deli"}}};
        });
        ResultRecords::setMoviesSource([](const Context&) {
            return foundation::Array{
                foundation::Dictionary{{"title", "Up"}, {"genre", "Animation"}, {"num_reviews", 12}}};
        });
    }
    void TearDown() override
    {
        ResultRecords::setPlacesSource(nullptr);
        ResultRecords::setMoviesSource(nullptr);
        ScreensTest::TearDown();
    }
};

ViewControllerChoice choiceOf(const char* controllerClass)
{
    return {controllerClass, ""};
}

TEST_F(ResultScreensTest, APlaceListIsHostedListsByNameAndFinishesItsContext)
{
    auto context = std::make_shared<ChoosingContext>(choiceOf("PlaceResultViewController"));
    RecordingScreen screen;
    DisplayObject row(context, &screen);
    row.refreshDisplayCell();
    auto& places = dynamic_cast<PlaceResultViewController&>(*row.displayCell()->contextDisplayViewController());
    EXPECT_EQ(context->status(), 1);
    EXPECT_EQ(screen.events, std::vector<std::string>{"changed type 1"});
    ASSERT_EQ(places.tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(places.tableView()->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Green Deli");
    EXPECT_EQ(row.contentViewHeight(), places.view()->frame().height());
    EXPECT_EQ(places.heightOfView(), 2 * places.tableView()->rowHeight());

    std::vector<foundation::Notification> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "SELECTED_PLACES_RESULT_NOTIFICATION", nullptr, [&](const foundation::Notification& n) { posted.push_back(n); });
    ui::tapView(*places.tableView()->cellForRowAtIndexPath({0, 0}));
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].objectAs<PlaceResultViewController>(), &places);
    EXPECT_EQ(posted[0].userInfo.get("YelpResult").dictionary()->get("name").stringOr(), "Blue Cafe");
    EXPECT_TRUE(screen.inputs.empty()) << "a picked place does nothing else";
}

TEST_F(ResultScreensTest, MovieListsShowTitleGenreAndReviews)
{
    for (const char* controllerClass : {"MovieResultViewController", "MovieResultViewController_ipad"}) {
        RecordingScreen screen;
        DisplayObject row(std::make_shared<ChoosingContext>(choiceOf(controllerClass)), &screen);
        row.refreshDisplayCell();
        auto& movies = dynamic_cast<MovieResultViewController&>(*row.displayCell()->contextDisplayViewController());
        EXPECT_EQ(movies.className(), controllerClass);
        ui::TableViewCell& cell = *movies.tableView()->cellForRowAtIndexPath({0, 0});
        EXPECT_EQ(cell.textLabel()->text(), "Up");
        EXPECT_EQ(cell.detailTextLabel()->text(), "Animation, 12 reviews");
        EXPECT_EQ(row.displayObjectType(), 1);
    }
}

TEST_F(ResultScreensTest, ThePlaceMapKeepsItsPlacesAsAnnotations)
{
    PlaceMapViewController map;
    EXPECT_EQ(map.nibName(), "PlaceMapViewController");
    map.setPlacesArray(ResultRecords::placesOfContext(ChoosingContext()));
    map.view()->setFrame({0, 0, 700, 400});
    auto context = std::make_shared<ChoosingContext>();
    map.setContext(context);
    map.refresh();
    EXPECT_EQ(map.annotations(), (std::vector<PlaceMapViewController::Annotation>{{"Blue Cafe", "1 Main St"},
                                                                                  {"Green Deli", ""}}));
    EXPECT_EQ(map.heightOfView(), 400);
    EXPECT_EQ(context->status(), 1);
}

class DoneListener : public IModalViewControllerDelegate {
public:
    explicit DoneListener(bool implements) : implements_(implements) {}
    bool respondsToSelector(const std::string& selector) const override
    {
        return implements_ && selector == "doneWithDetailViewController";
    }
    void doneWithDetailViewController() override { ++dones; }
    int dones = 0;

private:
    bool implements_;
};

TEST_F(ResultScreensTest, TheDetailPageTellsItsDelegateAndStaysOnScreen)
{
    ui::View screenView({0, 0, 320, 480});
    DetailViewController detail;
    detail.setYelpResult(foundation::Dictionary{{"name", "Blue Cafe"}});
    screenView.addSubview(detail.view());
    DoneListener silent(false), listening(true);
    detail.setDelegate(&silent);
    ui::tapView(*detail.doneButton());
    detail.setDelegate(&listening);
    ui::tapView(*detail.doneButton());
    EXPECT_EQ(silent.dones, 0);
    EXPECT_EQ(listening.dones, 1);
    EXPECT_EQ(detail.view()->superview(), &screenView);
}

TEST_F(ResultScreensTest, ALaterScreenReplacesItsStandInByRegistering)
{
    ASSERT_TRUE(ViewHandlerFactory::isRegistered("PlaceMapViewController"));
    int made = 0;
    ViewHandlerFactory::registerMaker("PlaceMapViewController", [&](const ViewControllerChoice&) {
        ++made;
        return std::make_shared<PlaceMapViewController>("PlaceMapViewController");
    });
    RecordingScreen screen;
    DisplayObject row(std::make_shared<ChoosingContext>(choiceOf("PlaceMapViewController")), &screen);
    EXPECT_EQ(made, 1);
    // Put the stand-in's maker back for the tests that follow.
    ViewHandlerFactory::registerMaker("PlaceMapViewController",
                                      [](const ViewControllerChoice&) { return std::make_shared<PlaceMapViewController>(); });
}

}  // namespace
}  // namespace quorva::test
