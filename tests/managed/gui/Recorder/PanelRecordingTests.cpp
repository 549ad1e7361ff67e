/*
 * Runs managed panel and region cases with the GUI's internal calls recorded, then compares how
 * often the mouse was marked used, a style was drawn and a clip was pushed and popped. The counts
 * are put into one line of text, so a single comparison covers all four. Counting empties the
 * recorded list, so each pass of a loop sees its own calls only.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/gui/Recorder/GUIRecording.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
class PanelRecording : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordGUICalls();
        // The scripted answer outlives the test, so TearDown has to put it back to 0 for the
        // fixtures that follow.
        ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {1});
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {0});
        TakeRecordedCalls();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("PanelRecording", ""), method, arguments);
    }
    // How often each call of interest was made since the last look.
    static std::string Counted()
    {
        std::size_t used = 0, draws = 0, pushes = 0, pops = 0;
        for (const RecordedCall& call : TakeRecordedCalls())
        {
            used += call.name == "MirunEngine.GUIUtility::SetMouseUsed" ? 1 : 0;
            draws += call.name == "MirunEngine.GUIStyle::Internal_Draw" ? 1 : 0;
            pushes += call.name == "MirunEngine.GUIClip::INTERNAL_CALL_Push" ? 1 : 0;
            pops += call.name == "MirunEngine.GUIClip::Pop" ? 1 : 0;
        }
        // Pushes and pops stand side by side: 1/1 is a balanced clip.
        return "used " + std::to_string(used) + ", draws " + std::to_string(draws) + ", clips " + std::to_string(pushes) + "/" +
               std::to_string(pops);
    }
};

TEST_F(PanelRecording, APanelWithALookTakesThePointerOverItAndDrawsOnlyOnPaint)
{
    struct Case
    {
        const char* what;
        int type;
        float x;
        MonoBoolean styled;
        const char* counted;
    };
    // The loop copies each row because the elements of the list are const, while the managed call
    // takes plain void pointers to the fields.
    for (Case c : {Case{"pressed inside", kGUIMouseDown, 25, 1, "used 1, draws 0, clips 1/1"},
                   Case{"pressed outside", kGUIMouseDown, 5, 1, "used 0, draws 0, clips 1/1"},
                   Case{"no look", kGUIMouseDown, 25, 0, "used 0, draws 0, clips 1/1"},
                   Case{"painted", kGUIRepaint, 25, 1, "used 0, draws 1, clips 1/1"}})
    {
        // y is the same throughout, so x decides: 25 falls on the panel, 5 beside it.
        float y = 35.0f;
        ASSERT_EQ(Run("Panel", {&c.type, &c.x, &y, &c.styled}), "") << c.what;
        EXPECT_EQ(Counted(), c.counted) << c.what;
    }
}

TEST_F(PanelRecording, ARegionDrawsABackgroundOnlyWhenGivenOne)
{
    for (MonoBoolean withBackground : {MonoBoolean {0}, MonoBoolean {1}})
    {
        ASSERT_EQ(Run("Region", {&withBackground}), "");
        EXPECT_EQ(Counted(), withBackground ? "used 0, draws 1, clips 1/1" : "used 0, draws 0, clips 1/1");
    }
}
} // namespace
