/*
 * Drives a GUIDispatcher with scripted components and checks, from a log of the calls coming back,
 * who received which event and in what order. A test links components into the fixture's
 * dispatcher, then queues, delivers or repaints. The dispatcher calls the recorder installed as
 * the global script interface, which logs the call, reports the component's depth back and answers
 * whether the event was used. Entries hold raw type numbers: 0 is mouse down, 1 mouse up, 4 key
 * down and 7 repaint, and a type 8 pass runs ahead of the event itself.
 */
#include "Runtime/GUI/GUIDispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GUI/GUIScriptCalls.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

using ::testing::ElementsAre;

// A component with an OnGUI whose answers the test sets: its layout flag,
// the depth it sets while it runs and the event types it uses.
class GUITestBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 208;
    static constexpr const char* kClassName = "GUITestBehaviour";
    static constexpr bool kIsAbstract = false;

    GUITestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Left empty so that these hooks link the component nowhere: it takes part only once the
    // fixture's Add puts guiNode into a dispatcher.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    BehaviourListNode guiNode{this};
    std::string name;
    bool useLayout = true;
    int depth = 1;
    // A type listed here makes DoGUI answer true for it; with the empty default the component uses
    // nothing.
    std::set<int> usedTypes;
    std::function<void(const GUIEvent&)> onGUI;
};

namespace
{
// The initializer runs during static initialization, so the class is registered before a test body
// asks NewTestObject for one.
const int kRegistered = AddTestClass<GUITestBehaviour>();
} // namespace

// Records every call into scripts as "<who> <event type>", with " windows"
// when the windows flag is set and " no layout" for calls outside the
// layout-driven delivery.
class RecordingGUIScripts final : public GUIScriptCalls
{
public:
    // The global script interface points at this object for exactly its lifetime. A second
    // recorder alive at the same time would take over the calls, and its destructor would leave
    // the interface null for this one.
    explicit RecordingGUIScripts(GUIDispatcher& dispatcher) : m_Dispatcher(dispatcher) { SetGUIScriptCalls(this); }
    ~RecordingGUIScripts() override { SetGUIScriptCalls(nullptr); }

    bool DoGUI(Behaviour& component, const GUIEvent& event, int layoutFlag, int, int endFlag2, int) override
    {
        auto* behaviour = DynamicCast<GUITestBehaviour>(&component);
        std::string entry = (behaviour != nullptr ? behaviour->name : "dialog") + " " + std::to_string(event.type);
        if (endFlag2 != 0)
            entry += " windows";
        if (layoutFlag == 0)
            entry += " no layout";
        log.push_back(entry);
        lastPositions.push_back(event.mousePosition);
        // Anything that is not a GUITestBehaviour, such as the MonoBehaviour on the authorization
        // dialog, leaves here: logged as "dialog", with no depth set and the event unused.
        if (behaviour == nullptr)
            return false;
        // Set before onGUI runs, so a hook could still choose another depth. The ordering tests
        // rely on this value: depth -1 gets input before depth 5.
        m_Dispatcher.SetDepth(behaviour->depth);
        if (behaviour->onGUI)
            behaviour->onGUI(event);
        return behaviour->usedTypes.count(event.type) != 0;
    }
    bool GetUseGUILayout(Behaviour& component) override
    {
        auto* behaviour = DynamicCast<GUITestBehaviour>(&component);
        // Components of other classes count as using layout, which is why the dialog test sees a
        // type 8 call too.
        return behaviour == nullptr || behaviour->useLayout;
    }
    void BeginTabControlSearch() override { log.push_back("tab search"); }
    void EndTabControlSearch(int direction) override { log.push_back("tab search ends " + std::to_string(direction)); }
    void SetKeyboardControl(int controlID) override { log.push_back("keyboard " + std::to_string(controlID)); }
    bool RunWindows(const GUIEvent& event, int, int) override
    {
        log.push_back("windows " + std::to_string(event.type));
        return windowsUse.count(event.type) != 0;
    }

