/*
 * Checks how the answer screens lay themselves out, complete and let go of their pictures when
 * these arrive late, fail or are already there. A test builds an Answer, puts it in a query
 * context and hands that to a controller, often one chosen by ViewHandlerFactory. Downloads stay
 * pending on a silent transport until arrive() ends them and tells the picture's delegate in the
 * same call, so a test sets the order of arrivals and can look at the layout between two of them.
 * The fixture's cell counts the finished loads that the views report.
 */
#include "app/screens/AnswerViewSupport.h"
#include "app/screens/ChatBotDisplayViewController.h"
#include "app/screens/ImageScroller.h"
#include "app/screens/ViewHandlerFactory.h"
#include "app/screens/WikiResultViewController.h"
#include "app/screens/WolframInformationDisplayViewController.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/AnswerViewsTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/Touch.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// Runs a test on the silent transport and restores the earlier one afterwards. The cell belongs to
// the fixture, so it outlives the views a test body creates and the address given to setDelegate()
// stays valid for them.
class AnswerViewTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        previousTransport_ = foundation::URLTransport::setShared(std::make_shared<SilentTransport>());
    }
    void TearDown() override
    {
        // Undoes SetUp() in reverse order. The shared transport is process-wide, so leaving the
        // silent one in place would keep the downloads of later tests pending.
        foundation::URLTransport::setShared(previousTransport_);
        ScreensTest::TearDown();
    }
    // Goes through the factory with no existing controller, so a test using it also checks that a
    // knowledge answer in a WolframContext yields this class. The view comes back before
    // refresh(), which the caller runs when its pictures and expectations are ready.
    std::shared_ptr<WolframInformationDisplayViewController> knowledgeView(const std::shared_ptr<Answer>& answer)
    {
        auto view = std::dynamic_pointer_cast<WolframInformationDisplayViewController>(
            ViewHandlerFactory::provideViewForContextExistingViewController(
                contextAnsweredWith<WolframContext>(answer), nullptr));
        EXPECT_TRUE(view);
        view->setDelegate(&cell);
        return view;
    }

    TemporaryModel model;
    CountingCell cell;

private:
    std::shared_ptr<foundation::URLTransport> previousTransport_;
};

ui::Rect frameOf(const std::shared_ptr<ui::View>& view)
{
    return view->frame();
}

// The finished layout puts the sections at x 10 with 20 points between one bottom edge and the
// next top. Starting at y 10 with heights of 100, 140 and 100, the tops come out as 10, 130 and
// 290.
TEST_F(AnswerViewTest, KnowledgeSectionsStackDownwardsAndCompleteAfterTheLastPicture)
{
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    answer->setAnswerString("Paris");
    auto first = picture(Image::knowledgeSectionKind, 0, 0);
    auto wide = picture(Image::knowledgeSectionKind, 0, 0);
    auto last = picture(Image::knowledgeSectionKind, 0, 0);
    // The web picture belongs to the strip: it gets no section view and does not enter the
    // download count checked below.
    answer->addImages({first, wide, last, picture(Image::webPictureKind, 10, 10)});
    auto view = knowledgeView(answer);
    EXPECT_EQ(frameOf(view->view()), ui::Rect(0, 0, 280, 300));

    view->refresh();
    arrive(*first, 200, 100);
    arrive(*wide, 900, 450);
    // Two of the three sections have arrived, yet neither the cell nor the context status may say
    // finished while the third is pending.
    EXPECT_EQ(cell.loads, 0);
    EXPECT_EQ(view->context()->status(), 0);
    arrive(*last, 200, 100);

    const auto views = view->imageViewArray();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(frameOf(views[0]), ui::Rect(10, 10, 200, 100));
    // 900 by 450 is shrunk to the 280 points of the view and the height follows in proportion: 450
    // * 280 / 900 = 140. The sections 200 wide fit and keep their size.
    EXPECT_EQ(frameOf(views[1]), ui::Rect(10, 130, 280, 140));
    EXPECT_EQ(frameOf(views[2]), ui::Rect(10, 290, 200, 100));
    EXPECT_EQ(cell.loads, 1);
    EXPECT_EQ(view->context()->status(), 1);
    EXPECT_EQ(view->imageDownloadCount(), 3);
    const auto strip = std::dynamic_pointer_cast<ImageScroller>(view->view()->subviews().back());
    ASSERT_TRUE(strip);
    // The strip starts 10 below the last section, 290 + 100 + 10 = 400, and the view ends 30 below
    // the strip, 400 + 200 + 30 = 630.
    EXPECT_EQ(strip->frame(), ui::Rect(10, 400, 320, 200));
    EXPECT_EQ(view->view()->frame().height(), 630);

    // A late or repeated report changes nothing.
    arrive(*last, 200, 100);
    view->refresh();
    EXPECT_EQ(cell.loads, 1);
    EXPECT_EQ(view->view()->frame().height(), 630);
}

