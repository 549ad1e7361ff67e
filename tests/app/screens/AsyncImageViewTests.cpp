/*
 * Tests the picture loader against a fake web and a clock moved by hand. A load starts at once and
 * ends when the clock reaches the reply; the delegate then gets one report, a load or an error,
 * with the tag and row the loader was made with. The application's network activity indicator goes
 * on at the start and off at the end. The consumers here record or count the reports, so a test
 * can compare them with the replies it queued.
 */
#include "app/screens/AsyncImageView.h"

#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using foundation::FakeURLTransport;

// One report as received. success tells which of the two methods was called, not whether there is
// a picture: a load report can carry a null image.
struct Report {
    bool success = false;
    std::shared_ptr<ui::Image> image;
    std::string tag;
    std::optional<ui::IndexPath> path;
    std::string error;
};

struct RecordingConsumer : AsyncImageViewProtocol {
    void imageLoaderDidLoadImage(AsyncImageView&, const std::shared_ptr<ui::Image>& image, const std::string& tag,
                                 const std::optional<ui::IndexPath>& path) override
    {
        reports.push_back({true, image, tag, path, {}});
    }
    void imageLoaderDidReceiveError(AsyncImageView&, const foundation::URLError& error, const std::string& tag,
                                    const std::optional<ui::IndexPath>& path) override
    {
        reports.push_back({false, nullptr, tag, path, error.localizedDescription()});
    }
    std::vector<Report> reports;
};

// Leaves out the error method, so it relies on the protocol's own default for failures.
struct SuccessOnlyConsumer : AsyncImageViewProtocol {
    void imageLoaderDidLoadImage(AsyncImageView&, const std::shared_ptr<ui::Image>&, const std::string&,
                                 const std::optional<ui::IndexPath>&) override
    {
        ++successes;
    }
    int successes = 0;
};

class AsyncImageViewTest : public test::ScreensTest {
protected:
    // Starts a loader and drops it at once, as the consumers may.
    void load(const std::optional<std::string>& url, AsyncImageViewProtocol& consumer,
              std::optional<ui::IndexPath> path = ui::IndexPath{0, 2})
    {
        // This local pointer is the test's one reference to the loader. Once it is gone, the
        // running load itself has to keep the loader alive until it has reported.
        std::shared_ptr<AsyncImageView> loader = AsyncImageView::initWithURL(url, "placeImageLoader", path);
        loader->setDelegate(&consumer);
        loader->load();
    }
    bool activity() const { return ui::Application::shared().isNetworkActivityIndicatorVisible(); }

    test::FakeWeb web;
    RecordingConsumer consumer;
};

TEST_F(AsyncImageViewTest, EveryLoadEndsInOneReportWithTagAndRowAndTheSwitchOff)
{
    const std::string png = test::pngBytes(5, 7);
    FakeURLTransport::Reply blocks = FakeURLTransport::Reply::body("", 200, 1);
    // The blocks cut the bytes at 10 and 30, so a loader that lost a block or decoded one alone
    // would not end up with the 5 by 7 picture.
    blocks.chunks = {png.substr(0, 10), png.substr(10, 20), png.substr(30)};
    struct Case {
        const char* name;
        FakeURLTransport::Reply reply;
        bool success;
        bool picture;
    };
    // Success follows the HTTP result and not the content: a web page with status 200 is a load
    // with a null image, while real PNG bytes behind a 404 are an error without one.
    const Case cases[] = {
        {"a picture in several blocks", blocks, true, true},
        {"a web page", FakeURLTransport::Reply::body("<html>hello</html>", 200, 1), true, false},
        {"a picture behind an error status", FakeURLTransport::Reply::body(png, 404, 1), false, false},
        {"no server", FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost, 1), false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consumer.reports.clear();
        // A separate address for each case keeps it from being answered with a reply queued for
        // another.
        const std::string url = "http://pictures.test/" + std::to_string(n++);
        web.transport->addReply(url, c.reply);
        load(url, consumer);
        EXPECT_TRUE(activity());
        clock_->advance(2);

        // Stops the test unless there is exactly one report, since the next line reads the first
        // entry.
        ASSERT_EQ(consumer.reports.size(), 1u);
        const Report& report = consumer.reports[0];
        EXPECT_EQ(report.success, c.success);
        EXPECT_EQ(report.image != nullptr, c.picture);
        EXPECT_EQ(report.tag, "placeImageLoader");
        EXPECT_EQ(report.path, (ui::IndexPath{0, 2}));
        EXPECT_FALSE(activity());
        if (c.reply.statusCode == 404) {
            EXPECT_NE(report.error.find("404"), std::string::npos) << "the error names the status";
        }
        if (c.picture) {
            EXPECT_EQ(report.image->size().width, 5);
            EXPECT_EQ(report.image->size().height, 7);
        }
    }
}

TEST_F(AsyncImageViewTest, TwoLoadersOfOneAddressReportOnceEachAndTheFirstEndTurnsTheSwitchOff)
{
    web.transport->addReply("http://pictures.test/fast", FakeURLTransport::Reply::body(test::pngBytes(), 200, 1));
    web.transport->addReply("http://pictures.test/fast", FakeURLTransport::Reply::body(test::pngBytes(), 200, 3));
    load("http://pictures.test/fast", consumer);
    load("http://pictures.test/fast", consumer);

    // The clock now stands at 1.5, between the replies due at 1 and 3 seconds; the next advance
    // takes it to 3.5, past both.
    clock_->advance(1.5);
    EXPECT_EQ(consumer.reports.size(), 1u);
    EXPECT_FALSE(activity()) << "one switch, no count: off while the second still runs";
    clock_->advance(2);
    ASSERT_EQ(consumer.reports.size(), 2u);
    EXPECT_NE(consumer.reports[1].image, nullptr);
}

// A missing address is an error too, but it is not reported from within load(), so a caller can
// finish its own work before the delegate is called. No request reaches the transport, and a row
// that was not given stays empty in the report.
TEST_F(AsyncImageViewTest, WithoutAnAddressTheFailureComesOnTheRunLoop)
{
    load(std::nullopt, consumer, std::nullopt);
    EXPECT_TRUE(consumer.reports.empty());
    clock_->advance(0.1);
    ASSERT_EQ(consumer.reports.size(), 1u);
    EXPECT_FALSE(consumer.reports[0].success);
    EXPECT_EQ(consumer.reports[0].path, std::nullopt);
    EXPECT_FALSE(activity());
    EXPECT_TRUE(web.transport->requests().empty());
}

TEST_F(AsyncImageViewTest, AConsumerWithoutTheFailureReportOrGoneHearsNothing)
{
    SuccessOnlyConsumer successOnly;
    load("http://pictures.test/none", successOnly);
    std::shared_ptr<AsyncImageView> detached = AsyncImageView::initWithURL("http://pictures.test/none", "x", {});
    detached->setDelegate(&consumer);
    detached->load();
    // The loader is still held here, so its silence comes from the delegate being cleared after
    // load() and not from the loader being gone.
    detached->setDelegate(nullptr);
    clock_->advance(2);
    EXPECT_EQ(successOnly.successes, 0);
    EXPECT_TRUE(consumer.reports.empty());
    // The indicator has to go off even when no consumer hears about the end.
    EXPECT_FALSE(activity());
}

}  // namespace
}  // namespace quorva
