/*
 * Sends input and repaint events through the GUI dispatcher and checks what a script's OnGUI sees.
 * Queued events go out with ProcessEvents, while DispatchRepaint draws. Two logs are compared: the
 * script's own, through Calls(), and the one kept by the managed GUIUtility class, through
 * ManagedGUICalls(). The last test copies events to managed objects directly, without the
 * dispatcher.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

namespace
{
std::string ManagedGUICalls()
{
    return TakeStaticText(GetTestMonoManager().GetEngineClass("GUIUtility"), "Calls");
}

GUIEvent MakeEvent(int type, float x, float y)
{
    GUIEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}
} // namespace

// A script's OnGUI driven by the engine's dispatcher through the scripting
// host, as the player loop drives it.
class GUIDispatchScriptTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        InitGUIDispatcher();
        ManagedGUICalls();
    }
    void TearDown() override
    {
        // The scripts are destroyed first, while the dispatcher they are registered with still
        // exists.
        MonoBehaviourTest::TearDown();
        CleanupGUIDispatcher();
    }
};

TEST_F(GUIDispatchScriptTest, OnGUISeesEachEventInPlaceAndCanUseIt)
{
    Add("ClickableGUI");
    GUIDispatcher& dispatcher = GetGUIDispatcher();
    Calls();

    // The move produces no OnGUI call of its own. The click does, after a type 8 call at the same
    // position, so both report 5,6 and none reports 1,2.
    dispatcher.QueueEvent(MakeEvent(kGUIMouseMove, 1, 2));
    dispatcher.QueueEvent(MakeEvent(kGUIMouseDown, 5, 6));
    dispatcher.ProcessEvents();
    EXPECT_EQ(Calls(), "OnGUI 8 5,6;OnGUI 0 5,6;");
    EXPECT_TRUE(dispatcher.GetMouseUsed());
    const std::string calls = ManagedGUICalls();
    EXPECT_NE(calls.find("windows 8;"), std::string::npos) << calls;
    EXPECT_NE(calls.find("windows 0;"), std::string::npos) << calls;
    // Keyboard handling is skipped for an event that OnGUI has used.
    EXPECT_EQ(calls.find("keyboard 0;"), std::string::npos) << "the click was used";

    GUIEvent tab = MakeEvent(kGUIKeyDown, 5, 6);
    // Character 9 is the tab key; with shift held the search runs backwards, hence the -1 below.
    tab.character = 9;
    tab.modifiers = kGUIModifierShift;
    dispatcher.QueueEvent(tab);
    dispatcher.ProcessEvents();
    EXPECT_EQ(Calls(), "OnGUI 8 5,6;OnGUI 4 5,6;");
    const std::string tabCalls = ManagedGUICalls();
    EXPECT_EQ(tabCalls.rfind("tab search;", 0), 0u) << tabCalls;
    EXPECT_NE(tabCalls.find("tab search ends -1;"), std::string::npos) << tabCalls;

    dispatcher.QueueEvent(MakeEvent(kGUIMouseMove, 7, 8));
    // The queued move is never shown to the script, but its position 7,8 reaches the repaint.
    dispatcher.DispatchRepaint();
    EXPECT_EQ(Calls(), "OnGUI 8 7,8;OnGUI 7 7,8;");
    EXPECT_FALSE(dispatcher.GetMouseUsed());
}

TEST_F(GUIDispatchScriptTest, AComponentLeavesTheDispatcherWhenDisabled)
{
    MonoBehaviour* behaviour = Add("ClickableGUI");
    Calls();
    behaviour->SetEnabled(false);
    GetGUIDispatcher().DispatchRepaint();
    EXPECT_EQ(Calls(), "");
}

TEST_F(GUIDispatchScriptTest, AnEventClassWithoutTheNativeFieldsIsNeverWrittenOrRead)
{
    ScriptedBehaviourServices& services = GetScriptedBehaviourServices();
    GUIEvent event;
    event.type = kGUIUsed;

    MonoObject* managed = services.CopyEventToManaged(&event, GetTestMonoManager().GetEngineClass("Event"));
    EXPECT_EQ(services.GetManagedEventType(managed), kGUIUsed);
    MonoObject* tooSmall = services.CopyEventToManaged(&event, GetTestMonoManager().GetEngineClass("IDList"));
    // Without this check a failed creation would also give -1 below, and the test would not show
    // that the class was refused.
    ASSERT_NE(tooSmall, nullptr);
    EXPECT_EQ(services.GetManagedEventType(tooSmall), -1);
    EXPECT_EQ(services.GetManagedEventType(nullptr), -1);
}
