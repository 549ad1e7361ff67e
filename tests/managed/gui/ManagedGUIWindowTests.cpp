/*
 * Drives GUI windows declared by managed scripts through the engine's GUI dispatcher and compares
 * short texts describing the outcome. A test sends an event or a repaint, then reads what the
 * script's windows heard and how a managed probe prints the window records. WindowPassTest
 * supplies the screen and the dispatcher; one fixture derived from it adds a script with two
 * windows, the other the engine's own question for user rights. RunManagedCase returns a failure
 * text, so an empty string means that the managed checks passed. Managed statics outlive a test,
 * so the setups reset them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIScriptCalls.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestResources.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/managed/gui/GUISkinTest.h"
#include "tests/managed/gui/InGameWindowsList.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/gui/GUIPassScreen.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// What a probe method returns, or its failure.
std::string ProbeText(const char* method, std::initializer_list<void*> arguments = {})
{
    // A failed call returns its message as the text, so the failure shows in the caller's
    // comparison. A probe that returns null without failing gives an empty string.
    MonoObject* result = nullptr;
    const std::string failure = CallManagedStatic(ScriptClass("WindowProbe"), method, arguments, &result);
    if (!failure.empty() || result == nullptr)
        return failure;
    // Mono allocates this buffer and the caller must free it, so the text is copied into the
    // std::string before mono_free.
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    std::string copy = text;
    mono_free(text);
    return copy;
}

// Counts messages, not occurrences: a message that holds the text twice counts once.
long CountContaining(const LogCapture& log, const char* text)
{
    return std::count_if(log.Messages().begin(), log.Messages().end(),
                         [text](const std::string& message) { return message.find(text) != std::string::npos; });
}

// Each record reads id:depth(x,y,width,height), and the text ends with f and the focused window's
// id. In "1:0(10,10,100,50) 2:1(60,30,100,50) f-1" window 1 at depth 0 lies in front of window 2
// at depth 1, and -1 means that no window has the focus.
std::string Windows()
{
    return ProbeText("Windows");
}

GUIEvent MakeEvent(int type, float x, float y)
{
    GUIEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}

// Scripts' windows driven by the engine's GUI dispatcher as the player loop
// drives it: each event comes after a layout pass, and the windows get it
// before the scripts.
class WindowPassTest : public GUISkinTest
{
protected:
    void SetUp() override
    {
        GUISkinTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        m_Screen.emplace();
        // Must be read before InitGUIDispatcher, after which a dispatcher exists either way.
        // TearDown uses it to leave alone a dispatcher that was already there.
        m_OwnsDispatcher = GetGUIDispatcherPtr() == nullptr;
        InitGUIDispatcher();
        BindInGameWindowsIDList();
        ASSERT_EQ(RunManagedCase(ScriptClass("WindowProbe"), "ResetWindows"), "");
    }
    void TearDown() override
    {
        // The base teardown runs while the dispatcher and the screen still exist. The screen was
        // made before the dispatcher and goes after it.
        GUISkinTest::TearDown();
        if (m_OwnsDispatcher)
            CleanupGUIDispatcher();
        m_Screen.reset();
    }
    // Processes the queue at once, so the event's passes have run by the time this returns and
    // callers can check the result directly.
    static void Send(int type, float x, float y)
    {
        GetGUIDispatcher().QueueEvent(MakeEvent(type, x, y));
        GetGUIDispatcher().ProcessEvents();
    }

private:
    std::optional<GUIPassScreen> m_Screen;
    bool m_OwnsDispatcher = false;
};

// The script's two windows.
class ManagedGUIWindowTest : public WindowPassTest
{
protected:
    void SetUp() override
    {
        WindowPassTest::SetUp();
        ASSERT_EQ(RunManagedCase(ScriptClass("WindowScript"), "Reset"), "");
        m_Script = Add("WindowScript");
    }
    // The expectations rely on taking the text to empty it: each result describes only the passes
    // since the previous call.
    std::string Seen() { return TakeStaticText(ScriptClass("WindowScript"), "seen"); }
    std::string Input(int type, float x, float y)
    {
        Send(type, x, y);
        return Seen();
    }
    std::string Repaint()
    {
        GetGUIDispatcher().DispatchRepaint();
        return Seen();
    }
    // A press, drag and release as the pointer moves through the points.
    void Drag(float x0, float y0, float x1, float y1)
    {
        Send(kGUIMouseDown, x0, y0);
        Send(kGUIMouseDrag, x1, y1);
        Send(kGUIMouseUp, x1, y1);
    }
    // For a value-type field Mono copies from the given address, so changing the variable later
    // has no effect without another call. For a reference field the object pointer itself is the
    // value. Request uses both forms.
    void SetStatic(const char* field, void* value)
    {
        MonoClass* script = ScriptClass("WindowScript");
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), script), mono_class_get_field_from_name(script, field), value);
    }
    // Only leaves the request in the script's statics; it takes effect in the next GUI pass, so
    // callers follow it with Repaint.
    void Request(const char* what, int id)
    {
        MonoString* text = mono_string_new(mono_domain_get(), what);
        SetStatic("request", text);
        SetStatic("requestID", &id);
    }

    MonoBehaviour* m_Script = nullptr;
};

TEST_F(ManagedGUIWindowTest, WindowsPaintBackToFrontInTheirOwnClipWithTheStateOfTheirDeclaration)
{
    // Creates the window records. Its text is dropped, so the expectation below covers a single
    // pass.
    Repaint();
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f-1");
    EXPECT_EQ(Repaint(), "Layout 2|Layout 1|Repaint 2 (60,30) tint 0.5|Repaint 1 (10,10) tint 0.5|");
}

TEST_F(ManagedGUIWindowTest, APressFocusesTheFrontWindowUnderThePointerAndBringsItForward)
{
    // Window 1 covers x 10 to 110 and y 10 to 60, window 2 covers x 60 to 160 and y 30 to 80. They
    // overlap from (60, 30) to (110, 60), where only depth decides which one is hit.
    Repaint();
    // Only the back window is under (150, 70).
    EXPECT_EQ(Input(kGUIMouseDown, 150, 70), "Layout 2|Layout 1|MouseDown 2*|") << "the window took the press";
    EXPECT_TRUE(GetGUIDispatcher().GetDidGUIWindowsEatLastEvent());
    EXPECT_TRUE(GetGUIDispatcher().GetMouseUsed());
    EXPECT_EQ(RunManagedCase(ScriptClass("WindowProbe"), "WindowCallsNeedAPass"), "") << "the windows' pass has ended";
    Input(kGUIMouseUp, 150, 70);
    // The press gave window 2 depth 0 and the focus, and moved window 1 back to depth 1. In the
    // script's text the focused window carries a star.
    EXPECT_EQ(Windows(), "1:1(10,10,100,50) 2:0(60,30,100,50) f2");
    // Both windows are under (80, 40): the front one takes it.
    EXPECT_EQ(Input(kGUIMouseDown, 80, 40), "Layout 2*|Layout 1|MouseDown 2*|");
    Input(kGUIMouseUp, 80, 40);
    // The layout order is still 2 then 1, while painting follows the new depths and ends with
    // window 2 on top.
    EXPECT_EQ(Repaint(), "Layout 2*|Layout 1|Repaint 1 (10,10) tint 0.5|Repaint 2* (60,30) tint 0.5|");

    EXPECT_EQ(Input(kGUIMouseDown, 300, 300), "Layout 2*|Layout 1|") << "a press on no window reaches no window";
    EXPECT_FALSE(GetGUIDispatcher().GetDidGUIWindowsEatLastEvent());
    EXPECT_EQ(Windows(), "1:1(10,10,100,50) 2:0(60,30,100,50) f-1") << "and leaves the order";
}

TEST_F(ManagedGUIWindowTest, ADraggedWindowKeepsTheDragForOneDeclarationAndADragOutsideStillMovesIt)
{
    Repaint();
    Drag(20, 20, 35, 15);
    // The drag moves by (15, -5), taking window 1 from (10, 10) to (25, 5).
    EXPECT_EQ(Windows(), "1:0(25,5,100,50) 2:1(60,30,100,50) f1");
    // The pointer leaves the window and the screen's windows behind.
    Drag(30, 10, 280, 300);
    // This drag moves by (250, 290), from (25, 5) to (275, 295), although its end point lies
    // outside the window as it stood at the press.
    EXPECT_EQ(Windows(), "1:0(275,295,100,50) 2:1(60,30,100,50) f1");
}

TEST_F(ManagedGUIWindowTest, AScaledWindowMovesInItsOwnUnits)
{
    ASSERT_EQ(RunManagedCase(ScriptClass("WindowScale"), "Double"), "");
    Repaint();
    // Window 1 shows at (20, 20) to (220, 120).
    Drag(30, 30, 45, 25);
    // The pointer moves by (15, -5) on screen, which is (7.5, -2.5) at double scale, so (10, 10)
    // becomes (17.5, 7.5).
    EXPECT_EQ(Windows(), "1:0(17.5,7.5,100,50) 2:1(60,30,100,50) f1");
}

TEST_F(ManagedGUIWindowTest, AWindowFlattenedToNothingIsNeitherHitNorMoved)
{
    ASSERT_EQ(RunManagedCase(ScriptClass("WindowScale"), "Flatten"), "");
    Repaint();
    // Captures the whole drag, so an exception that is merely logged on the way also fails the
    // test.
    LogCapture log;
    Drag(0, 0, 15, 15);
    EXPECT_EQ(CountContaining(log, "Exception"), 0);
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f-1");
}

TEST_F(ManagedGUIWindowTest, AWindowNotDeclaredIsGoneAndComesBackBehindTheOthers)
{
    Repaint();
    bool no = false;
    bool yes = true;
    MonoClass* script = ScriptClass("WindowScript");
    MonoArray* declared = nullptr;
    // This is the script's own array, not a copy, so writing element 0 turns the declaration of
    // window 1 off and on for the passes that follow.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), script), mono_class_get_field_from_name(script, "declared"), &declared);
    mono_array_set(declared, MonoBoolean, 0, no);
    Repaint();
    // The remaining window keeps depth 1; losing a window does not renumber the others.
    EXPECT_EQ(Windows(), "2:1(60,30,100,50) f-1");
    mono_array_set(declared, MonoBoolean, 0, yes);
    Repaint();
    // Both windows now have depth 1. The press below settles the tie in favour of window 2, which
    // gets depth 0.
    EXPECT_EQ(Windows(), "1:1(10,10,100,50) 2:1(60,30,100,50) f-1") << "the new record goes to the back";
    Input(kGUIMouseDown, 300, 300);
    EXPECT_EQ(Windows(), "1:1(10,10,100,50) 2:0(60,30,100,50) f-1") << "the next press renumbers the order";
}

TEST_F(ManagedGUIWindowTest, RaiseLowerFocusAndMisplacedCalls)
{
    Repaint();
    Request("raise", 2);
    Repaint();
    // Raising gives window 2 a depth one below the front window's 0 and leaves window 1 as it is.
    // Lowering it afterwards gives one more than 0.
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:-1(60,30,100,50) f-1");
    Request("lower", 2);
    Repaint();
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f-1");
    Request("focus", 2);
    Repaint();
    // Focusing by request changes the focus alone; unlike a press, it leaves window 2 at depth 1.
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f2");
    Request("clear", 0);
    Repaint();
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f-1");

    // Both misplaced calls are expected in the log, and the records must come out of them
    // unchanged.
    LogCapture log;
    Request("raise", 9);
    Repaint();
    EXPECT_TRUE(log.Contains("There is no GUI window with the ID 9 in this view"));
    Request("handle", 0);
    Repaint();
    EXPECT_TRUE(log.Contains("A window drag handle can only be used inside a window function"));
    EXPECT_EQ(Windows(), "1:0(10,10,100,50) 2:1(60,30,100,50) f-1");
}

TEST_F(ManagedGUIWindowTest, AThrowingWindowFunctionLeavesNothingBehind)
{
    Repaint();
    int throwing = 1;
    SetStatic("throwingWindow", &throwing);
    {
        // The capture ends with this block, so the count covers just the one repaint, with its
        // layout pass and its paint.
        LogCapture log;
        Repaint();
        EXPECT_EQ(CountContaining(log, "window function failed"), 2) << "the host hears it from the layout pass and the paint";
    }
    EXPECT_EQ(RunManagedCase(ScriptClass("WindowProbe"), "NothingLeftOfTheThrowingWindow"), "");
    throwing = 0;
    SetStatic("throwingWindow", &throwing);
    // Drops any text gathered so far, so the comparison sees one complete pass.
    Seen();
    EXPECT_EQ(Repaint(), "Layout 2|Layout 1|Repaint 2 (60,30) tint 0.5|Repaint 1 (10,10) tint 0.5|") << "the clip stack is whole";
}

TEST_F(ManagedGUIWindowTest, LaidOutWindowsTakeTheWindowSizeAndGrowToTheirContent)
{
    ASSERT_EQ(RunManagedCase(ScriptClass("WindowScale"), "LaidOut"), "");
    Repaint();
    EXPECT_EQ(Repaint(), "Layout 1|Repaint 1 (10,10) tint 0.5 content (0,0,200,20)|");
    // The content outgrows the declared 100 by 50, so the record ends up at 300 by 150 with its
    // position unchanged.
    ASSERT_EQ(RunManagedCase(ScriptClass("WindowScale"), "LargeContent"), "");
    Repaint();
    EXPECT_EQ(Windows(), "1:0(10,10,300,150) f-1") << "the content's size, kept by the next declaration";
}

TEST_F(ManagedGUIWindowTest, EachContainerHasItsOwnWindows)
{
    MonoMethod* onGUI = mono_class_get_method_from_name(mono_object_get_class(m_Script->GetInstance()), "OnGUI", 0);
    GUIEvent layout = MakeEvent(kGUILayout, 0, 0);
    // Opens the windows' pass for container 7. The script's OnGUI then runs within it by hand, so
    // its two windows are recorded there and not in the main view.
    GetGUIScriptCalls().RunWindows(layout, 0, 7);
    RunGUIMethod(m_Script, onGUI, &layout, 0, nullptr, 1, 1, 1);
    int container = 7;
    EXPECT_EQ(ProbeText("ContainerWindows", {&container}), "2");
    EXPECT_EQ(Windows(), "f-1") << "the main view has none";
}

TEST(ManagedGUIWindows, RecordsAndPassChecks)
{
    for (const char* method : {"WindowCallsNeedAPass", "RecordsOrderByDepth"})
        EXPECT_EQ(RunManagedCase(ScriptClass("WindowProbe"), method), "") << method;
}
} // namespace

namespace
{
// The engine's question for rights, on a screen it fits, shown by the GUI
// dispatcher while a request for the camera and the microphone is pending.
class AuthorizationDialogTest : public WindowPassTest
{
protected:
    void SetUp() override
    {
        WindowPassTest::SetUp();
        GetScreenManager()->SetScreenSize(800, 600);
        // Makes the skin script known, so the dialog can make its skin by name.
        NewSkin();
        m_Builtins.resources[{"UserAuthorizationDialog", MonoScript::kClassID}] = EngineScript("UserAuthorizationDialog");
    }
    void TearDown() override
    {
        // A test that stopped before pressing a button leaves its request pending, so it is
        // refused here before the manager is reset.
        if (GetUserAuthorizationManager().GetUserAuthorizationRequestMode() != 0)
            GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false);
        GetUserAuthorizationManager().Reset();
        WindowPassTest::TearDown();
        // Destroyed last, after the request is answered and the base teardown has run, because the
        // dialog is made from this script.
        DestroyObjectLocked(m_EngineScript);
    }
    // A script of the engine's own assembly.
    MonoScript* EngineScript(const char* className)
    {
        // The stream carries no field names, so the values must be appended in exactly the order
        // in which MonoScript reads them.
        std::vector<std::uint8_t> bytes;
        AppendStreamedString(bytes, std::string(className) + ".cs");
        AppendStreamedCount(bytes, 0);
        AppendStreamedCount(bytes, 0);
        AppendStreamedString(bytes, className);
        AppendStreamedString(bytes, "MirunEngine");
        AppendStreamedString(bytes, "MirunEngine.dll");
        bytes.push_back(0);
        // Only one script is remembered for TearDown, so this is meant to be called once per test.
        m_EngineScript = NewTestObject<MonoScript>();
        ReadObjectBytes(*m_EngineScript, bytes);
        m_EngineScript->FinishLoad(kDidLoadFromDisk);
        return m_EngineScript;
    }
    // Asks for both rights; the dialog the engine makes for the request
    // starts as the player's first frame would start it.
    MonoObject* Ask()
    {
        // Takes back rights granted in an earlier round, so that every call asks afresh. The 3
        // asks for both rights together.
        GetUserAuthorizationManager().SetAuthorizedModes(0);
        GetUserAuthorizationManager().RequestUserAuthorization(3)->Release();
        auto* dialog = static_cast<MonoBehaviour*>(GetUserAuthorizationManager().GetDialogBehaviour());
        if (dialog == nullptr)
            return nullptr;
        MonoObject* instance = dialog->GetInstance();
        MonoObject* exception = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(mono_object_get_class(instance), "Start", 0), instance, nullptr, &exception);
        // The method returns a value, which rules out a fatal ASSERT here, so a failing Start is
        // reported and the instance is still returned.
        EXPECT_EQ(exception, nullptr);
        return instance;
    }

private:
    FakeBuiltinResources m_Builtins;
    MonoScript* m_EngineScript = nullptr;
};

TEST_F(AuthorizationDialogTest, EachButtonRepliesAndTheQuestionKeepsOneSkin)
{
    struct Case
    {
        int button;
        bool granted;
    };
    // Button 0 refuses, buttons 1 and 2 both grant.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}})
    {
        MonoObject* dialog = Ask();
        ASSERT_NE(dialog, nullptr) << "the engine's dialog carries its script";
        GetGUIDispatcher().DispatchRepaint();
        const std::string skin = ProbeText("DialogSkin", {dialog});
        GetGUIDispatcher().DispatchRepaint();
        EXPECT_EQ(ProbeText("DialogSkin", {dialog}), skin) << "one skin for every pass";
        // The window is centred on the 800 by 600 screen: (800 - 385) / 2 = 207.5 and (600 - 155)
        // / 2 = 222.5, which appear as 208 and 223.
        EXPECT_EQ(ProbeText("DialogWindow", {dialog}), "(208,223,385,155)");

        // Mono takes an int argument by non-const address, so the const case's value is copied
        // first.
        int button = c.button;
        const std::string centre = ProbeText("DialogButtonCentre", {dialog, &button});
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_EQ(std::sscanf(centre.c_str(), "%f,%f", &x, &y), 2) << centre;
        Send(kGUIMouseDown, x, y);
        Send(kGUIMouseUp, x, y);
        // A mode of 0 means that no request is pending any more.
        EXPECT_EQ(GetUserAuthorizationManager().GetUserAuthorizationRequestMode(), 0) << "answered by button " << c.button;
        EXPECT_EQ(GetUserAuthorizationManager().HasUserAuthorization(3), c.granted) << "button " << c.button;
    }
}
} // namespace
