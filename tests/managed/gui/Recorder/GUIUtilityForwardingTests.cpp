/*
 * Runs managed cases and checks them from two sides: the managed code reports a failure as text,
 * empty for success, and the native side looks at the internal calls that the recorder kept.
 * Results that managed code would get from the engine are scripted before a case runs. Taking the
 * recorded calls empties the list, so the order of running a case and taking its calls decides
 * which calls a check sees. The fixture empties the list before and after a test and sets shared
 * scripted results back to zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/gui/Recorder/GUIRecording.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("GUIUtilityForwarding", "");
}

// Arguments go in as Mono's invoke takes them: a value type by its address, as with &speed, and an
// object as the reference itself, as with NewEngineObject.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// Takes the whole list and keeps the matching calls, so calls of other names are gone afterwards.
// A test that needs two names from one run has to take the list itself.
std::vector<RecordedCall> CallsNamed(const std::string& name)
{
    std::vector<RecordedCall> named;
    for (RecordedCall& call : TakeRecordedCalls())
        if (call.name == name)
            named.push_back(std::move(call));
    return named;
}

class GUIUtilityForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordGUICalls();
        ScriptRecordedResult("MirunEngine.IDList::CalculateNextFromHintList", 7);
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // Scripted results outlive a test. A 64-bit zero reads as zero for an int, a boolean and a
        // float alike, so one loop clears them. A test that scripts a further call has to add its
        // name here or clear it itself.
        for (const char* name : {"MirunEngine.IDList::CalculateNextFromHintList", "MirunEngine.GUIClip::get_enabled",
                                 "MirunEngine.GUIStyle::Internal_GetLineHeight",
                                 "MirunEngine.GUIStyle::Internal_GetCursorFlashOffset",
                                 "MirunEngine.Time::get_realtimeSinceStartup"})
            ScriptRecordedResult(name, std::uint64_t {0});
        TakeRecordedCalls();
    }
};

TEST_F(GUIUtilityForwarding, ControlIDs)
{
    EXPECT_EQ(RunCase("UsedEventsGetNoID"), "");
    EXPECT_TRUE(CallsNamed("MirunEngine.IDList::CalculateNextFromHintList").empty()) << "the list is not asked";

    EXPECT_EQ(RunCase("KeyDownPassesRecordFocusableControls"), "");
    const std::vector<RecordedCall> asked = CallsNamed("MirunEngine.IDList::CalculateNextFromHintList");
    // Stops the test before the indexing below when fewer calls came. Argument 0 is the list's
    // handle, argument 1 the int that goes with it.
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[1].arguments[1].bits, 3u);
    EXPECT_EQ(asked[3].arguments[1].bits, 5u);
}

TEST_F(GUIUtilityForwarding, ControlRectanglesSurviveGrowthAndClearing)
{
    EXPECT_EQ(RunCase("ControlRectanglesSurviveGrowthAndClearing"), "");
}

TEST_F(GUIUtilityForwarding, KeyboardFocusAndNamedControls)
{
    EXPECT_EQ(RunCase("FocusChangesAreHeard"), "");
    EXPECT_EQ(RunCase("NamedControlsTakeFocus"), "");
    EXPECT_EQ(RunCase("StateObjectsFollowTheirClass"), "");
    EXPECT_EQ(RunCase("ResetsClearFocusableControlsInLayout"), "");
}

TEST_F(GUIUtilityForwarding, TabMovesFocusOrPassesItOut)
{
    EXPECT_EQ(RunCase("TabMovesOverFocusableControls"), "");
    const std::vector<RecordedCall> directions = CallsNamed("MirunEngine.GUIUtility::SetKeyboardDirection");
    ASSERT_EQ(directions.size(), 2u);
    // The recorder keeps raw bits, so the direction is narrowed to a signed 32-bit value first:
    // 0xFFFFFFFF becomes -1.
    EXPECT_EQ(static_cast<std::int32_t>(directions[0].arguments[0].bits), 1);
    EXPECT_EQ(static_cast<std::int32_t>(directions[1].arguments[0].bits), -1);
    EXPECT_EQ(RunCase("TabSearchPhases"), "");

    EXPECT_EQ(RunCase("TabOutOfTheLastPass"), "");
    // No check takes the list between the last two cases, so a direction set by TabSearchPhases
    // would be counted here too.
    const std::vector<RecordedCall> passedOn = CallsNamed("MirunEngine.GUIUtility::SetKeyboardDirection");
    ASSERT_EQ(passedOn.size(), 2u);
    EXPECT_EQ(static_cast<std::int32_t>(passedOn[0].arguments[0].bits), -1) << "backward stays backward";
    EXPECT_EQ(static_cast<std::int32_t>(passedOn[1].arguments[0].bits), 1);
}

TEST_F(GUIUtilityForwarding, TabFocusScrollsIntoViewAndNamedControlsFocusTheirWindow)
{
    for (const char* method : {"TabFocusScrollsIntoView", "NamedControlsFocusTheirWindow"})
        EXPECT_EQ(RunCase(method), "") << method;
}

TEST_F(GUIUtilityForwarding, AStyleNamedWithoutASkinIsTheErrorStyle)
{
    LogCapture log;
    EXPECT_EQ(RunCase("StyleNamedWithoutASkin"), "");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("'button'"), std::string::npos) << log.Messages()[0];
}

TEST_F(GUIUtilityForwarding, TabSearchResultsWithoutASearchOnlyLog)
{
    LogCapture log;
    EXPECT_EQ(RunCase("TabSearchResults"), "");
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GUIUtilityForwarding, PassesEndCleanly)
{
    EXPECT_EQ(RunCase("EndGUIClearsThePassWhenAStepThrows"), "");
    EXPECT_EQ(CallsNamed("MirunEngine.GUIUtility::Internal_ExitGUI").size(), 1u);
    EXPECT_EQ(RunCase("EndGUIFromExit"), "");
    // The check above emptied the list, so it now holds the calls of EndGUIFromExit. Taking it
    // whole checks the order as well, and that no other bound call was made: the clips are ended
    // before the exit is passed on.
    const std::vector<RecordedCall> calls = TakeRecordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "MirunEngine.GUIClip::EndThroughException");
    EXPECT_EQ(calls[1].name, "MirunEngine.GUIUtility::Internal_ExitGUI");
    EXPECT_EQ(RunCase("EndGUIFromExceptions"), "");
}

TEST_F(GUIUtilityForwarding, StylesRefreshOncePerChangeButNotForTheirName)
{
    // The count below adds up as 1 made + 1 applied + 8 colours + 1 padding + 1 border + 1 width +
    // 1 offset = 14, so a change that refreshed twice would show.
    EXPECT_EQ(RunCase("StyleChangesRefresh"), "");
    // Made, applied, eight state colours, a padding, the border, a fixed width,
    // the clip offset through its second name.
    EXPECT_EQ(CallsNamed("MirunEngine.GUIStyle::Internal_ApplyToCache").size(), 14u);
    EXPECT_EQ(RunCase("StylesCopyTheirRecords"), "");
}

TEST_F(GUIUtilityForwarding, LineHeightsAreRounded)
{
    // 13.6 tells rounding from cutting off, which would give 13.
    ScriptRecordedResult("MirunEngine.GUIStyle::Internal_GetLineHeight", 13.6f);
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "LineHeight", {NewEngineObject("GUIStyle")}, &result), "");
    EXPECT_EQ(*static_cast<float*>(mono_object_unbox(result)), 14.0f);
}

TEST_F(GUIUtilityForwarding, APointerWithoutATouchIsNeitherOverNorPressing)
{
    ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {1});
    ASSERT_EQ(RunCase("DrawWithoutTouch", {NewEngineObject("GUIStyle")}), "");
    const std::vector<RecordedCall> draws = CallsNamed("MirunEngine.GUIStyle::Internal_Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].arguments[1].text, "t");
    EXPECT_EQ(draws[0].arguments[2].bits, 0u) << "hover";
    EXPECT_EQ(draws[0].arguments[3].bits, 0u) << "active";
    EXPECT_EQ(draws[0].arguments[4].bits, 1u) << "on";
    EXPECT_EQ(draws[0].arguments[5].bits, 0u) << "keyboard focus";
}

TEST_F(GUIUtilityForwarding, OnlyTheCurrentSkinSetsTheDefaultFont)
{
    MonoObject* changes = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "SkinFontsAndChanges", {}, &changes), "");
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(changes)), 1) << "the skin-changed callback";
    // Made current, then its font set while current; not before.
    EXPECT_EQ(CallsNamed("MirunEngine.GUIStyle::SetDefaultFont").size(), 2u);
}

TEST_F(GUIUtilityForwarding, EachPassStartsWhiteEnabledAndWithoutItsOwnTip)
{
    EXPECT_EQ(RunCase("TipsAndTintsOfAPass"), "");
    // This also discards any skin load of the first case, so the one load counted at the end
    // belongs to SkinOfAPass.
    const std::vector<RecordedCall> enables = CallsNamed("MirunEngine.GUI::Internal_SetEnabled");
    ASSERT_EQ(enables.size(), 3u) << "disabled, enabled by the reset, enabled by the case's own reset";
    EXPECT_EQ(enables[0].arguments[0].bits, 0u);
    EXPECT_EQ(enables[1].arguments[0].bits, 1u);
    EXPECT_EQ(RunCase("SkinOfAPass"), "");
    EXPECT_EQ(CallsNamed("MirunEngine.GUIUtility::Internal_LoadSkin").size(), 1u);
}

TEST_F(GUIUtilityForwarding, ACompositionIsDrawnBetweenTheCursorAndTheAnchor)
{
    MonoString* composition = mono_string_new(mono_domain_get(), "xy");
    // The pinned handle keeps the string alive and at one address while the scripted result refers
    // to it. The script is cleared before the handle is freed, and here because TearDown does not
    // reset this call.
    const std::uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(composition), true);
    ScriptRecordedResult("MirunEngine.Input::get_compositionString", composition);
    EXPECT_EQ(RunCase("DrawWithComposition"), "");
    ScriptRecordedResult("MirunEngine.Input::get_compositionString", std::uint64_t {0});
    mono_gchandle_free(pin);

    const std::vector<RecordedCall> calls = TakeRecordedCalls();
    std::vector<const RecordedCall*> draws;
    std::vector<const RecordedCall*> pixels;
    for (const RecordedCall& call : calls)
    {
        if (call.name == "MirunEngine.GUIStyle::Internal_DrawWithTextSelection")
            draws.push_back(&call);
        if (call.name == "MirunEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition")
            pixels.push_back(&call);
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->arguments[1].text, "abxyef");
    SelectionDrawArguments drawn;
    // The struct is filled by copying raw bytes, so its size must match the record: 8 + 8 + 16 + 4
    // + 4 + 16 + 16 = 72 with 64-bit pointers.
    ASSERT_EQ(draws[0]->arguments[0].bytes.size(), sizeof(drawn));
    std::memcpy(&drawn, draws[0]->arguments[0].bytes.data(), sizeof(drawn));
    // In "abxyef" the composition "xy" takes indices 2 and 3. The selection therefore starts at 2
    // and ends, exclusively, at 2 + 2 = 4, which is also where the cursor goes.
    EXPECT_EQ(drawn.firstPos, 2);
    EXPECT_EQ(drawn.lastPos, 4) << "the composition is selected";
    EXPECT_EQ(draws[0]->arguments[6].bits, 1u) << "drawn as a composition";
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(pixels[0]->arguments[4].bits), 4) << "the cursor after the composition";
}

// The cursor colour in the last word of the recorded call: blue when drawn.
std::uint32_t CursorAlpha(float speed, float now)
{
    ScriptRecordedResult("MirunEngine.Time::get_realtimeSinceStartup", now);
    ScriptRecordedResult("MirunEngine.GUIStyle::Internal_GetCursorFlashOffset", 0.5f);
    EXPECT_EQ(RunCase("DrawCursorWithSpeed", {NewEngineObject("GUIStyle"), &speed}), "");
    const std::vector<RecordedCall> draws = CallsNamed("MirunEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor");
    EXPECT_EQ(draws.size(), 1u) << "repaints only";
    // A function that returns a value cannot use ASSERT, so an empty list is answered with a
    // number that matches no row.
    if (draws.empty())
        return 0xFFFFFFFF;
    float color[4];
    std::memcpy(color, draws[0].arguments[5].bytes.data(), sizeof(color));
    // Gives 1 for opaque blue, 0 for a transparent colour and 2 for anything else, so an
    // unexpected colour fails whichever answer a row expects.
    return color[2] == 1.0f && color[3] == 1.0f ? 1 : color[3] == 0.0f ? 0 : 2;
}

TEST_F(GUIUtilityForwarding, TheCursorBlinksWithTheSkinsFlashSpeed)
{
    struct Row
    {
        float speed;
        float now;
        std::uint32_t shown;
    };
    // The flash offset is 0.5 s; a period of 2 s shows the cursor in its
    // first second: at 1.4 s the period is 0.9 s old, at 1.7 s 1.2 s.
    const Row rows[] = {{0.0f, 1.4f, 1}, {0.0f, 1.7f, 1}, {2.0f, 1.4f, 1},
                        {2.0f, 1.7f, 0}, {2.0f, 2.6f, 1}, {2.0f, 4.4f, 0}};
    // The last two rows lie in the second period: 2.6 - 0.5 = 2.1 is 0.1 s into it, so shown, and
    // 4.4 - 0.5 = 3.9 is 1.9 s into it, so hidden. With a speed of zero the cursor is expected at
    // both times.
    for (const Row& row : rows)
        EXPECT_EQ(CursorAlpha(row.speed, row.now), row.shown) << row.speed << " at " << row.now;
}
} // namespace