// Completion does not need a download. It comes within refresh() when the pictures are present or
// there are none, and otherwise with the last download to end, whether or not the earlier ones
// failed.
TEST_F(AnswerViewTest, KnowledgeViewCompletesWithoutDownloadsAndAfterFailures)
{
    auto present = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    present->addImage(picture(Image::knowledgeSectionKind, 100, 50));
    auto ready = knowledgeView(present);
    ready->refresh();
    EXPECT_EQ(cell.loads, 1) << "nothing to wait for";
    // 70 is the top of the strip, 10 + 50 + 10 for the one section, and 230 is the strip's height
    // of 200 plus the 30 below it.
    EXPECT_EQ(ready->view()->frame().height(), 70 + 230);

    cell.loads = 0;
    auto failing = picture(Image::knowledgeSectionKind, 0, 0);
    auto undecodable = picture(Image::knowledgeSectionKind, 0, 0);
    auto fine = picture(Image::knowledgeSectionKind, 0, 0);
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    answer->addImages({failing, undecodable, fine});
    auto view = knowledgeView(answer);
    view->refresh();
    arrive(*failing, 0, 0);
    // These bytes are present but are no picture, which differs from the missing bytes of a failed
    // download. Both count as ended, or the view would wait for them for ever.
    arriveWith(*undecodable, foundation::Data{'n', 'o'});
    EXPECT_EQ(cell.loads, 0);
    arrive(*fine, 100, 50);
    EXPECT_EQ(cell.loads, 1);
    // The good picture is still at index 2, so failed ones keep their entries in the array while
    // the first visible section moves up to y 10.
    EXPECT_EQ(frameOf(view->imageViewArray()[2]), ui::Rect(10, 10, 100, 50)) << "failed ones take no room";

    cell.loads = 0;
    auto empty = knowledgeView(std::make_shared<Answer>(Answer::knowledgeEngineAPI));
    empty->refresh();
    EXPECT_EQ(cell.loads, 1);
    EXPECT_EQ(empty->context()->status(), 1);
}

TEST_F(AnswerViewTest, ReadingTheKnowledgeAnswerLogsIt)
{
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    answer->setAnswerString("42");
    auto view = knowledgeView(answer);
    foundation::LogCapture log;
    // Calling answer() is what writes the entry, so the capture has to exist before this line.
    EXPECT_EQ(view->answer(), answer);
    EXPECT_TRUE(log.contains("] Answer Getter Return : 42"));
}

// The strip gives views to web pictures that have an address. The section picture is passed over,
// and so is the web picture without an address, even though its bytes are present.
TEST_F(AnswerViewTest, TheStripShowsWebPicturesWithAnAddressAndClosesGaps)
{
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    auto section = picture(Image::knowledgeSectionKind, 10, 10);
    auto noAddress = picture(Image::webPictureKind, 10, 10, "");
    auto failing = picture(Image::webPictureKind, 0, 0);
    auto late = picture(Image::webPictureKind, 0, 0);
    auto present = picture(Image::webPictureKind, 40, 30);
    answer->addImages({section, noAddress, failing, late, present});
    ImageScroller strip({10, 0, 320, 200});
    strip.setAnswer(answer);
    strip.refreshViews();

    EXPECT_EQ(strip.scrollView()->frame(), ui::Rect(0, 40, 300, 200));
    // Showing the answer reorders its own list: the web pictures move to the front in their old
    // order and the section goes behind them. The one without an address stays in the list
    // although it has no view.
    EXPECT_EQ(answer->images(), (std::vector<std::shared_ptr<Image>>{noAddress, failing, late, present, section}));
    auto views = strip.imageViewArray();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(frameOf(views[0]), ui::Rect(0, 0, 150, 200));
    EXPECT_EQ(frameOf(views[2]), ui::Rect(320, 0, 150, 200));
    // Views are 150 wide with a gap of 10, so three of them take 3 * 160 = 480, including a gap
    // after the last.
    EXPECT_EQ(strip.scrollView()->contentSize(), ui::Size(480, 200));

    // The second picture ends before the first, so views matched by order of arrival would be
    // caught here.
    arrive(*late, 20, 20);
    EXPECT_TRUE(views[1]->image()) << "each picture reaches its own view";
    arrive(*failing, 0, 0);
    // Fetched again because the earlier copy still has three entries. The failed view is gone and
    // the last one has moved from x 320 to 160, which leaves a content width of 2 * 160 = 320.
    views = strip.imageViewArray();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(frameOf(views[0]), ui::Rect(0, 0, 150, 200));
    EXPECT_EQ(frameOf(views[1]), ui::Rect(160, 0, 150, 200));
    EXPECT_EQ(strip.scrollView()->contentSize(), ui::Size(320, 200));
}

