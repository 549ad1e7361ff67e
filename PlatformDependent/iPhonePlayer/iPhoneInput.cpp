#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/iPhoneGyroscope.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kPhaseBegan = 0;
constexpr int kPhaseMoved = 1;
constexpr int kPhaseStationary = 2;
constexpr int kPhaseEnded = 3;
constexpr int kPhaseCancelled = 4;
constexpr int kMouseButtonKey = 323;
constexpr int kEmulatedMouseButtons = 3;
constexpr float kMouseMoveEpsilon = 1e-6f;

using SlotMask = std::uint32_t;
static_assert(kTouchSlotCount <= 32, "a slot mask holds every slot");

// A cache line each, so a slot's address is its index shifted.
struct alignas(64) TouchSlot
{
    TouchRecord record;
    const ui::Touch* touch = nullptr;
    std::uint32_t frame = 0;
    float timestamp = 0.0f;
    int pendingEnd = 0;
};

struct MouseEmulation
{
    int activeTouches = 0;
    Vector2f lastMean{0.0f, 0.0f};
    bool buttonPressed[2] = {false, false};
};

struct DeviceInput
{
    std::uint32_t frameCounter = 1;
    std::array<TouchSlot, kTouchSlotCount> slots;
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    std::vector<AccelerationEvent> accelerationEvents;
    double lastSampleTime = 0.0;
    bool sampleSeen = false;
    std::uint32_t lastSampleFrame = 0;
    MouseEmulation mouse;
    // Fingers arrive in the same order event after event: the stale search
    // starts where the previous one matched, so a steady hand costs one
    // comparison per finger instead of a scan.
    std::size_t staleSearchStart = 0;
    // Bit i set while slot i holds a touch: the freeing and stale passes
    // visit only those, and a new touch finds a free slot at once.
    SlotMask occupied = 0;
    // Set when a slot's touch ends, kept while an ended slot waits to be
    // freed: the pass that frees them is skipped while nothing has ended.
    bool endsToFree = false;
};

DeviceInput gInput;

// Calls visit(slot, index) for each slot of the mask, in slot order.
template <typename Visit>
void ForEachSlot(SlotMask mask, Visit&& visit)
{
    while (mask != 0)
    {
        const int index = std::countr_zero(mask);
        mask &= mask - 1;
        visit(gInput.slots[index], index);
    }
}

bool IsEnd(int phase)
{
    return phase == kPhaseEnded || phase == kPhaseCancelled;
}

void SetPhase(TouchSlot& slot, int phase)
{
    slot.record.phase = phase;
    if (IsEnd(phase))
        gInput.endsToFree = true;
}

void ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        gInput.slots[i] = TouchSlot();
        gInput.slots[i].record.fingerId = i;
    }
    gInput.occupied = 0;
    gInput.endsToFree = false;
}

void ResetAcceleration()
{
    gInput.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    gInput.accelerationEvents.clear();
    gInput.lastSampleTime = 0.0;
    gInput.sampleSeen = false;
    gInput.lastSampleFrame = 0;
}

int ScreenHeight()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetHeight() : 0;
}

// View points to screen pixels from the bottom left; taken once per batch of events.
struct ViewToScreen
{
    ViewToScreen() : scale(PlayerGetScreenScale()), height(static_cast<float>(ScreenHeight())) {}
    Vector2f operator()(ui::Point point) const { return Vector2f(point.x * scale, height - point.y * scale); }
    float scale;
    float height;
};

// At most one slot can take a given touch (one that ended this frame or waits
// to end keeps it but takes no more events), so the search may start anywhere:
// `searchStart` is where the event's previous finger matched, plus one.
// Null when every slot is taken.
TouchSlot* ChooseSlot(const ui::Touch* touch, unsigned& searchStart)
{
    static_assert((kTouchSlotCount & (kTouchSlotCount - 1)) == 0, "slot indices wrap with a mask");
    for (unsigned n = 0; n < kTouchSlotCount; ++n)
    {
        const unsigned index = (searchStart + n) & (kTouchSlotCount - 1);
        TouchSlot& slot = gInput.slots[index];
        if (slot.touch != touch || slot.pendingEnd != 0)
            continue;
        if (slot.frame == gInput.frameCounter && IsEnd(slot.record.phase))
            continue;
        searchStart = index + 1;
        return &slot;
    }
    const SlotMask free = ~gInput.occupied & ((SlotMask(1) << kTouchSlotCount) - 1);
    if (free == 0)
        return nullptr;
    const int index = std::countr_zero(free);
    gInput.occupied |= SlotMask(1) << index;
    gInput.slots[index].touch = touch;
    return &gInput.slots[index];
}

