// The stand-in keyboard's notifications as first responders come and go.

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Keyboard.h"
#include "Frameworks/ui/TextField.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace ui::test {
namespace {

// One notification as it was heard; frame is empty if no end frame could be read from its user
// info.
struct Heard {
    std::string name;
    std::optional<Rect> frame;
};

class KeyboardNotificationsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char* name :
             {kKeyboardDidShowNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification})
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const foundation::Notification& note) {
                    // The frame is decoded on delivery, so the tests need not keep the
                    // notification itself.
                    heard.push_back({note.name, keyboardEndFrame(note.userInfo)});
                }));
    }
    void TearDown() override
    {
        // The observers hold a pointer to this fixture while the centre is shared by the process,
        // so they must be gone before the fixture is.
        for (const foundation::NotificationCenter::ObserverToken token : tokens)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
        // A test turns the shared application to landscape; this brings portrait back for whatever
        // runs next.
        Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
        UiTest::TearDown();
    }
    std::vector<foundation::NotificationCenter::ObserverToken> tokens;
    std::vector<Heard> heard;
};

TEST_F(KeyboardNotificationsTest, TheKeyboardRisesAndFallsWithItsFrame)
{
    TextField first;
    TextField second;
    first.becomeFirstResponder();
    // If the keyboard went down between the two fields, a hide and a second show would be heard
    // and the count would exceed three.
    second.becomeFirstResponder();
    second.resignFirstResponder();
    ASSERT_EQ(heard.size(), 3u) << "moving between fields keeps the keyboard up";
    EXPECT_EQ(heard[0].name, kKeyboardDidShowNotification);
    EXPECT_EQ(heard[1].name, kKeyboardDidChangeFrameNotification);
    EXPECT_EQ(heard[2].name, kKeyboardWillHideNotification);
    // Even the hide notification carries the full frame. On a screen 480 high, a keyboard of 216
    // has its top at 480 - 216 = 264.
    for (const Heard& note : heard)
        EXPECT_EQ(note.frame, Rect(0, 264, 320, 216)) << note.name;

    // The keyboard frame follows the turned screen, now 480 by 320: its height is 162 and its top
    // lies at 320 - 162 = 158.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    first.becomeFirstResponder();
    EXPECT_EQ(heard.back().frame, Rect(0, 158, 480, 162));
    first.resignFirstResponder();
}

TEST_F(KeyboardNotificationsTest, AMalformedEndFrameReadsAsNone)
{
    // A missing key, an array of two numbers and a string each read as no frame. Only the last
    // check, on user info made by keyboardUserInfo, gives a rectangle back.
    EXPECT_EQ(keyboardEndFrame({}), std::nullopt);
    EXPECT_EQ(keyboardEndFrame({{kKeyboardFrameEndUserInfoKey, foundation::Array{1.0, 2.0}}}), std::nullopt);
    EXPECT_EQ(keyboardEndFrame({{kKeyboardFrameEndUserInfoKey, "frame"}}), std::nullopt);
    EXPECT_EQ(keyboardEndFrame(keyboardUserInfo(Rect(1, 2, 3, 4))), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace ui::test