    std::vector<std::string> log;
    // Grows only in DoGUI, while log also takes window, tab and keyboard entries, so the two
    // cannot be matched by index.
    std::vector<Vector2f> lastPositions;
    std::set<int> windowsUse;

private:
    GUIDispatcher& m_Dispatcher;
};

namespace
{
GUIEvent MakeEvent(int type, int button = 0)
{
    GUIEvent event;
    event.type = type;
    event.button = button;
    return event;
}

GUIEvent KeyDown(std::uint16_t character, int modifiers = 0)
{
    GUIEvent event = MakeEvent(kGUIKeyDown);
    event.character = character;
    event.modifiers = modifiers;
    return event;
}
} // namespace

class GUIDispatcherTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the dispatcher and the recorder
        // still exist while the components go away.
        for (GUITestBehaviour* component : m_Components)
            DestroyObjectLocked(component);
    }

    GUITestBehaviour& Add(const std::string& name, int depth = 1)
    {
        auto* component = NewTestObject<GUITestBehaviour>();
        component->name = name;
        component->depth = depth;
        dispatcher.AddBehaviour(component->guiNode);
        m_Components.push_back(component);
        return *component;
    }
    // Takes a copy, so the const rows of a case table can be delivered and stay unchanged whatever
    // happens to the event on the way.
    void Deliver(GUIEvent event)
    {
        dispatcher.DispatchEvent(event, true);
    }

    // Must be declared before scripts, which keeps a reference to it; the reverse order of
    // destruction then removes the recorder first.
    GUIDispatcher dispatcher;
    RecordingGUIScripts scripts{dispatcher};

private:
    std::vector<GUITestBehaviour*> m_Components;
};

TEST_F(GUIDispatcherTest, AMouseMoveIsNeverDeliveredButTheNextRepaintCarriesIt)
{
    Add("A");
    GUIEvent move = MakeEvent(kGUIMouseMove);
    move.mousePosition = Vector2f(30, 40);
    dispatcher.QueueEvent(move);
    EXPECT_EQ(dispatcher.GetQueuedEventCount(), 0u);
    dispatcher.ProcessEvents();
    EXPECT_TRUE(scripts.log.empty());

    // Type 8 and type 7 both go out without a queued event. The position checked below belongs to
    // the "A 7" call, since RunWindows records no positions, and it shows the move's (30, 40)
    // reached the repaint.
    dispatcher.DispatchRepaint();
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "A 8 windows", "windows 7", "A 7 windows"));
    EXPECT_EQ(scripts.lastPositions.back(), Vector2f(30, 40));
    EXPECT_EQ(dispatcher.GetLastEvent().type, kGUIMouseMove) << "the repaint is made from a copy";
}

TEST_F(GUIDispatcherTest, TabAndBackTabSearchForTheNextControl)
{
    struct Case
    {
        GUIEvent event;
        bool used;
        std::vector<std::string> tabCalls;
    };
    // Characters 9 and 25 both start a search, and the shift modifier alone picks the direction:
    // 25 without shift still ends with 1. When the component uses the key, the search begins but
    // is not ended with a direction. 'a' starts none.
    const Case cases[] = {
        {KeyDown(9), false, {"tab search", "tab search ends 1"}},
        {KeyDown(25), false, {"tab search", "tab search ends 1"}},
        {KeyDown(9, kGUIModifierShift), false, {"tab search", "tab search ends -1"}},
        {KeyDown(25, kGUIModifierShift), false, {"tab search", "tab search ends -1"}},
        {KeyDown(9), true, {"tab search"}},
        {KeyDown('a'), false, {}},
    };
    GUITestBehaviour& component = Add("A");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.event.character) + (c.used ? " used" : ""));
        // All rows share one component and one log, so both are reset here; otherwise the row that
        // uses the key would affect the one after it.
        component.usedTypes = c.used ? std::set<int>{kGUIKeyDown} : std::set<int>{};
        scripts.log.clear();
        Deliver(c.event);
        std::vector<std::string> tabCalls;
        for (const std::string& entry : scripts.log)
        {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (entry.rfind("tab", 0) == 0)
                tabCalls.push_back(entry);
        }
        EXPECT_EQ(tabCalls, c.tabCalls);
    }
}

