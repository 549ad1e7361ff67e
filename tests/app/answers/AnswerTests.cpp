/*
 * Checks how an Answer fills its lists: the picture a chat answer is born with, and the different
 * rules for duplicates and gaps in images, voice data and links.
 */
#include "app/answers/Answer.h"

#include "app/answers/Image.h"
#include "tests/app/dialog/TemporaryBundle.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(Answer, AChatAnswerStartsWithTheBundlesChatPicture)
{
    // The bundle and its picture have to exist before the Answer is constructed, since the
    // constructor already looks for the file.
    const test::TemporaryBundle bundle;
    bundle.writeFile("ChatBotImageHighContrast.png", std::string("\x89PNG\r\n\x1a\n", 8));

    const Answer chat(Answer::chatBotAPI);
    ASSERT_EQ(chat.images().size(), 1u);
    const std::shared_ptr<Image>& picture = chat.images()[0];
    EXPECT_EQ(picture->resolution(), Image::chatBotPictureKind);
    EXPECT_EQ(picture->imageURL(), bundle.path() + "/ChatBotImageHighContrast.png");
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->size(), 8u);
    // The bytes are already loaded, so fetchImage() returns the picture itself and opens no
    // connection.
    EXPECT_EQ(picture->fetchImage(), picture);
    EXPECT_EQ(picture->imageConnection(), nullptr);

    for (const int code : {0, 1, 5, 7, 8})
        EXPECT_TRUE(Answer(code).images().empty()) << code;
}

TEST(Answer, ListsKeepTheirOrderAndImagesAreNotAddedTwice)
{
    Answer answer;
    const auto first = std::make_shared<Image>();
    const auto second = std::make_shared<Image>();
    answer.addImage(first);
    answer.addImages({second, first, second});
    // Images are told apart by identity: both are default-made and look alike, yet both stay,
    // while the repeated pointers are dropped.
    EXPECT_EQ(answer.images(), (std::vector{first, second}));

    // A missing voice entry is skipped and leaves no gap; links, by contrast, keep their
    // duplicates.
    answer.addVoiceDatas({foundation::Data{1}, std::nullopt, foundation::Data{2}});
    EXPECT_EQ(answer.answerdata(), (std::vector<foundation::Data>{{1}, {2}}));

    answer.addWikiLinks({"a", "a"});
    answer.addOfficialLinks({"b"});
    EXPECT_EQ(answer.wikiLinks(), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(answer.officialLinks(), std::vector<std::string>{"b"});
    EXPECT_FALSE(answer.placesResultArray());
}

}  // namespace
}  // namespace quorva
