/*
 * Feeds key, joystick and mouse events to an InputManager and checks the key states, axis values,
 * buttons, default axes and stored bytes that come out. Events enter through the setters,
 * ProcessInput turns them into axis values, and EndFrame then drops what belongs to one frame
 * only: presses, releases and mouse movement. Most tests run these steps through Pass, which also
 * advances a time manager by a fixed 1/60 s so that axis speeds give exact numbers. Tests that
 * call the steps separately do so to look at the state between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr int kRight = 275;
constexpr int kLeft = 276;
constexpr float kPassSeconds = 1.0f / 60.0f;

// Passes of exactly 1/60 s: the time manager captures at 60 frames per second.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests read axes such as "Horizontal" without calling Reset first, so the new object
        // has to come with its default axes.
        input = NewTestObject<InputManager>();
        time = NewTestObject<TimeManager>();
        // The clock is a fixture member and so outlives the manager that keeps its address until
        // TearDown.
        time->SetClock(&clock);
        time->SetCaptureFramerate(60);
        SetGlobalManager(kTimeManagerSlot, time);
    }
    void TearDown() override
    {
        DestroyObjectLocked(input);
        DestroyObjectLocked(time);
    }

    void Pass()
    {
        // Time goes first so that ProcessInput works with this pass's delta. EndFrame goes last
        // because it clears the presses and the mouse movement ProcessInput reads; axis values
        // survive it, which lets tests read them after Pass.
        time->Update();
        input->ProcessInput();
        input->EndFrame();
    }

    InputAxis& AxisNamed(const std::string& name, int type)
    {
        // The name alone is ambiguous, since the default list holds "Horizontal" twice, once for
        // keys and once for joysticks. The returned reference points into the manager's vector, so
        // clearing, resizing or resetting the axes invalidates it.
        for (InputAxis& axis : input->GetAxes())
        {
            if (axis.name == name && axis.type == type)
                return axis;
        }
        // The failure is recorded without stopping the test, so a reference must still be
        // returned; front() needs at least one axis.
        ADD_FAILURE() << name;
        return input->GetAxes().front();
    }

    ManualClock clock;
    InputManager* input = nullptr;
    TimeManager* time = nullptr;
};

TEST(KeyCodes, NamesAndCodesMapBothWays)
{
    // Joystick buttons come in blocks of 20 from 330, the first block being for no particular
    // joystick: "joystick 2 button 5" is 330 + 2 * 20 + 5 = 375, and "joystick 11 button 19" is
    // 330 + 220 + 19 = 569, the last code.
    struct Case
    {
        const char* name;
        int code;
    } const cases[] = {{"backspace", 8},          {"a", 97},          {"[", 91},          {"0", 48},
                       {"world 0", 160},          {"world 95", 255},  {"[0]", 256},       {"equals", 272},
                       {"right", 275},            {"f15", 296},       {"undo", 322},      {"mouse 0", 323},
                       {"mouse 6", 329},          {"joystick button 0", 330},             {"joystick 2 button 5", 375},
                       {"joystick 11 button 19", 569}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyNameToKeyCode(c.name), c.code) << c.name;
        EXPECT_EQ(KeyCodeToKeyName(c.code), c.name) << c.code;
    }
    // 0 doubles as "no button", so a failed lookup reads like an unassigned one.
    EXPECT_EQ(KeyNameToKeyCode("no such key"), 0);
    EXPECT_EQ(KeyNameToKeyCode(""), 0);
    // Codes without a name give an empty string, whether they lie inside the range, as 37 and 65
    // do, or one past its end, as 570 does.
    EXPECT_EQ(KeyCodeToKeyName(37), "");
    EXPECT_EQ(KeyCodeToKeyName(65), "");
    EXPECT_EQ(KeyCodeToKeyName(570), "");
}

TEST_F(InputManagerTest, KeyDownAndUpInOnePassCountsAsHeldAndPressedUntilTheEndOfTheFrame)
{
    input->SetKeyState(kRight, true);
    input->SetKeyState(kRight, false);
    // The release has already arrived, yet the key must still read as held, or a tap shorter than
    // a frame would be lost to code that polls once per frame.
    EXPECT_TRUE(input->IsKeyHeld(kRight));
    EXPECT_TRUE(input->GetKeyDown(kRight));
    EXPECT_TRUE(input->GetKeyUp(kRight));
    EXPECT_TRUE(input->AnyKey());
    EXPECT_TRUE(input->AnyKeyDown());
    input->EndFrame();
    EXPECT_FALSE(input->IsKeyHeld(kRight));
    EXPECT_FALSE(input->GetKeyDown(kRight));
    EXPECT_FALSE(input->AnyKey());

    // Holding a key reports the press once.
    input->SetKeyState(kRight, true);
    // This ends the frame of the press while the key stays down, so the repeated event below is no
    // new press.
    input->EndFrame();
    input->SetKeyState(kRight, true);
    EXPECT_TRUE(input->IsKeyHeld(kRight));
    EXPECT_FALSE(input->GetKeyDown(kRight));
    EXPECT_FALSE(input->AnyKeyDown());
}

TEST_F(InputManagerTest, KeyCodesOutsideTheKeyStateAreIgnored)
{
    // 570 is the first code past the end; together with -1 it tests both bounds of the range.
    for (int code : {-1, 570, 100000})
    {
        input->SetKeyState(code, true);
        EXPECT_FALSE(input->IsKeyHeld(code)) << code;
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
        EXPECT_FALSE(input->GetKeyUp(code)) << code;
    }
    EXPECT_FALSE(input->AnyKey());
    // Unnamed codes inside the range are keys like any other.
    input->SetKeyState(37, true);
    EXPECT_TRUE(input->IsKeyHeld(37));
}

TEST_F(InputManagerTest, HorizontalRisesWithTheRightKeyAndSnapsBackOnLeft)
{
    time->Update();
    input->SetKeyState(kRight, true);
    float expected = 0.0f;
    for (int pass = 1; pass <= 6; ++pass)
    {
        Pass();
        // The value climbs by 0.05 a pass, to 0.30 after six, while the raw value is 1 from the
        // first pass.
        expected += 3.0f * kPassSeconds;
        EXPECT_NEAR(input->GetAxis("Horizontal"), expected, 1e-5) << pass;
        EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
    }
    // 26 passes would add up to 1.3, so this shows the value stopping at 1.
    for (int pass = 0; pass < 20; ++pass)
        Pass();
    EXPECT_EQ(input->GetAxis("Horizontal"), 1.0f);

    // Both directions: the value stays, raw is 0.
    input->SetKeyState(kLeft, true);
    Pass();
    EXPECT_EQ(input->GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);

    // Left alone: snap jumps to 0, then the value falls.
    input->SetKeyState(kRight, false);
    Pass();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    Pass();
    EXPECT_NEAR(input->GetAxis("Horizontal"), -3.0f * kPassSeconds, 1e-6);

    // Released: gravity pulls back to rest without overshooting.
    input->SetKeyState(kLeft, false);
    // Gravity is also 3.0, so one pass moves the value by 0.05, from -0.05 exactly to 0.
    Pass();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, JoystickAxesUseTheDeadZoneAndTheLargestOfAllJoysticks)
{
    // Inputs below 0.19 count as rest and the remainder is stretched over the full range: 0.6
    // gives 0.41 / 0.81, about 0.506. A stick at 3.0 would give about 3.47 and is held to 1.
    struct Case
    {
        float stick;
        float expected;
    } const cases[] = {{0.1f, 0.0f}, {0.6f, (0.6f - 0.19f) / 0.81f}, {-0.6f, -(0.6f - 0.19f) / 0.81f}, {3.0f, 1.0f}};
    for (const Case& c : cases)
    {
        input->SetJoystickAxis(3, 0, c.stick);
        // Joystick 5 gets half the value, so reading joystick 0, which stands for all of them,
        // must pick joystick 3. For -0.6 against -0.3 this means largest by magnitude.
        input->SetJoystickAxis(5, 0, c.stick / 2);
        Pass();
        EXPECT_FLOAT_EQ(input->GetJoystickAxis(0, 0), c.stick);
        EXPECT_FLOAT_EQ(AxisNamed("Horizontal", kAxisJoystickAxis).value, c.expected) << c.stick;
    }
    // The key axis of the same name is at 0 here, so the joystick's value must win.
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input->GetJoystickAxis(12, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickAxis(0, 20), 0.0f);

    // "Vertical" on the joystick is inverted.
    input->SetJoystickAxis(1, 1, 0.6f);
    Pass();
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical"), -(0.6f - 0.19f) / 0.81f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Vertical"), -(0.6f - 0.19f) / 0.81f);
    // Stick positions persist between passes, unlike mouse movement, and a second pass must not
    // invert the value again.
    Pass();
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical"), -(0.6f - 0.19f) / 0.81f);
}

TEST_F(InputManagerTest, MouseAxesFollowTheMovementOfThePass)
{
    // Each axis takes a tenth of its component: 10 becomes 1.0, -4 becomes -0.4 and the wheel's 2
    // becomes 0.2.
    input->SetMouseDelta(Vector3f(10.0f, -4.0f, 2.0f));
    input->ProcessInput();
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Mouse X"), 1.0f);
    input->EndFrame();
    input->ProcessInput();
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, ButtonsByNameGetButtonDownIgnoresAxesThatAreNotButtons)
{
    // No ProcessInput follows, because buttons are answered from the key state directly.
    input->SetKeyState(KeyNameToKeyCode("joystick button 0"), true);
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_FALSE(input->GetButtonUp("Fire1"));
    EXPECT_FALSE(input->GetButton("Fire2"));
    EXPECT_FALSE(input->GetButton("Nothing"));

    // GetButton accepts an axis of another type once it has a button, while GetButtonDown passes
    // over it.
    InputAxis& mouse = AxisNamed("Mouse X", kAxisMouseMovement);
    mouse.positiveButton = KeyNameToKeyCode("q");
    input->SetKeyState(mouse.positiveButton, true);
    EXPECT_TRUE(input->GetButton("Mouse X"));
    EXPECT_FALSE(input->GetButtonDown("Mouse X"));
}

TEST_F(InputManagerTest, ResetInputAxesBringsEverythingToRest)
{
    input->SetKeyState(kRight, true);
    input->SetJoystickAxis(2, 4, 0.5f);
    input->SetMouseDelta(Vector3f(1.0f, 1.0f, 1.0f));
    Pass();
    input->ResetInputAxes();
    EXPECT_FALSE(input->AnyKey());
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input->GetJoystickAxis(2, 4), 0.0f);
    EXPECT_EQ(input->GetMouseDelta().x, 0.0f);
}

TEST_F(InputManagerTest, DefaultAxesAreInstalledInOrder)
{
    // The last six entries repeat earlier names, so index and order matter when axes are checked
    // by position.
    const char* names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
                           "Mouse ScrollWheel", "Window Shake X", "Window Shake Y", "Horizontal", "Vertical",
                           "Fire1", "Fire2", "Fire3", "Jump"};
    input->GetAxes().clear();
    input->SetCompositionString("ka");
    input->Reset();
    const std::vector<InputAxis>& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), std::size(names));
    for (std::size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(axes[i].name, names[i]) << i;
    EXPECT_EQ(input->GetCompositionString(), "");
    EXPECT_EQ(axes[1].altNegativeButton, KeyNameToKeyCode("s"));
    EXPECT_EQ(axes[4].positiveButton, KeyNameToKeyCode("left cmd"));
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_EQ(axes[12].type, kAxisJoystickAxis);
    EXPECT_TRUE(axes[12].invert);
    // 330 + 3, which is joystick button 3.
    EXPECT_EQ(axes[16].positiveButton, 333);
}

TEST_F(InputManagerTest, AxesAreStoredWithButtonsByName)
{
    // One axis keeps the expected bytes short enough to spell out.
    input->GetAxes().resize(1);
    InputAxis& axis = input->GetAxes().front();
    axis.altPositiveButton = 37; // no name: stored empty, read back as none
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*input);

    std::vector<std::uint8_t> expected;
    AppendStreamedCount(expected, 1);
    for (const char* text : {"Horizontal", "", "", "left", "right", "a", ""})
        AppendStreamedString(expected, text);
    const float numbers[] = {3.0f, 0.001f, 3.0f};
    expected.insert(expected.end(), reinterpret_cast<const std::uint8_t*>(numbers),
                    reinterpret_cast<const std::uint8_t*>(numbers) + sizeof(numbers));
    // Snap is 1 and invert 0; two zero bytes pad them to four before the integers for type, axis
    // and joyNum.
    expected.insert(expected.end(), {1, 0, 0, 0});
    for (int value : {0, 0, 0})
        expected.insert(expected.end(), reinterpret_cast<const std::uint8_t*>(&value),
                        reinterpret_cast<const std::uint8_t*>(&value) + sizeof(value));
    EXPECT_EQ(bytes, expected);

    // The full default list returns here, so the single axis found afterwards can only come from
    // the bytes.
    input->Reset();
    ReadObjectBytes(*input, bytes);
    ASSERT_EQ(input->GetAxes().size(), 1u);
    EXPECT_EQ(input->GetAxes().front().negativeButton, kLeft);
    EXPECT_EQ(input->GetAxes().front().altPositiveButton, 0);
    EXPECT_EQ(WriteObjectBytes(*input), bytes);
}

TEST_F(InputManagerTest, TypeTreeGivesTheAxisFieldsInOrderWithTheirVersion)
{
    TypeTree tree;
    BuildTypeTree(*input, tree, 0);
    const TypeTree* axes = FindFieldByPath(tree, "m_Axes");
    ASSERT_NE(axes, nullptr);
    // The mask leaves other flag bits free to change.
    EXPECT_EQ(axes->m_MetaFlag & 0x800u, 0x800u);
    const TypeTree* element = FindFieldByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "InputAxis");
    EXPECT_EQ(element->m_Version, 3);
    const std::vector<std::string> expectedFields = {
        "m_Name",  "descriptiveName", "descriptiveNegativeName", "negativeButton", "positiveButton",
        "altNegativeButton", "altPositiveButton", "gravity", "dead", "sensitivity", "snap", "invert", "type",
        "axis", "joyNum"};
    std::vector<std::string> fields;
    for (const TypeTree& field : element->m_Children)
        fields.push_back(field.m_Name);
    EXPECT_EQ(fields, expectedFields);
}
} // namespace