TEST_F(GUIDispatcherTest, InputGoesFrontToBackAndRepaintsBackToFrontWithTheWindowsBetween)
{
    Add("back", 5);
    Add("front", -1);

    // Lower depth is nearer the front. The key goes to front (-1), then the windows, then back
    // (5). The repaint below reverses the components, with back ahead of front, so that front is
    // drawn last. The type 8 pass has the same order in both.
    Deliver(KeyDown('a'));
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "back 8", "front 8 windows", "front 4", "windows 4",
                                         "back 4 windows"));

    scripts.log.clear();
    dispatcher.DispatchRepaint();
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "back 8", "front 8 windows", "windows 7", "back 7 windows",
                                         "front 7"));
}

TEST_F(GUIDispatcherTest, AUsedEventGoesNoFurther)
{
    Add("back", 5);
    GUITestBehaviour& front = Add("front", -1);
    front.usedTypes = {kGUIMouseDown};

    Deliver(MakeEvent(kGUIMouseDown));
    // The type 8 pass still reaches both components; only the mouse down stops at front, so
    // neither "windows 0" nor "back 0" appears.
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "back 8", "front 8 windows", "front 0"));
    EXPECT_TRUE(dispatcher.GetMouseUsed());

    scripts.log.clear();
    // Now the windows use the event. front is asked first and declines, since it uses only mouse
    // down, and back is never asked.
    scripts.windowsUse = {kGUIMouseUp};
    Deliver(MakeEvent(kGUIMouseUp));
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "back 8", "front 8 windows", "front 1", "windows 1"));

    // A repaint starts the mouse afresh.
    dispatcher.DispatchRepaint();
    EXPECT_FALSE(dispatcher.GetMouseUsed());
}

TEST_F(GUIDispatcherTest, AClickOnNothingDropsKeyboardFocus)
{
    Add("A");
    // Nobody uses the mouse down, so the dispatcher finishes by setting keyboard control 0. The
    // mouse up further down is just as unused but leaves the focus alone.
    Deliver(MakeEvent(kGUIMouseDown));
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "A 8 windows", "windows 0", "A 0 windows", "keyboard 0"));
    EXPECT_FALSE(dispatcher.GetMouseUsed());

    scripts.log.clear();
    Deliver(MakeEvent(kGUIMouseUp));
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "A 8 windows", "windows 1", "A 1 windows"));
}

TEST_F(GUIDispatcherTest, AComponentWithoutLayoutRunsFirstAtDepthOneAndCannotStopDelivery)
{
    Add("A", 3);
    GUITestBehaviour& plain = Add("plain", 7);
    plain.useLayout = false;
    plain.usedTypes = {kGUIKeyDown};
    // Neither this leftover 9 nor plain's own 7 changes the order: plain is called before the type
    // 8 pass and gets no type 8 call itself. Although it uses the key, A and the windows still
    // receive it.
    dispatcher.SetDepth(9);

    Deliver(KeyDown('a'));
    EXPECT_THAT(scripts.log, ElementsAre("plain 4 no layout", "windows 8", "A 8 windows", "windows 4", "A 4 windows"));

    scripts.log.clear();
    dispatcher.DispatchRepaint();
    EXPECT_EQ(scripts.log.front(), "plain 7 no layout");
}

TEST_F(GUIDispatcherTest, MouseUsedCanBeSetOnlyDuringARepaint)
{
    GUITestBehaviour& component = Add("A");
    dispatcher.SetMouseUsed(true);
    EXPECT_FALSE(dispatcher.GetMouseUsed());

    int setsDuringRepaint = 0;
    component.onGUI = [&](const GUIEvent& event) {
        // The hook also runs in the type 8 pass, so it filters by type; the count of 1 confirms
        // that the repaint reached it exactly once.
        if (event.type == kGUIRepaint)
        {
            dispatcher.SetMouseUsed(true);
            ++setsDuringRepaint;
        }
    };
    dispatcher.DispatchRepaint();
    EXPECT_EQ(setsDuringRepaint, 1);
    EXPECT_TRUE(dispatcher.GetMouseUsed());
    dispatcher.SetMouseUsed(false);
    EXPECT_TRUE(dispatcher.GetMouseUsed()) << "outside the repaint nothing changes";
}