// The banner's address comes from the deployment settings, which the whole process shares. They
// are installed before the strip is built and removed at the end, so that other tests do not see
// them.
TEST_F(AnswerViewTest, TheCreditBannerOpensTheConfiguredHomePage)
{
    auto settings = std::make_shared<foundation::DeploymentSettings>();
    settings->setValue(foundation::DeploymentSettings::kKnowledgeEngineHome, "host", "https://knowledge.example");
    foundation::DeploymentSettings::setCurrent(settings);
    ImageScroller strip({10, 0, 320, 200});
    const ui::View& banner = *strip.subviews().front();
    EXPECT_EQ(banner.frame(), ui::Rect(40, 0, 300, 40));
    EXPECT_FLOAT_EQ(banner.alpha(), 0.7f);
    EXPECT_EQ(strip.subviews().back()->frame(), ui::Rect(40, 0, 300, 40));
    // The point is in the strip's coordinates and lies inside the banner, which covers x 40 to 340
    // and y 0 to 40.
    ui::tap(strip, {100, 20});
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"https://knowledge.example"});
    foundation::DeploymentSettings::setCurrent(nullptr);
}

TEST_F(AnswerViewTest, OnTheIPadWidePicturesAndTheStripFollowTheOrientation)
{
    useDevice(ui::DeviceFacts::pad());
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    answer->addImages({picture(Image::knowledgeSectionKind, 900, 100), picture(Image::knowledgeSectionKind, 300, 100)});
    // Built directly instead of by the factory, so that the test chooses the first frame. No
    // delegate is set, and refresh() has to work without one.
    auto view = std::make_shared<WolframInformationDisplayViewController>();
    view->initViewWithFrame({0, 0, 740, 300});
    view->setContext(contextAnsweredWith<WolframContext>(answer));
    view->refresh();
    const auto strip = std::dynamic_pointer_cast<ImageScroller>(view->view()->subviews().back());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame().width(), 768);
    // In portrait the scroll view is 20 narrower than the strip, 768 - 20 = 748; in landscape
    // below, both are 680 wide.
    EXPECT_EQ(strip->scrollView()->frame().width(), 748);

    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    // Works on the views that already exist: the strip pointer taken in portrait is the one whose
    // width is checked afterwards.
    view->adaptToOrientationChange();
    EXPECT_EQ(view->view()->frame().width(), 680);
    // The picture 900 wide is limited to the new view width of 680, while the one 300 wide already
    // fits and is not stretched.
    EXPECT_EQ(view->imageViewArray()[0]->frame().width(), 680);
    EXPECT_EQ(view->imageViewArray()[1]->frame().width(), 300);
    EXPECT_EQ(strip->frame().width(), 680);
    EXPECT_EQ(strip->scrollView()->frame().width(), 680);
    EXPECT_TRUE(view->respondsToSelector("adaptToOrientationChange"));
    for (const char* selector : {"addUserInput:", "addContextOutput:", "disableUserInteractions"})
        EXPECT_FALSE(view->respondsToSelector(selector)) << selector;
}

// This view does not wait for its picture: refresh() lays out the text, reports once and leaves
// the picture view hidden. A picture that arrives later makes the view taller and causes another
// report.
TEST_F(AnswerViewTest, TheEncyclopediaViewGrowsForItsPicture)
{
    auto answer = std::make_shared<Answer>(Answer::encyclopediaAPI);
    answer->setAnswerString("Paris is the capital of France.");
    answer->setTitleStringWiki("Paris");
    auto late = picture(Image::webPictureKind, 0, 0);
    answer->addImage(late);
    auto view = std::dynamic_pointer_cast<WikiResultViewController>(
        ViewHandlerFactory::provideViewForContextExistingViewController(contextAnsweredWith<WikiQueryContext>(answer),
                                                                        nullptr));
    ASSERT_TRUE(view);
    view->setDelegate(&cell);
    view->refresh();
    // The text height is worked out from the string instead of being written as a number. The text
    // view gets 10 more than that, and the whole view ends 10 below the text view.
    const float text = wrappedTextHeight(answer->answerString(), 17, 280);
    const ui::Rect textFrame = view->resultTextView()->frame();
    EXPECT_EQ(textFrame.height(), text + 10);
    EXPECT_EQ(view->view()->frame().height(), textFrame.maxY() + 10);
    EXPECT_EQ(view->titleLabel()->text(), "Paris");
    EXPECT_TRUE(view->resultImageView()->isHidden());
    EXPECT_EQ(cell.loads, 1);

    const float before = view->view()->frame().height();
    // A failed arrival leaves the delegate in place, which is why the same picture can arrive
    // again below and still reach the view.
    arrive(*late, 0, 0);
    EXPECT_EQ(view->view()->frame().height(), before) << "a failed picture changes nothing";
    EXPECT_EQ(cell.loads, 1);
    arrive(*late, 60, 40);
    const float pictureHeight = view->resultImageView()->frame().height();
    EXPECT_FALSE(view->resultImageView()->isHidden());
    EXPECT_EQ(view->resultImageView()->frame().minY(), textFrame.maxY() + 15);
    // With the text view ending at B, the view was B + 10 high. The picture starts at B + 15, so
    // adding its height h and 15 gives B + h + 25, which again leaves 10 below the picture.
    EXPECT_EQ(view->view()->frame().height(), before + pictureHeight + 15);
    EXPECT_EQ(cell.loads, 2);

    // Laid out again with the picture present: one refresh includes it.
    view->refresh();
    EXPECT_EQ(view->view()->frame().height(), before + pictureHeight + 15);
    // Unlike the knowledge view, which stays silent on a second refresh(), this one reports again.
    EXPECT_EQ(cell.loads, 3);
}

