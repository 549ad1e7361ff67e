// The fake knowledge engine answers as the service does: each section's
// picture is an img element whose picture the fakes serve with its words.

#include "tools/fakeservices/FakePictures.h"
#include "tools/fakeservices/FakeServiceReplies.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quorva {
namespace {

TEST(FakeKnowledgeReply, SectionsCarryImgElementsOfServedPicturesWithTheirWords)
{
    // Nothing is fetched from this address; it only becomes the front part of the picture
    // addresses in the reply.
    const std::string base = "http://127.0.0.1:9";
    const std::string reply = fakeservices::knowledgeReply("what is the capital of france", base).body;
    for (const char* words : {"Paris, Ile-de-France, France", "France | capital city"}) {
        const std::string picture = fakeservices::captionPictureURL(base, words);
        // The closing quote is part of the search, so the whole address has to match and not just
        // its beginning.
        EXPECT_NE(reply.find("<img src='" + picture + "'"), std::string::npos) << words << "\n" << reply;
        EXPECT_NE(reply.find(std::string("<plaintext>") + words + "</plaintext>"), std::string::npos) << words;
    }
}

TEST(FakeKnowledgeReply, ACaptionPictureShowsItsWords)
{
    const fakeservices::FakeReply picture = fakeservices::captionPictureReply("Paris, Ile-de-France, France");
    ASSERT_EQ(picture.status, 200);
    const std::shared_ptr<ui::Image> image =
        ui::Image::imageWithData(foundation::Data(picture.body.begin(), picture.body.end()));
    // Asserted, because the size is read through this pointer next.
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->size().width, 150);
    EXPECT_EQ(image->size().height, 30);
    ui::ImageView view(image);
    view.setFrame({{0, 0}, image->size()});
    const ui::Bitmap drawn = ui::renderToBitmap(view);
    int dark = 0;
    // Counts pixels whose byte in bits 8 to 15 is below 100; each comparison adds 0 or 1. An image
    // of the right size with no words drawn would stay at or near 0.
    for (const std::uint32_t pixel : drawn.pixels)
        dark += ((pixel >> 8) & 0xff) < 100;
    EXPECT_GT(dark, 50) << "the words are drawn in";

    // Uncut, 1000 letters within 2000 units of width would have less than 2 each, so the limit can
    // only be met by shortening the text.
    const std::string cut = fakeservices::captionPictureReply(std::string(1000, 'x')).body;
    const std::shared_ptr<ui::Image> longest = ui::Image::imageWithData(foundation::Data(cut.begin(), cut.end()));
    ASSERT_NE(longest, nullptr);
    EXPECT_LT(longest->size().width, 2000) << "a long text is cut";
}

}  // namespace
}  // namespace quorva