TEST_F(GUIDispatcherTest, KeyboardFocusMovesToTheFirstReceiverWhenItsOwnerIsGone)
{
    GUITestBehaviour& back = Add("back", 2);
    GUITestBehaviour& front = Add("front", 0);
    dispatcher.SetKeyboardScriptInstanceID(back.GetInstanceID());
    dispatcher.DispatchRepaint();
    EXPECT_EQ(dispatcher.GetKeyboardScriptInstanceID(), back.GetInstanceID());

    // An ID meant to match no component. The focus then goes to front, which has the lower depth,
    // even though back was added first. The repaint above shows that a living owner keeps it.
    dispatcher.SetKeyboardScriptInstanceID(12345);
    dispatcher.DispatchRepaint();
    EXPECT_EQ(dispatcher.GetKeyboardScriptInstanceID(), front.GetInstanceID());
}

TEST_F(GUIDispatcherTest, ADestroyedOrLeavingComponentIsSkipped)
{
    GUITestBehaviour& leaving = Add("leaving");
    Add("staying");
    // Unlinking the node is enough to leave the dispatcher; the object itself lives on until
    // TearDown destroys it.
    leaving.guiNode.Unlink();
    dispatcher.DispatchRepaint();
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "staying 8 windows", "windows 7", "staying 7 windows"));
}

TEST_F(GUIDispatcherTest, WithoutComponentsNothingRunsAndTheMouseIsUnused)
{
    Add("A").usedTypes = {kGUIMouseDown};
    Deliver(MakeEvent(kGUIMouseDown));
    EXPECT_TRUE(dispatcher.GetMouseUsed());
    GUIDispatcher empty;
    GUIEvent down = MakeEvent(kGUIMouseDown);
    // The recorder is global, so calls made by the second dispatcher would land in this same log.
    // Clearing it first makes the final emptiness check meaningful.
    scripts.log.clear();
    empty.DispatchEvent(down, true);
    EXPECT_FALSE(empty.GetMouseUsed());
    EXPECT_TRUE(scripts.log.empty());
}

TEST_F(GUIDispatcherTest, AnOpenAuthorizationDialogIsTheOnlyReceiver)
{
    Add("A");
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    // Starts with no mode authorized, so that the webcam request below has something to ask for.
    authorization.SetAuthorizedModes(0);
    AsyncOperation* request = authorization.RequestUserAuthorization(UserAuthorizationManager::kWebCam);
    // The result is dropped; what matters is that the dialog object exists by the time it is
    // looked up by name below.
    authorization.GetDialogBehaviour();
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    GameObject* dialog = nullptr;
    for (Object* object : gameObjects)
    {
        if (std::string(object->GetName()) == "UserAuthorizationDialog")
            dialog = static_cast<GameObject*>(object);
    }
    ASSERT_NE(dialog, nullptr);
    // The dialog needs a behaviour before it can receive events. This one is not a
    // GUITestBehaviour, so the recorder logs it as "dialog", and A gets nothing while the request
    // is open.
    dialog->AddComponentInternal(NewTestObject<MonoBehaviour>());
    ASSERT_NE(authorization.GetDialogBehaviour(), nullptr);

    dispatcher.DispatchRepaint();
    EXPECT_THAT(scripts.log, ElementsAre("windows 8", "dialog 8 windows", "windows 7", "dialog 7 windows"));

    authorization.ReplyToUserAuthorizationRequest(true);
    request->Release();
    // The manager is reached through a global accessor, so its state would otherwise carry over
    // into later tests.
    authorization.Reset();
}

