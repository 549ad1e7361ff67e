/*
 * Checks the Constants functions that depend on bundle contents, random numbers or an installed
 * alert presenter. A fixture test fills its own temporary bundle and scripts the random source
 * before the call, so the expected pick can be worked out by hand. Picks are the random number
 * modulo a count of choices, and a list, entry or file that is not there gives an empty optional.
 */
#include "app/dialog/Constants.h"

#include "app/host/AppController.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/Random.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>

namespace quorva {
namespace {

// Hands out the numbers a test lists, then zeros.
class ScriptedRandom final : public foundation::RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers) : numbers_(std::move(numbers)) {}
    std::uint32_t nextUInt32() override
    {
        if (numbers_.empty())
            return 0;
        const std::uint32_t next = numbers_.front();
        numbers_.pop_front();
        return next;
    }

private:
    std::deque<std::uint32_t> numbers_;
};

class ConstantsBundleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The random source is shared by the whole process, so a script left in place would reach
        // later tests.
        foundation::RandomSource::setCurrent(nullptr);
    }

    static void scriptRandom(std::deque<std::uint32_t> numbers)
    {
        foundation::RandomSource::setCurrent(std::make_shared<ScriptedRandom>(std::move(numbers)));
    }

    test::TemporaryBundle bundle;
};

TEST_F(ConstantsBundleTest, PicksTakeTheEntryAtTheRandomNumberModuloTheCount)
{
    bundle.writeList("ServerBusy", {"busy one", "busy two", "busy three"});
    // 4 % 3 is 1, the second entry; the next number gives 3 % 3 = 0, the first.
    scriptRandom({4, 3});
    EXPECT_EQ(Constants::serverBusyString(), "busy two");
    EXPECT_EQ(Constants::serverBusyString(), "busy one");
}

TEST_F(ConstantsBundleTest, PicksFromMissingOrEmptyListsGiveNothing)
{
    // This list exists but has no entries, where a modulo by the count would divide by zero. The
    // lists and sounds asked for after it were not written at all.
    bundle.writeList("ChatBotFailure", {});
    EXPECT_EQ(Constants::chatBotFailureString(), std::nullopt);
    EXPECT_EQ(Constants::searchingSound(), std::nullopt);
    EXPECT_EQ(Constants::searchingSoundFileName(), std::nullopt);
    EXPECT_EQ(Constants::foundAnswerSoundFileName(), std::nullopt);
    EXPECT_EQ(Constants::getPlistWithName("WaitingStrings"), std::nullopt);
}

TEST_F(ConstantsBundleTest, StartSoundReachesTheFifthOnlyWhenChatIsAllowed)
{
    bundle.writeList("StartSounds", {"s0", "s1", "s2", "s3", "s4"});
    scriptRandom({9});
    EXPECT_EQ(Constants::startSoundString(), "s1");  // 9 % 4, no model means no chat
    const test::TemporaryModel model;  // chat is on by default
    scriptRandom({9});
    EXPECT_EQ(Constants::startSoundString(), "s4");  // 9 % 5

    // The divisor is the number of sounds allowed, not the length of the list. The model still
    // exists, so 3 % 5 is 3, which lies past the end of two entries and gives nothing.
    bundle.writeList("StartSounds", {"s0", "s1"});
    scriptRandom({3});
    EXPECT_EQ(Constants::startSoundString(), std::nullopt);
}

TEST_F(ConstantsBundleTest, StartSoundFileIsNumberedExceptTheFirst)
{
    bundle.writeFile("Start_Sound.mp3", "a");
    bundle.writeFile("Start_Sound3.mp3", "b");
    // No model exists here, so the divisor is 4. 3 % 4 selects Start_Sound3.mp3, 4 % 4 is 0 and
    // selects the name without a number, and 2 % 4 asks for a file that was not written.
    scriptRandom({3});
    EXPECT_EQ(Constants::startSoundFilePath(), bundle.path() + "/Start_Sound3.mp3");
    scriptRandom({4});
    EXPECT_EQ(Constants::startSoundFilePath(), bundle.path() + "/Start_Sound.mp3");
    scriptRandom({2});
    EXPECT_EQ(Constants::startSoundFilePath(), std::nullopt);
}

TEST_F(ConstantsBundleTest, PrioritizedCountCountsPassesSummingToSeventyOrMore)
{
    // A pass adds up ten random numbers, each taken modulo 10. An empty script supplies zeros, so
    // no pass comes near 70.
    scriptRandom({});
    EXPECT_EQ(Constants::prioritizedRandomNumber(), 0);
    // One pass of ten nines (sum 90), the rest zeros.
    scriptRandom({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(Constants::prioritizedRandomNumber(), 1);
    // Sevens sum to exactly 70: counted.
    scriptRandom(std::deque<std::uint32_t>(1000, 17));
    // 17 % 10 is 7 and ten sevens make 70, the lowest sum that counts. The 1000 numbers fill 100
    // passes, and each one is counted.
    EXPECT_EQ(Constants::prioritizedRandomNumber(), 100);
}

TEST_F(ConstantsBundleTest, VoiceDataIsTheRecordingNamedByTheText)
{
    bundle.writeFile("Good morning.mp3", "ID3");
    EXPECT_EQ(Constants::voiceDataForText("Good morning"), (foundation::Data{'I', 'D', '3'}));
    EXPECT_EQ(Constants::voiceDataForText("Good night"), std::nullopt);
    // The text becomes part of a file name, so one that steps out of the bundle's folder must give
    // nothing.
    EXPECT_EQ(Constants::voiceDataForText("../Good morning"), std::nullopt);
}

TEST_F(ConstantsBundleTest, InfoValuesComeFromTheInformationList)
{
    bundle.writePlist("Info", foundation::Dictionary{{"WolframVersion", true}, {"Name", "Quorva"}});
    EXPECT_TRUE(Constants::getPlistBooleanValueForKey("WolframVersion"));
    EXPECT_EQ(Constants::getPlistValueForKey("Name"), foundation::Value("Quorva"));
    // An absent key gives a null value, not an error.
    EXPECT_TRUE(Constants::getPlistValueForKey("Missing").isNull());
}

TEST_F(ConstantsBundleTest, AlertsGoToTheInstalledPresenter)
{
    std::vector<std::string> shown;
    Constants::setAlertPresenter([&](const std::string& title, const std::string& message) {
        shown.push_back(title + ": " + message);
    });
    Constants::showAlertWithMessage("Sorry", "No Internet connection");
    // The presenter refers to the local vector, so it must be taken out before that vector is
    // destroyed.
    Constants::setAlertPresenter(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Sorry: No Internet connection"}));
}

TEST(Uuid, ThirtyTwoUpperCaseHexDigitsAndFreshEachTime)
{
    const std::string uuid = Constants::getUUID();
    // The usual 36-character form of a UUID without its four hyphens.
    ASSERT_EQ(uuid.size(), 32u);
    for (const char c : uuid)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << uuid;
    EXPECT_NE(Constants::getUUID(), uuid);
}

}  // namespace
}  // namespace quorva
