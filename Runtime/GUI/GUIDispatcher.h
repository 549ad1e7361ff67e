#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GameCode/BehaviourManager.h"

// Delivers the GUI events to the components with an OnGUI: queued input
// events once per frame, one repaint per rendered frame. Each delivery runs a
// layout pass first, then the components in GUI-depth order with the in-game
// windows at their place in it. It also keeps the GUI state that the managed
// GUIUtility reads and writes.
class GUIDispatcher
{
public:
    GUIDispatcher() = default;
    GUIDispatcher(const GUIDispatcher&) = delete;
    GUIDispatcher& operator=(const GUIDispatcher&) = delete;

    // Leaving is the node's own unlinking.
    void AddBehaviour(BehaviourListNode& node) { m_Behaviours.PushBack(node); }
    // Mouse moves only update the event the next repaint is made from.
    void QueueEvent(const GUIEvent& event);
    void ProcessEvents();
    void DispatchRepaint();
    void DispatchEvent(GUIEvent& event, bool isInput);
    // Whether the windows used the event; the event itself is not changed.
    bool DoWindows(const GUIEvent& event, int skinMode = 0, int secondNumber = 0);

    // What the managed GUI reads and writes.
    bool AnyTouchesOnScreen() const { return m_MouseButtons != 0; }
    float GetCursorFlashOffset() const { return m_LastInputTime; }
    // Only while a repaint is being delivered.
    void SetMouseUsed(bool used);
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetDidGUIWindowsEatLastEvent(bool eaten) { m_DidGUIWindowsEatLastEvent = eaten; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_DidGUIWindowsEatLastEvent; }
    int GetDepth() const { return m_Depth; }
    void SetDepth(int depth) { m_Depth = depth; }
    void SetKeyboardScriptInstanceID(int instanceID) { m_KeyboardScriptInstanceID = instanceID; }
    int GetKeyboardScriptInstanceID() const { return m_KeyboardScriptInstanceID; }
    bool CurrentScriptHasKeyboardFocus() const;
    int GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int direction) { m_KeyboardDirection = direction; }
    void SetHasKeyboardControl() { m_HasKeyboardControl = true; }

    std::uint32_t GetMouseButtons() const { return m_MouseButtons; }
    const GUIEvent& GetLastEvent() const { return m_LastEvent; }
    std::size_t GetQueuedEventCount() const { return m_Queue.size(); }

private:
    struct Receiver
    {
        int depth;
        int instanceID;
        bool hasKeyboardControl;
    };

    // The components to deliver to, by instance ID; components without GUI
    // layout are called on the way and not collected.
    std::vector<int> CollectReceivers(const GUIEvent& event);
    void RunLayoutPass(GUIEvent& event, const std::vector<int>& collected);
    void DeliverRepaint(const GUIEvent& event);
    bool DeliverInput(const GUIEvent& event);
    bool CallReceiver(const Receiver& receiver, const GUIEvent& event, bool windowsFlag);
    bool HasReceiver(int instanceID) const;

    BehaviourList m_Behaviours;
    std::deque<GUIEvent> m_Queue;
    std::vector<Receiver> m_Receivers;
    GUIEvent m_LastEvent = MakeZeroEvent();
    float m_LastInputTime = 0.0f;
    std::uint32_t m_MouseButtons = 0;
    int m_Depth = 1;
    int m_KeyboardDirection = 0;
    int m_KeyboardScriptInstanceID = 0;
    // The component whose OnGUI runs as a receiver; 0 between calls.
    int m_CurrentBehaviourID = 0;
    bool m_MouseUsed = false;
    bool m_DidGUIWindowsEatLastEvent = false;
    bool m_MouseUsedSettable = false;
    bool m_HasKeyboardControl = false;

    static GUIEvent MakeZeroEvent();
};

// Null outside the engine's life.
GUIDispatcher* GetGUIDispatcherPtr();
GUIDispatcher& GetGUIDispatcher();
// Create the dispatcher and hand the player loop its GUI steps; destroy both.
void InitGUIDispatcher();
void CleanupGUIDispatcher();