// True when the record starts afresh: its deltas then count from zero.
bool UpdateSlotPhase(TouchSlot& slot, int phase, float timestamp)
{
    if (phase == kPhaseBegan)
        slot.timestamp = timestamp;
    if (phase == kPhaseBegan || slot.frame != gInput.frameCounter)
    {
        SetPhase(slot, phase);
        slot.pendingEnd = 0;
        return true;
    }
    if (IsEnd(phase))
    {
        if (slot.record.phase == kPhaseBegan)
            slot.pendingEnd = phase;
        else
            SetPhase(slot, phase);
    }
    else if (phase == kPhaseMoved && slot.record.phase == kPhaseStationary)
        slot.record.phase = kPhaseMoved;
    return false;
}

void ApplyTouch(TouchSlot& slot, const ui::Touch& touch, const ViewToScreen& toScreen)
{
    // The platform's clock never runs backwards; a negative time is a fault of the sender.
    const float timestamp = std::max(0.0f, static_cast<float>(touch.timestamp));
    const bool fresh = UpdateSlotPhase(slot, static_cast<int>(touch.phase), timestamp);

    const Vector2f position = toScreen(touch.location);
    const Vector2f step = position - toScreen(touch.previousLocation);
    const float elapsed = std::max(0.0f, timestamp - slot.timestamp);
    slot.record.position = position;
    slot.record.deltaPosition = fresh ? step : slot.record.deltaPosition + step;
    slot.record.deltaTime = fresh ? elapsed : slot.record.deltaTime + elapsed;
    slot.record.tapCount = touch.tapCount;
    slot.frame = gInput.frameCounter;
    slot.timestamp = timestamp;
}

bool EventHasTouch(const TouchList& all, const ui::Touch* touch)
{
    const std::size_t count = all.size();
    std::size_t index = gInput.staleSearchStart < count ? gInput.staleSearchStart : 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        if (all[index] == touch)
        {
            gInput.staleSearchStart = index + 1;
            return true;
        }
        if (++index == count)
            index = 0;
    }
    return false;
}

// `unchecked` are the slots to look for in the event's set.
void CancelStaleTouches(const TouchList& all, SlotMask unchecked)
{
    ForEachSlot(unchecked, [&all](TouchSlot& slot, int) {
        if (IsEnd(slot.record.phase) || slot.pendingEnd != 0)
            return;
        if (EventHasTouch(all, slot.touch))
            return;
        SetPhase(slot, kPhaseCancelled);
        LogConsoleMessage("Stale touch detected!", 0, "PlatformDependent/iPhonePlayer/iPhoneInput", __LINE__,
                          kLogError);
    });
}

bool IsCurrent(const TouchSlot& slot)
{
    return slot.touch != nullptr && slot.frame + 1 == gInput.frameCounter;
}

// What the mouse emulation needs of the slots, gathered in the pass that
// advances them.
struct TouchSummary
{
    int active = 0;
    int current = 0;
    int clickCount = 1;
    Vector2f positionSum{0.0f, 0.0f};
};

void SendMouseEvent(int type, int button, const Vector2f& position, const Vector2f& delta, int clickCount)
{
    GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    if (dispatcher == nullptr)
        return;
    GUIEvent event;
    event.type = type;
    event.button = button;
    event.mousePosition = Vector2f(position.x, static_cast<float>(ScreenHeight()) - position.y);
    event.delta = Vector2f(delta.x, -delta.y);
    event.pressure = 1.0f;
    event.clickCount = clickCount;
    dispatcher->QueueEvent(event);
}

