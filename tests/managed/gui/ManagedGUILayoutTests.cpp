/*
 * Runs managed layout cases and then whole OnGUI passes, and checks the text each returns. The
 * plain tests only call a managed method by name. The fixture tests add a script and drive it with
 * one native event per pass, then read the script's static "seen" text. A Layout pass builds the
 * script's tree and later passes read rectangles from it, so the order of events in each list is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/gui/GUIPassScreen.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
std::string RunLayoutCase(const char* className, const char* method)
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies(className, ""), method);
}

TEST(ManagedGUILayoutItems, MeasureAndPlace)
{
    for (const char* method : {"Constraints", "Styles", "ColumnsPassTheirMarginsOn", "RowsTakeTheLargerMargin",
                               "EmptyStacksMeasureTheirPadding", "RowsShareOutTheirWidth", "ColumnsStackTheirHeights",
                               "ScrollStacks", "SpecialItems", "DeepNesting", "StacksAreMadeOnlyOfStackTypes"})
        EXPECT_EQ(RunLayoutCase("LayoutItemCases", method), "") << method;
}

TEST(ManagedGUILayoutItems, CursorsRefuseToRunPastTheEnd)
{
    // The capture has to exist before the case runs, because the single message counted below is
    // logged during it.
    LogCapture log;
    EXPECT_EQ(RunLayoutCase("LayoutItemCases", "Cursors"), "");
    EXPECT_EQ(log.Count(), 1u) << "the last rectangle asked for before any fetch";
}

TEST(ManagedGUILayoutUtility, WindowsSpacersAndPassChecks)
{
    for (const char* method : {"WindowsKeepTheirTrees", "SpacersNeverStretch", "RequestsNeedAPass"})
        EXPECT_EQ(RunLayoutCase("LayoutUtilityCases", method), "") << method;
}

// Scripts with automatic layout, run by the host's GUI pass on a 320 x 480
// screen.
class ManagedGUILayoutPassTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        // Built last and released first in TearDown, so the screen exists only while the base
        // fixture is set up.
        m_Screen.emplace();
    }
    void TearDown() override
    {
        m_Screen.reset();
        MonoBehaviourTest::TearDown();
    }
    // One pass per event type; what the script was handed comes back.
    std::string RunPasses(MonoBehaviour& behaviour, std::initializer_list<GUIEventType> types)
    {
        MonoMethod* onGUI = mono_class_get_method_from_name(mono_object_get_class(behaviour.GetInstance()), "OnGUI", 0);
        for (GUIEventType type : types)
        {
            // A fresh event for each pass keeps a change the script makes to one event from
            // reaching the next.
            GUIEvent event;
            event.type = type;
            RunGUIMethod(&behaviour, onGUI, &event, 0, nullptr, 1, 1, 0);
        }
        // The text is static in the script's class and is taken away by the read, so a second call
        // returns only its own passes.
        return TakeStaticText(mono_object_get_class(behaviour.GetInstance()), "seen");
    }

private:
    std::optional<GUIPassScreen> m_Screen;
};

TEST_F(ManagedGUILayoutPassTest, TheLayoutEventCollectsAndLaterEventsTakeThePlacedRectangles)
{
    // Three stacked requests, each 20 high, are placed at y 0, 20 and 40, so the cursor ends at y
    // 60. The Layout and Used passes hand out placeholders instead.
    EXPECT_EQ(RunPasses(*Add("EveryRequestForm"), {kGUILayout, kGUIUsed, kGUIRepaint}),
              "Layout (0,0,1,1)(0,0,0,0)(0,0,1,1) y0 last|"
              "Used (0,0,1,1)(0,0,1,1)(0,0,1,1) y0 last|"
              "Repaint (0,0,40,20)(0,20,60,20)(0,40,80,20) y60 last|");
}

TEST_F(ManagedGUILayoutPassTest, AMainAreaTallerThanTheScreenGetsTheScreenHeight)
{
    EXPECT_EQ(RunPasses(*Add("TallerThanTheScreen"), {kGUILayout, kGUIRepaint}), "(0,0,1,1) 0|(0,0,10,480) 480|");
}

TEST_F(ManagedGUILayoutPassTest, ClearedLayoutsAreRebuiltByTheNextLayoutEvent)
{
    MonoBehaviour& script = *Add("OneRequest");
    EXPECT_EQ(RunPasses(script, {kGUILayout, kGUIRepaint, kGUIKeyDown}), "Layout(0,0,1,1) Repaint(0,0,40,20) KeyDown(0,0,40,20) ");
    // With the tree gone, a Repaint reports a mismatch until a Layout pass has built a new one.
    GetManagedRuntimeAccess().ClearCachedLayouts();
    EXPECT_EQ(RunPasses(script, {kGUIRepaint, kGUILayout, kGUIRepaint}), "Repaint mismatch Layout(0,0,1,1) Repaint(0,0,40,20) ");
}

TEST_F(ManagedGUILayoutPassTest, EachScriptKeepsItsOwnTree)
{
    MonoBehaviour& one = *Add("OneRequest");
    MonoBehaviour& two = *Add("TwoRequests");
    // Both trees are built before either is read; a shared tree would give the first script the
    // second one's rectangles.
    RunPasses(one, {kGUILayout});
    RunPasses(two, {kGUILayout});
    EXPECT_EQ(RunPasses(one, {kGUIRepaint}), "Repaint(0,0,40,20) ");
    EXPECT_EQ(RunPasses(two, {kGUIRepaint}), "(0,0,30,10)(0,10,50,10) ");
}

TEST_F(ManagedGUILayoutPassTest, GroupsAndAreas)
{
    MonoBehaviour& script = *Add("RowAndArea");
    // This call takes the Layout text away, leaving the Repaint's alone. The row is as high as its
    // taller item, so the next control starts at y 20.
    RunPasses(script, {kGUILayout});
    EXPECT_EQ(RunPasses(script, {kGUIRepaint}), "(0,0,40,20)(40,0,30,10)(0,20,20,20)(100,200,10,10) ");
    EXPECT_EQ(RunPasses(*Add("GroupWhereAControlWas"), {kGUILayout, kGUIRepaint}), "mismatch ");
}
} // namespace
