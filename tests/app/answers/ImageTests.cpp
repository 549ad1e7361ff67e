/*
 * Follows an Image through its download: request, pending connection, delegate call and stored
 * bytes. The fixture swaps the process-wide main run loop and shared transport for ones driven by
 * a virtual clock, so a reply with a delay arrives when a test moves the clock. The delegate is
 * called for failures as well as pictures, and has to look at the image to tell which it was.
 */
#include "app/answers/Image.h"

#include "app/answers/ImageDownloaderDelegate.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using foundation::FakeURLTransport;

// The length is 8 signature bytes plus 20 of text; it must follow any change to the literal, or
// the string is cut short or read past its end.
const std::string pngBytes("\x89PNG\r\n\x1a\n rest of the picture", 28);

struct CountingImageDelegate final : ImageDownloaderDelegate {
    // Stores the image's state at the moment of the call, so a download that brought nothing
    // leaves a nullopt entry and can still be counted.
    void imageIsAvailable(Image& image) override { pictures.push_back(image.image()); }
    std::vector<std::optional<foundation::Data>> pictures;
};

// An image whose address is already fit for a request, as the encyclopedia's are.
struct UnescapedImage final : Image {
    std::string escapedURLString() const override { return imageURL().value_or(""); }
};

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both setters return what was installed before. TearDown() needs those values to put the
        // globals back, or later tests would run on this fixture's clock and transport.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        previousTransport = foundation::URLTransport::setShared(transport);
    }
    void TearDown() override
    {
        foundation::URLTransport::setShared(previousTransport);
        foundation::RunLoop::setMain(previousLoop);
    }

    std::shared_ptr<Image> imageAt(const std::string& url)
    {
        auto image = std::make_shared<Image>();
        image->setImageURL(url);
        image->setDelegate(&delegate);
        return image;
    }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<FakeURLTransport> transport = std::make_shared<FakeURLTransport>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    std::shared_ptr<foundation::URLTransport> previousTransport;
    CountingImageDelegate delegate;
};

TEST_F(ImageTest, ADownloadTellsTheDelegateOnceWhateverItBrings)
{
    struct Case {
        const char* name;
        FakeURLTransport::Reply reply;
        bool picture;
    };
    const Case cases[] = {
        {"a picture", FakeURLTransport::Reply::body(pngBytes, 200, 1), true},
        {"an error page", FakeURLTransport::Reply::body("<html>not found</html>", 404, 1), false},
        {"no body", FakeURLTransport::Reply::body("", 200, 1), false},
        {"a failed connection", FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost, 1), false},
    };
    // Numbers the addresses from 0.png upwards, so a row can't be served the reply of an earlier
    // one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.pictures.clear();
        const std::string url = "http://pictures.test/" + std::to_string(n++) + ".png";
        transport->addReply(url, c.reply);
        const std::shared_ptr<Image> image = imageAt(url);
        const foundation::LogCapture log;

        // Null means that the picture isn't there yet. The replies are due after 1, so until the
        // clock moves the connection stays open and the delegate hears nothing.
        EXPECT_EQ(image->fetchImage(), nullptr);
        EXPECT_NE(image->imageConnection(), nullptr);
        EXPECT_TRUE(delegate.pictures.empty());
        clock->advance(2);

        ASSERT_EQ(delegate.pictures.size(), 1u);
        EXPECT_EQ(delegate.pictures[0].has_value(), c.picture);
        EXPECT_EQ(image->image().has_value(), c.picture);
        EXPECT_EQ(image->imageConnection(), nullptr);
        // Just the broken connection is logged; the 404 page and the empty body end without a
        // picture and without this message.
        EXPECT_EQ(log.contains("Image service failed"), c.reply.failure.has_value());
        if (c.picture) {
            EXPECT_EQ(image->fetchImage(), image);
        }
    }
}

TEST_F(ImageTest, AddressesAreEscapedUnlessAlreadyFitForARequest)
{
    const std::string address = "http://pictures.test/a b/é.png";
    // The é is sent as its two UTF-8 bytes, %C3%A9, and the space as %20, while the colon and
    // slashes stay. UnescapedImage returns its address as it is, so the second request keeps both
    // characters.
    imageAt(address)->fetchImage();
    const auto unescaped = std::make_shared<UnescapedImage>();
    unescaped->setImageURL(address);
    unescaped->fetchImage();

    ASSERT_EQ(transport->requests().size(), 2u);
    EXPECT_EQ(transport->requests()[0].url(), "http://pictures.test/a%20b/%C3%A9.png");
    EXPECT_EQ(transport->requests()[1].url(), address);
    clock->advance(1);
}

TEST_F(ImageTest, ACancelledDownloadTellsNobody)
{
    transport->addReply("http://pictures.test/slow.png", FakeURLTransport::Reply::body(pngBytes, 200, 5));
    const std::shared_ptr<Image> image = imageAt("http://pictures.test/slow.png");
    image->fetchImage();
    image->cancelDownload();
    // Goes well past the reply's delay of 5, so a download that survived the cancel would have
    // shown up by now.
    clock->advance(10);
    EXPECT_TRUE(delegate.pictures.empty());
    EXPECT_FALSE(image->image());
}

}  // namespace
}  // namespace quorva
