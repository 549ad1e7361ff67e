/*
 * Turns queued input and repaints into OnGUI calls on the registered components, or on the
 * authorization dialog alone while there is one. DispatchEvent first collects instance IDs, then
 * runs a layout pass that records each component's depth in m_Receivers, and then delivers the
 * real event along that sorted list, forwards for input and backwards for a repaint. The layout
 * pass has to come first, because delivery reads only the list it leaves. Scripts change the
 * dispatcher's depth and keyboard state while they run, so those fields are reset before each
 * component's call and read after it.
 */
#include "Runtime/GUI/GUIDispatcher.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/GUI/GUIScriptCalls.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"

namespace
{
constexpr std::uint16_t kTabCharacter = 9;
constexpr std::uint16_t kBackTabCharacter = 25;
constexpr int kMouseButtonBits = 32;
// What a component's OnGUI gets: the layout and end flags it is called with.
constexpr int kNoFlags = 0;
constexpr int kFlagSet = 1;
constexpr int kDefaultSkin = 0;

GUIDispatcher* gDispatcher = nullptr;

// Components are held by instance ID and looked up again before use, because an earlier OnGUI may
// have destroyed them.
Behaviour* LiveBehaviour(int instanceID)
{
    return DynamicCast<Behaviour>(LookUpLoadedObject(instanceID));
}

// m_MouseButtons has 32 bits, and shifting by a negative number or by 32 and more would be
// undefined.
bool IsMouseButton(int button)
{
    return button >= 0 && button < kMouseButtonBits;
}
} // namespace

// A default event has type kGUIIgnore; this one starts at 0, and DispatchRepaint replaces the type
// in its copy anyway.
GUIEvent GUIDispatcher::MakeZeroEvent()
{
    GUIEvent event;
    event.type = 0;
    return event;
}