TEST_F(AnswerViewTest, OnTheIPadTheEncyclopediaTextShowsEveryLine)
{
    useDevice(ui::DeviceFacts::pad());
    auto answer = std::make_shared<Answer>(Answer::encyclopediaAPI);
    std::string text;
    // Twelve sentences fill several lines even at a width of 740, so a height worked out for a
    // different width would show up in the last check.
    for (int sentence = 0; sentence < 12; ++sentence)
        text += "Paris is the capital and most populous city of France. ";
    answer->setAnswerString(text);
    auto view = std::dynamic_pointer_cast<WikiResultViewController>(
        ViewHandlerFactory::provideViewForContextExistingViewController(contextAnsweredWith<WikiQueryContext>(answer),
                                                                        nullptr));
    ASSERT_TRUE(view);
    view->refresh();
    const ui::Rect textFrame = view->resultTextView()->frame();
    EXPECT_EQ(textFrame.width(), 740);
    EXPECT_EQ(view->view()->frame().width(), 740);
    EXPECT_LE(wrappedTextHeight(text, 17, textFrame.width()), textFrame.height() - 10)
        << "the text wrapped in its own width fits the height worked out for it";
}

// Both cases use a WolframContext, as the knowledge tests do, and still get the chat controller,
// so the kind of the answer decides the class. An answer without text is shown as an empty string
// and completes all the same.
TEST_F(AnswerViewTest, TheChatViewIsAsHighAsItsTextAndCompletes)
{
    struct Case {
        std::optional<std::string> text;
        std::string shown;
    };
    for (const Case& c : {Case{"  hello   there, how are you doing today my friend?", "hello there, how are you doing today my friend?"},
                          Case{std::nullopt, ""}}) {
        auto answer = std::make_shared<Answer>(Answer::chatBotAPI);
        answer->setAnswerString(c.text);
        auto view = std::dynamic_pointer_cast<ChatBotDisplayViewController>(
            ViewHandlerFactory::provideViewForContextExistingViewController(contextAnsweredWith<WolframContext>(answer),
                                                                            nullptr));
        ASSERT_TRUE(view);
        view->setDelegate(&cell);
        view->refresh();
        // The expected height uses the text as given, extra spaces included, while the label shows
        // it with the leading spaces gone and inner runs cut to one.
        const float height = wrappedTextHeight(c.text, 17, 280) + 3;
        EXPECT_EQ(view->view()->frame(), ui::Rect(14, 0, 280, height));
        EXPECT_EQ(view->chatStringLabel()->frame(), ui::Rect(14, 0, 280, height));
        EXPECT_EQ(view->chatStringLabel()->text(), c.shown);
        EXPECT_EQ(view->context()->status(), 1);
    }
    // One report from each of the two cases, as the cell is not reset between them.
    EXPECT_EQ(cell.loads, 2);
}

TEST_F(AnswerViewTest, AReleasedViewIsNoLongerThePicturesDelegate)
{
    auto late = picture(Image::knowledgeSectionKind, 0, 0);
    auto answer = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    answer->addImage(late);
    {
        // The inner scope holds the last reference to the view, so the view is destroyed at its
        // end while the picture lives on. The picture must drop its delegate then, because a later
        // arrival would call through that pointer.
        auto view = knowledgeView(answer);
        view->refresh();
        EXPECT_NE(late->delegate(), nullptr);
    }
    EXPECT_EQ(late->delegate(), nullptr);
    // The download is still pending and its connection owns the picture, so it is cancelled to let
    // the picture go.
    late->cancelDownload();
}

}  // namespace
}  // namespace quorva::test