void EmulateMouse(const TouchSummary& touches)
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    MouseEmulation& mouse = gInput.mouse;

    for (int i = 0; i < kEmulatedMouseButtons; ++i)
    {
        if (i < touches.active)
            input->SetKeyState(kMouseButtonKey + i, true);
        else if (i < mouse.activeTouches)
            input->SetKeyState(kMouseButtonKey + i, false);
    }
    mouse.activeTouches = touches.active;

    Vector2f delta(0.0f, 0.0f);
    if (touches.current > 0)
    {
        const Vector2f mean = touches.positionSum * (1.0f / static_cast<float>(touches.current));
        delta = mean - mouse.lastMean;
        input->SetMousePosition(mean);
        input->SetMouseDelta(Vector3f(delta.x, delta.y, 0.0f));
        mouse.lastMean = mean;
    }

    const Vector2f& position = input->GetMousePosition();
    const int clickCount = touches.clickCount;
    const bool held[2] = {input->IsKeyHeld(kMouseButtonKey), input->IsKeyHeld(kMouseButtonKey + 1)};
    if (delta.x * delta.x + delta.y * delta.y > kMouseMoveEpsilon)
    {
        if (held[1])
            SendMouseEvent(kGUIMouseDrag, 1, position, delta, clickCount);
        else
            SendMouseEvent(held[0] ? kGUIMouseDrag : kGUIMouseMove, 0, position, delta, clickCount);
    }
    for (int button = 0; button < 2; ++button)
    {
        if (held[button] == mouse.buttonPressed[button])
            continue;
        SendMouseEvent(held[button] ? kGUIMouseDown : kGUIMouseUp, button, position, Vector2f(0.0f, 0.0f),
                       clickCount);
        mouse.buttonPressed[button] = held[button];
    }
}

ui::View* FindGLView()
{
    // The shell hands its ui::Window over as the main window.
    const ui::Window* window = static_cast<ui::Window*>(PlayerGetMainWindow());
    if (window == nullptr)
        return nullptr;
    for (const std::shared_ptr<ui::View>& view : window->subviews())
        if (view->hasGLLayer())
            return view.get();
    return nullptr;
}

void TouchesChanged(const TouchList& touches, const ui::TouchEvent& event)
{
    ProcessTouches(touches, event.allTouches);
}
} // namespace

void ProcessTouches(const TouchList& changed, const TouchList& all)
{
    if (gInput.endsToFree)
    {
        bool endsLeft = false;
        ForEachSlot(gInput.occupied, [&endsLeft](TouchSlot& slot, int index) {
            if (!IsEnd(slot.record.phase))
                return;
            if (slot.frame < gInput.frameCounter)
            {
                slot.touch = nullptr;
                gInput.occupied &= ~(SlotMask(1) << index);
            }
            else
                endsLeft = true;
        });
        gInput.endsToFree = endsLeft;
    }

    const ViewToScreen toScreen;
    // Events list their fingers in the order they took their slots: each
    // event's search starts at the first slot, so its first finger matches
    // at once instead of after the slots its last finger left behind.
    unsigned searchStart = 0;
    SlotMask applied = 0;
    for (const ui::Touch* touch : changed)
    {
        if (touch == nullptr)
            continue;
        TouchSlot* slot = ChooseSlot(touch, searchStart);
        if (slot == nullptr)
            continue;
        ApplyTouch(*slot, *touch, toScreen);
        applied |= SlotMask(1) << (slot - gInput.slots.data());
    }
    // Most events list every finger as changed: then the slots just written
    // hold touches of the event's set, and only the others need looking for.
    const bool changedIsAll = &changed == &all || changed == all;
    CancelStaleTouches(all, changedIsAll ? gInput.occupied & ~applied : gInput.occupied);
}