// Keeps the set of held buttons as bits: pressing 0 and 2 gives 5, and releasing 0 then leaves 4.
// The set changes when the event is queued, not when it is delivered.
void GUIDispatcher::QueueEvent(const GUIEvent& event)
{
    switch (event.type)
    {
    case kGUIMouseDown:
        // Buttons past the set's width are still delivered, just not held.
        if (IsMouseButton(event.button))
            m_MouseButtons |= 1u << event.button;
        break;
    case kGUIMouseUp:
        if (IsMouseButton(event.button))
            m_MouseButtons &= ~(1u << event.button);
        break;
    case kGUIMouseMove:
        m_LastEvent = event;
        return;
    // Leaves m_LastEvent alone, so the next repaint keeps the last real mouse position.
    case kGUIIgnore:
        return;
    default:
        break;
    }
    // GetCursorFlashOffset returns this time; drags and scrolling do not move it.
    if (event.type == kGUIMouseDown || event.type == kGUIMouseUp || event.type == kGUIKeyDown)
    {
        if (TimeManager* time = GetTimeManager())
            m_LastInputTime = static_cast<float>(time->GetRealtimeSinceStartup());
    }
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GUIDispatcher::ProcessEvents()
{
    while (!m_Queue.empty())
    {
        // Taken off first, so events queued during delivery wait their turn.
        GUIEvent event = m_Queue.front();
        // The copy owns its command name, so it stays valid once the queue's element is destroyed.
        m_Queue.pop_front();
        DispatchEvent(event, true);
    }
}

void GUIDispatcher::DispatchRepaint()
{
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(false);
    // Works on a copy, so the repaint carries the last mouse position and modifiers while
    // m_LastEvent keeps its own type.
    GUIEvent repaint = m_LastEvent;
    repaint.type = kGUIRepaint;
    DispatchEvent(repaint, false);
}

// The event is not const because the layout pass changes its type for a while and then puts it
// back.
void GUIDispatcher::DispatchEvent(GUIEvent& event, bool isInput)
{
    Component* dialog = GetUserAuthorizationManager().GetDialogBehaviour();
    if (dialog == nullptr && m_Behaviours.empty())
    {
        m_MouseUsed = false;
        return;
    }
    GUIScriptCalls& scripts = GetGUIScriptCalls();
    int direction = 0;
    if (event.type == kGUIKeyDown && (event.character == kTabCharacter || event.character == kBackTabCharacter))
    {
        // Shift alone decides the direction, not which of the two characters arrived.
        direction = (event.modifiers & kGUIModifierShift) != 0 ? -1 : 1;
        scripts.BeginTabControlSearch();
    }

    const std::vector<int> collected =
        dialog != nullptr ? std::vector<int>{dialog->GetInstanceID()} : CollectReceivers(event);
    // Components without GUI layout have already had the event inside CollectReceivers.
    if (collected.empty())
        return;
    RunLayoutPass(event, collected);

    bool used = false;
    if (isInput)
        used = DeliverInput(event);
    else
        DeliverRepaint(event);

    if (isInput)
    {
        // A press that nobody used takes keyboard focus away from the control that had it.
        if (event.type == kGUIMouseDown && !used)
            scripts.SetKeyboardControl(0);
        // Set directly, since SetMouseUsed takes effect only during a repaint; the next repaint
        // clears it.
        if ((event.type == kGUIMouseDown || event.type == kGUIMouseUp) && used)
            m_MouseUsed = true;
    }
    // A component that used the tab keeps it; the search is ended only for an unused one.
    if (direction != 0 && !used)
        scripts.EndTabControlSearch(direction);
}

std::vector<int> GUIDispatcher::CollectReceivers(const GUIEvent& event)
{
    GUIScriptCalls& scripts = GetGUIScriptCalls();
    std::vector<int> collected;
    // OnGUI may add or remove components as it runs.
    IntrusiveListSafeIterator<Behaviour> walk(m_Behaviours);
    while (walk.Next())
    {
        // Components without GUI layout run here at once, outside the depth order, and their used
        // result is dropped.
        Behaviour& component = *walk.GetCurrent().GetData();
        if (scripts.GetUseGUILayout(component))
        {
            collected.push_back(component.GetInstanceID());
            continue;
        }
        m_HasKeyboardControl = false;
        m_Depth = 1;
        scripts.DoGUI(component, event, kNoFlags, kNoFlags, kNoFlags, kDefaultSkin);
    }
    return collected;
}

void GUIDispatcher::RunLayoutPass(GUIEvent& event, const std::vector<int>& collected)
{
    // The same event serves as the layout event, so its type is saved here and restored at the
    // end, before delivery.
    const int originalType = event.type;
    event.type = kGUILayout;
    DoWindows(event);
    m_Receivers.clear();
    std::size_t number = 0;
    for (int instanceID : collected)
    {
        if (LiveBehaviour(instanceID) == nullptr)
            continue;
        ++number;
        // OnGUI may change both through SetDepth and SetHasKeyboardControl, and the results are
        // read back after the call.
        m_Depth = 1;
        m_HasKeyboardControl = false;
        Receiver receiver{0, instanceID, false};
        CallReceiver(receiver, event, number == collected.size());
        receiver.depth = m_Depth;
        receiver.hasKeyboardControl = m_HasKeyboardControl;
        m_Receivers.push_back(receiver);
    }
    // Lower depth is nearer the front. Equal depths keep their collected order: A, B, C at depths
    // 1, 0, 1 become B, A, C.
    std::stable_sort(m_Receivers.begin(), m_Receivers.end(),
                     [](const Receiver& a, const Receiver& b) { return a.depth < b.depth; });
    // When the script holding the keyboard is no longer a receiver, the frontmost one takes over,
    // or 0 if there is none.
    if (!HasReceiver(m_KeyboardScriptInstanceID))
        m_KeyboardScriptInstanceID = m_Receivers.empty() ? 0 : m_Receivers.front().instanceID;
    event.type = originalType;
}

void GUIDispatcher::DeliverRepaint(const GUIEvent& event)
{
    // SetMouseUsed is let through only between here and the end of this method.
    m_MouseUsedSettable = true;
    m_MouseUsed = false;
    DoWindows(event);
    // Deepest first; the windows draw over the first receiver that is the
    // frontmost or sits behind one at depth 0 or less.
    bool windowsPlaced = false;
    for (std::size_t i = m_Receivers.size(); i-- > 0;)
    {
        // With depths 0, 1 and 2 the calls go 2, 1, 0 and depth 1 gets the flag, because the
        // receiver in front of it is at 0.
        const bool windowsHere = !windowsPlaced && (i == 0 || m_Receivers[i - 1].depth <= 0);
        windowsPlaced = windowsPlaced || windowsHere;
        CallReceiver(m_Receivers[i], event, windowsHere);
    }
    m_MouseUsedSettable = false;
}

bool GUIDispatcher::DeliverInput(const GUIEvent& event)
{
    // Frontmost first; the windows get the event before the first receiver
    // that is the last one or sits at depth 1 or more.
    bool windowsDone = false;
    for (std::size_t i = 0; i < m_Receivers.size(); ++i)
    {
        const Receiver& receiver = m_Receivers[i];
        bool windowsFlag = false;
        // With depths 0, 1 and 2 the first receiver comes before the windows, which then run ahead
        // of depth 1. If they use the event, neither that receiver nor those behind it see it.
        if (!windowsDone && (i + 1 == m_Receivers.size() || receiver.depth >= 1))
        {
            windowsDone = true;
            if (DoWindows(event))
                return true;
            windowsFlag = true;
        }
        if (CallReceiver(receiver, event, windowsFlag))
            return true;
    }
    return false;
}

bool GUIDispatcher::CallReceiver(const Receiver& receiver, const GUIEvent& event, bool windowsFlag)
{
    Behaviour* component = LiveBehaviour(receiver.instanceID);
    if (component == nullptr)
        return false;
    // Set only around the call, so CurrentScriptHasKeyboardFocus can be true only inside the
    // keyboard script's own OnGUI as a receiver.
    m_CurrentBehaviourID = receiver.instanceID;
    const bool used =
        GetGUIScriptCalls().DoGUI(*component, event, kFlagSet, kFlagSet, windowsFlag ? kFlagSet : kNoFlags, kDefaultSkin);
    m_CurrentBehaviourID = 0;
    return used;
}

bool GUIDispatcher::HasReceiver(int instanceID) const
{
    return std::any_of(m_Receivers.begin(), m_Receivers.end(),
                       [instanceID](const Receiver& receiver) { return receiver.instanceID == instanceID; });
}

bool GUIDispatcher::DoWindows(const GUIEvent& event, int skinMode, int secondNumber)
{
    // Cleared before the windows run, so afterwards it speaks for this event and not an earlier
    // one.
    m_DidGUIWindowsEatLastEvent = false;
    return GetGUIScriptCalls().RunWindows(event, skinMode, secondNumber);
}

void GUIDispatcher::SetMouseUsed(bool used)
{
    if (m_MouseUsedSettable)
        m_MouseUsed = used;
}

bool GUIDispatcher::CurrentScriptHasKeyboardFocus() const
{
    return m_CurrentBehaviourID != 0 && m_CurrentBehaviourID == m_KeyboardScriptInstanceID;
}

GUIDispatcher* GetGUIDispatcherPtr()
{
    return gDispatcher;
}

// Dereferences unchecked, so call it only between InitGUIDispatcher and CleanupGUIDispatcher.
GUIDispatcher& GetGUIDispatcher()
{
    return *gDispatcher;
}

void InitGUIDispatcher()
{
    if (gDispatcher != nullptr)
        return;
    gDispatcher = new GUIDispatcher();
    SetGUIIDListRecord(&GetGUIGlobalState().windowIDList);
    // Installed last and removed first, because the hooks use the dispatcher without a null check.
    InstallGUIPlayerLoopHooks();
}

void CleanupGUIDispatcher()
{
    UninstallGUIPlayerLoopHooks();
    delete gDispatcher;
    gDispatcher = nullptr;
}