TEST_F(GUIDispatcherTest, QueueingTracksHeldButtonsAndInputTime)
{
    struct Case
    {
        int type;
        int button;
        std::uint32_t buttonsAfter;
        bool queued;
    };
    // Rows build on each other. Button 3 sets bit 3 (0x8), button 0 makes it 0x9, and releasing 3
    // leaves 0x1. Buttons 32, -1 and 40 have no bit in the 32-bit mask and leave it alone, yet
    // their events are queued. Only the ignore event is not.
    const Case cases[] = {
        {kGUIMouseDown, 3, 0x8, true},   {kGUIMouseDown, 0, 0x9, true}, {kGUIMouseUp, 3, 0x1, true},
        {kGUIMouseDown, 32, 0x1, true},  {kGUIMouseDown, -1, 0x1, true}, {kGUIMouseUp, 40, 0x1, true},
        {kGUIIgnore, 0, 0x1, false},     {kGUIMouseDrag, 0, 0x1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " button " + std::to_string(c.button));
        const std::size_t before = dispatcher.GetQueuedEventCount();
        dispatcher.QueueEvent(MakeEvent(c.type, c.button));
        EXPECT_EQ(dispatcher.GetMouseButtons(), c.buttonsAfter);
        EXPECT_EQ(dispatcher.GetQueuedEventCount(), before + (c.queued ? 1 : 0));
    }
    EXPECT_TRUE(dispatcher.AnyTouchesOnScreen());
    EXPECT_EQ(dispatcher.GetLastEvent().type, kGUIMouseDrag);

    // Added after the queueing: receivers are looked up when the queue is processed, not when an
    // event enters it.
    Add("A");
    dispatcher.ProcessEvents();
    EXPECT_EQ(dispatcher.GetQueuedEventCount(), 0u);
    // Four rows are mouse downs, counting those with buttons 32 and -1, and each reaches A once.
    EXPECT_EQ(std::count(scripts.log.begin(), scripts.log.end(), "A 0 windows"), 4);
}

TEST_F(GUIDispatcherTest, ClicksAndKeysMarkTheTimeOfTheLastInput)
{
    ManualClock clock;
    TimeManager* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    time->ResetTime();
    Object* previous = GetGlobalManager(kTimeManagerSlot);
    SetGlobalManager(kTimeManagerSlot, time);

    struct Case
    {
        int type;
        double now;
        float lastInputTime;
    };
    // Expected times are the clock reading less 100: a mouse down at 101 gives 1, a mouse up at
    // 103 gives 3, a key at 105.5 gives 5.5. The drag, wheel and move rows keep the value of the
    // row before.
    const Case cases[] = {
        {kGUIMouseDown, 101.0, 1.0f}, {kGUIMouseDrag, 102.0, 1.0f}, {kGUIMouseUp, 103.0, 3.0f},
        {kGUIScrollWheel, 104.0, 3.0f}, {kGUIKeyDown, 105.5, 5.5f},  {kGUIMouseMove, 106.0, 5.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        clock.now = c.now;
        dispatcher.QueueEvent(MakeEvent(c.type));
        EXPECT_FLOAT_EQ(dispatcher.GetCursorFlashOffset(), c.lastInputTime);
    }
    // The old manager goes back first, so the slot never points at a destroyed object. The local
    // clock outlives the manager that was given its address.
    SetGlobalManager(kTimeManagerSlot, previous);
    DestroyObjectLocked(time);
}

TEST_F(GUIDispatcherTest, ARepaintEndsTheTextFieldInputOfTheFrame)
{
    InputManager* input = NewTestObject<InputManager>();
    Object* previous = GetGlobalManager(kInputManagerSlot);
    SetGlobalManager(kInputManagerSlot, input);
    input->SetTextFieldInput(true);

    // No component was added, so the flag is cleared even when the repaint has no receiver.
    dispatcher.DispatchRepaint();
    EXPECT_FALSE(input->GetTextFieldInput());

    SetGlobalManager(kInputManagerSlot, previous);
    DestroyObjectLocked(input);
}