void AdvanceTouchPhases()
{
    const std::uint32_t frame = gInput.frameCounter;
    TouchSummary summary;
    for (TouchSlot& slot : gInput.slots)
    {
        if (slot.touch == nullptr)
            continue;
        if (slot.frame < frame && !IsEnd(slot.record.phase))
        {
            if (IsEnd(slot.pendingEnd))
            {
                SetPhase(slot, slot.pendingEnd);
                slot.pendingEnd = 0;
            }
            else
                slot.record.phase = kPhaseStationary;
            slot.frame = frame;
            slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
        }
        if (!IsEnd(slot.record.phase))
        {
            ++summary.active;
            summary.clickCount = std::max(summary.clickCount, slot.record.tapCount);
        }
        // Written in the frame now closing: what scripts see in the next.
        if (slot.frame == frame)
        {
            ++summary.current;
            summary.positionSum = summary.positionSum + slot.record.position;
        }
    }
    ++gInput.frameCounter;
    EmulateMouse(summary);
}

std::uint32_t GetInputFrameCounter()
{
    return gInput.frameCounter;
}

void PlayerTouchesBegan(const TouchList& touches, const ui::TouchEvent& event)
{
    TouchesChanged(touches, event);
}

void PlayerTouchesMoved(const TouchList& touches, const ui::TouchEvent& event)
{
    TouchesChanged(touches, event);
}

void PlayerTouchesEnded(const TouchList& touches, const ui::TouchEvent& event)
{
    TouchesChanged(touches, event);
}

void PlayerTouchesCancelled(const TouchList& touches, const ui::TouchEvent& event)
{
    TouchesChanged(touches, event);
}

void PlayerSetAcceleration(float x, float y, float z, double timestamp)
{
    if (gInput.lastSampleFrame < gInput.frameCounter)
    {
        gInput.accelerationEvents.clear();
        gInput.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    }
    AccelerationEvent event;
    event.acceleration = Vector3f(x, y, z);
    event.deltaTime = gInput.sampleSeen ? static_cast<float>(timestamp - gInput.lastSampleTime) : 0.0f;
    gInput.accelerationEvents.push_back(event);
    gInput.acceleration = event.acceleration;
    gInput.lastSampleTime = timestamp;
    gInput.sampleSeen = true;
    gInput.lastSampleFrame = gInput.frameCounter;
}

void PlayerUpdateDeviceInput()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    ReadMotionValues();
    AdvanceTouchPhases();
}

void ResetDeviceInput()
{
    gInput.frameCounter = 1;
    ResetSlots();
    ResetAcceleration();
    gInput.mouse = MouseEmulation();
}

void ShutdownDeviceInput()
{
    ResetSlots();
    ResetAcceleration();
    ui::Device& device = ui::Device::currentDevice();
    if (device.isGeneratingDeviceOrientationNotifications())
        device.endGeneratingDeviceOrientationNotifications();
}

void ReturnFirstArgument()
{
}

namespace InputImpl
{
int GetTouchCount()
{
    return static_cast<int>(std::count_if(gInput.slots.begin(), gInput.slots.end(), IsCurrent));
}

bool GetTouch(int index, TouchRecord& record)
{
    if (index < 0)
        return false;
    for (const TouchSlot& slot : gInput.slots)
    {
        if (!IsCurrent(slot))
            continue;
        if (index-- == 0)
        {
            record = slot.record;
            return true;
        }
    }
    return false;
}

Vector3f GetAcceleration()
{
    return gInput.acceleration;
}

int GetAccelerationEventCount()
{
    return static_cast<int>(gInput.accelerationEvents.size());
}

bool GetAccelerationEvent(int index, AccelerationEvent& event)
{
    if (index < 0 || index >= GetAccelerationEventCount())
        return false;
    event = gInput.accelerationEvents[index];
    return true;
}

int GetDeviceOrientation()
{
    ui::Device& device = ui::Device::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();
    return device.orientation();
}

void SetMultiTouchEnabled(bool enabled)
{
    if (ui::View* view = FindGLView())
        view->setMultipleTouchEnabled(enabled);
}

bool GetMultiTouchEnabled()
{
    const ui::View* view = FindGLView();
    return view != nullptr && view->isMultipleTouchEnabled();
}

int GetMainGyroIndex()
{
    return 0;
}
} // namespace InputImpl
