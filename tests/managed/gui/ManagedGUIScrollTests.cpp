/*
 * Drives scroll bars, scroll regions and automatic layout through native GUI passes and compares
 * what the managed scripts recorded. Settings go in through static fields of the script classes, a
 * list of steps becomes one OnGUI pass each, and the "seen" text comes back as one entry per pass.
 * Statics outlive a test, so each test sets those it depends on and the fixture clears the control
 * state held in the engine's classes. Many expectations span several passes, because a press or a
 * wheel turn shows its effect only in a later one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/managed/gui/GUISkinTest.h"
#include "tests/managed/gui/GUIPassScreen.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// Mono copies the field's bytes from the address given, so T has to match the managed field's type
// exactly: 0.0f for a float field, but -1.0 for the clock, which is a double.
template <class T> void SetStatic(const char* script, const char* field, T value)
{
    MonoClass* klass = ScriptClass(script);
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
}

TEST(ManagedGUIScroll, ScrollIntoViewPassChecksAndConstraintFactories)
{
    for (const char* method : {"ScrollIntoView", "RequestsOutsideAPass", "Factories"})
        EXPECT_EQ(RunManagedCase(ScriptClass("ScrollCases"), method), "") << method;
}

// Scripts run by the host's GUI pass on a 320 x 480 screen, with a skin whose
// bar styles the scripts size and an input manager for text composition.
class ManagedGUIScrollPassTest : public GUISkinTest
{
protected:
    void SetUp() override
    {
        GUISkinTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        m_Screen.emplace();
        // The slot is global, so its former occupant is remembered and put back in TearDown.
        m_PreviousInput = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
        MonoObject* skin = NewSkin();
        ASSERT_EQ(RunManagedCase(ScriptClass("ScrollFixtures"), "Fit", {skin}), "");
        // No control holds the pointer from an earlier test.
        MonoClass* utility = GetTestMonoManager().GetEngineClass("GUIUtility");
        std::int32_t none = 0;
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), utility), mono_class_get_field_from_name(utility, "s_HotControl"), &none);
        MonoClass* gui = GetTestMonoManager().GetEngineClass("GUI");
        // The same zero serves both fields; a scroller left over from another test could otherwise
        // be taken for the one being held.
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), gui), mono_class_get_field_from_name(gui, "s_RepeatingScroller"), &none);
    }
    void TearDown() override
    {
        // The slot is pointed away from this test's manager before that manager is destroyed, so
        // it does not hold a dead object in between.
        SetGlobalManager(kInputManagerSlot, m_PreviousInput);
        DestroyObjectLocked(m_Input);
        m_Screen.reset();
        GUISkinTest::TearDown();
    }
    // The defaults let a step name only its type: {kGUILayout} is a pass with the pointer at (0,
    // 0) and no wheel movement.
    struct Step
    {
        GUIEventType type;
        float x = 0.0f;
        float y = 0.0f;
        float wheel = 0.0f;
    };
    // One pass per step; what the script recorded comes back.
    std::string Run(MonoBehaviour& behaviour, std::initializer_list<Step> steps)
    {
        MonoMethod* onGUI = mono_class_get_method_from_name(mono_object_get_class(behaviour.GetInstance()), "OnGUI", 0);
        for (const Step& step : steps)
        {
            GUIEvent event;
            event.type = step.type;
            event.mousePosition = Vector2f(step.x, step.y);
            // Wheel movement travels in the vertical part of the event's delta; the horizontal
            // part stays 0.
            event.delta = Vector2f(0.0f, step.wheel);
            RunGUIMethod(&behaviour, onGUI, &event, 0, nullptr, 1, 1, 0);
        }
        return TakeStaticText(mono_object_get_class(behaviour.GetInstance()), "seen");
    }
    InputManager& Input() { return *m_Input; }

private:
    std::optional<GUIPassScreen> m_Screen;
    Object* m_PreviousInput = nullptr;
    InputManager* m_Input = nullptr;
};

// The bars run from 0 to 100 with a page of 10; their down arrows lie at
// y 90 to 100. Each pass at its clock time.
TEST_F(ManagedGUIScrollPassTest, HeldArrowsStepAtThePressThenAfter250MsThenEvery30Ms)
{
    MonoBehaviour& bars = *Add("ArrowTaker");
    SetStatic("ArrowTaker", "first", 0.0f);
    SetStatic("ArrowTaker", "second", 0.0f);
    SetStatic("ArrowTaker", "top", 0.0f);
    SetStatic("ArrowTaker", "bottom", 100.0f);
    std::string seen;
    struct Timed
    {
        double ms;
        GUIEventType type;
        float x;
    };
    // x 5 presses the first bar and x 55 the second. The press at 0 ms shows as 10 in the Repaint
    // that follows. At 250 ms nothing moves yet, at 251 the value becomes 20, at 270 it is too
    // early again, and at 282, 31 ms after the last step, it becomes 30. The release ends the
    // hold, so the press at 1000 ms starts a new long wait: no step at 1200, one at 1251.
    for (const Timed& step : {Timed{0, kGUIMouseDown, 5}, Timed{0, kGUIRepaint, 5}, Timed{100, kGUIRepaint, 5}, Timed{250, kGUIRepaint, 5},
                              Timed{251, kGUIRepaint, 5}, Timed{270, kGUIRepaint, 5}, Timed{282, kGUIRepaint, 5}, Timed{290, kGUIMouseUp, 5},
                              Timed{1000, kGUIMouseDown, 55}, Timed{1000, kGUIRepaint, 55}, Timed{1200, kGUIRepaint, 55},
                              Timed{1251, kGUIRepaint, 55}})
    {
        SetStatic("ArrowTaker", "clockMs", step.ms);
        seen += Run(bars, {{step.type, step.x, 95.0f}});
    }
    // The field is static and the next test does not set it, so the last clock time must not stay
    // behind.
    SetStatic("ArrowTaker", "clockMs", -1.0);
    EXPECT_EQ(seen, "0/0 10/0ch 10/0h 10/0h 20/0ch 20/0h 30/0ch 30/0 30/0 30/10ch 30/10h 30/20ch ");
}

// From 100 down to 0: the down arrow lowers the value, and the values are
// kept within 0 and 90.
TEST_F(ManagedGUIScrollPassTest, AReversedBarStepsTheOtherWayAndClamps)
{
    MonoBehaviour& bars = *Add("ArrowTaker");
    SetStatic("ArrowTaker", "first", 95.0f);
    SetStatic("ArrowTaker", "second", 120.0f);
    SetStatic("ArrowTaker", "top", 100.0f);
    SetStatic("ArrowTaker", "bottom", 0.0f);
    // The starting values 95 and 120 both come back as 90, the range of 100 less the page of 10.
    // The down arrow then takes the first bar to 80, and the press at y 5 below brings it back to
    // 90. The second bar is not pressed and stays at 90.
    EXPECT_EQ(Run(bars, {{kGUIMouseDown, 5, 95}, {kGUIRepaint, 5, 95}, {kGUIMouseUp, 5, 95}}), "90/90 80/90ch 80/90 ");
    EXPECT_EQ(Run(bars, {{kGUIMouseDown, 5, 5}, {kGUIRepaint, 5, 5}, {kGUIMouseUp, 5, 5}}), "80/90 90/90ch 90/90 ");
}

struct RegionCase
{
    const char* what;
    float contentWidth;
    float contentHeight;
    float scrollX;
    bool alwaysVertical;
};

// The arrays are copied straight over the managed fields, so their order and length must match: x,
// y, width and height for the content, x and y for the scroll. The flag goes through a MonoBoolean
// because the copy takes the size of a managed bool.
void SetRegion(const RegionCase& c)
{
    float content[4] = {0.0f, 0.0f, c.contentWidth, c.contentHeight};
    float scroll[2] = {c.scrollX, 0.0f};
    MonoClass* klass = ScriptClass("RegionTaker");
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, "content"), content);
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, "scroll"), scroll);
    MonoBoolean forced = c.alwaysVertical ? 1 : 0;
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, "alwaysVertical"), &forced);
}

// A region at (0, 0, 100, 100) with bars 10 thick. Each pass records the
// scroll returned, the clipped area, where content (0, 0) lands and the ID
// of the control after the region, which must not depend on the bars.
TEST_F(ManagedGUIScrollPassTest, RegionsShowTheBarsTheyNeedAndKeepTheControlIDs)
{
    MonoBehaviour& region = *Add("RegionTaker");
    struct Expected
    {
        RegionCase region;
        const char* seen;
    };
    // In the second case the forced bar leaves 100 - 10 = 90 pixels of width for 95 of content, so
    // a horizontal bar appears too and the area becomes 90 x 90. In the third, the returned scroll
    // keeps its 10.5 while the content lands on the whole pixel -10. Layout passes report the full
    // 100 x 100 in each case.
    const Expected cases[] = {
        {{"content that fits", 100, 100, 0, false},
         "Layout (0,0) 100x100 at (0,0) same ID|Repaint (0,0) 100x100 at (0,0) same ID|MouseDown (0,0) 100x100 at (0,0) same ID|"},
        // The page is taller than the content: the bar keeps the top.
        {{"a forced vertical bar narrowing the area below the content", 95, 50, 0, true},
         "Layout (0,0) 100x100 at (0,0) same ID|Repaint (0,0) 90x90 at (0,0) same ID|MouseDown (0,0) 90x90 at (0,0) same ID|"},
        {{"scrolled by a half pixel", 200, 200, 10.5f, false},
         "Layout (10.5,0) 100x100 at (-10,0) same ID|Repaint (10.5,0) 90x90 at (-10,0) same ID|MouseDown (10.5,0) 90x90 at (-10,0) same ID|"},
    };
    for (const Expected& c : cases)
    {
        SetRegion(c.region);
        // The press at (200, 200) falls outside the region, so it tests the control IDs without
        // moving a bar.
        EXPECT_EQ(Run(region, {{kGUILayout}, {kGUIRepaint}, {kGUIMouseDown, 200, 200}}), c.seen) << c.region.what;
    }
}

TEST_F(ManagedGUIScrollPassTest, TheWheelScrollsFromTheNextOpening)
{
    MonoBehaviour& region = *Add("RegionTaker");
    SetRegion({"tall content", 50, 200, 0, false});
    // One unit of wheel moves the content by 20. Content 50 wide fits beside the vertical bar, so
    // the area loses 10 in width and nothing in height.
    EXPECT_EQ(Run(region, {{kGUILayout}, {kGUIScrollWheel, 50, 50, 1}, {kGUIRepaint}}),
              "Layout (0,0) 100x100 at (0,0) same ID|Used (0,0) 90x100 at (0,0) ID -1|Repaint (0,20) 90x100 at (0,-20) same ID|")
        << "the wheel's own pass returns the old position and ends used";
}

TEST_F(ManagedGUIScrollPassTest, PanelsAndRegionsLeftOpen)
{
    EXPECT_EQ(Run(*Add("PanelTaker"), {{kGUIRepaint}}), "(20,30) 100x100");
    // Two passes are run so that a region left open by the first would show up in the second.
    EXPECT_EQ(Run(*Add("RegionLeaver"), {{kGUIRepaint}, {kGUIRepaint}}), "none none ");
    EXPECT_EQ(Run(*Add("UnopenedRegionCloser"), {{kGUIRepaint}}), "stack");
}

TEST_F(ManagedGUIScrollPassTest, FillersGapsAndAreas)
{
    EXPECT_EQ(Run(*Add("FillerRow"), {{kGUILayout}, {kGUIRepaint}}), "(0,0,1,1)(0,0,1,1) (0,0,41,20)(41,0,10000,0) ");
    // The gap is 7 high and has no width; it pushes the last item from y 10 to y 17.
    EXPECT_EQ(Run(*Add("GapColumn"), {{kGUILayout}, {kGUIRepaint}}), "(0,0,1,1)(0,0,1,1)(0,0,1,1) (0,0,30,10)(0,10,0,7)(0,17,30,10) ");
    EXPECT_EQ(Run(*Add("AreaTaker"), {{kGUILayout}, {kGUIRepaint}, {kGUIUsed}}),
              "Layout (0,0,1,1) (100,200) closed|Repaint (0,0,10,10) (100,200) closed|Used (0,0,1,1) (0,0) open|")
        << "a used event opens a new area group that its close leaves open";
}

TEST_F(ManagedGUIScrollPassTest, ButtonRowsAndTextFieldsMeasure)
{
    EXPECT_EQ(Run(*Add("ButtonRowTaker"), {{kGUILayout}}), "26 5") << "the margins at the ends and between neighbours";
    Input().SetCompositionString("xy");
    // The composed "xy" joins the first text only in the second pass; the other text stays "ab"
    // throughout.
    EXPECT_EQ(Run(*Add("TextMeasureTaker"), {{kGUILayout}, {kGUILayout}}), "field ab ab|field abxy ab|");
    Input().SetCompositionString("");
}

TEST_F(ManagedGUIScrollPassTest, ScrollViewsShowTheirContentThroughARegion)
{
    EXPECT_EQ(Run(*Add("ScrollViewTaker"), {{kGUILayout}, {kGUIRepaint}}), "Layout (0,5) 0x0 clip 0x0|Repaint (0,5) 90x100 clip 90x50|")
        << "ten rows of 10 in a view of 100 x 50: a vertical bar beside 90 pixels of content";
}
} // namespace
