#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <algorithm>
#include <array>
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

struct TouchSlot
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
};

DeviceInput gInput;

bool IsEnd(int phase)
{
    return phase == kPhaseEnded || phase == kPhaseCancelled;
}

void ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        gInput.slots[i] = TouchSlot();
        gInput.slots[i].record.fingerId = i;
    }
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

TouchSlot* ChooseSlot(const ui::Touch* touch)
{
    for (TouchSlot& slot : gInput.slots)
    {
        if (slot.touch != touch || slot.pendingEnd != 0)
            continue;
        if (slot.frame == gInput.frameCounter && IsEnd(slot.record.phase))
            continue;
        return &slot;
    }
    for (TouchSlot& slot : gInput.slots)
        if (slot.touch == nullptr)
        {
            slot.touch = touch;
            return &slot;
        }
    return nullptr;
}

void UpdateSlotPhase(TouchSlot& slot, int phase, float timestamp)
{
    if (phase == kPhaseBegan)
        slot.timestamp = timestamp;
    if (phase == kPhaseBegan || slot.frame != gInput.frameCounter)
    {
        slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.record.deltaTime = 0.0f;
        slot.record.tapCount = 0;
        slot.record.phase = phase;
        slot.pendingEnd = 0;
        return;
    }
    if (IsEnd(phase))
    {
        if (slot.record.phase == kPhaseBegan)
            slot.pendingEnd = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == kPhaseMoved && slot.record.phase == kPhaseStationary)
        slot.record.phase = kPhaseMoved;
}

void ApplyTouch(TouchSlot& slot, const ui::Touch& touch, const ViewToScreen& toScreen)
{
    // The platform's clock never runs backwards; a negative time is a fault of the sender.
    const float timestamp = std::max(0.0f, static_cast<float>(touch.timestamp));
    UpdateSlotPhase(slot, static_cast<int>(touch.phase), timestamp);

    const Vector2f position = toScreen(touch.location);
    const Vector2f previous = toScreen(touch.previousLocation);
    slot.record.position = position;
    slot.record.deltaPosition = slot.record.deltaPosition + (position - previous);

    slot.record.tapCount = touch.tapCount;
    slot.record.deltaTime += std::max(0.0f, timestamp - slot.timestamp);
    slot.frame = gInput.frameCounter;
    slot.timestamp = timestamp;
}

void CancelStaleTouches(const TouchList& all)
{
    for (TouchSlot& slot : gInput.slots)
    {
        if (slot.touch == nullptr || IsEnd(slot.record.phase) || slot.pendingEnd != 0)
            continue;
        if (std::find(all.begin(), all.end(), slot.touch) != all.end())
            continue;
        slot.record.phase = kPhaseCancelled;
        LogConsoleMessage("Stale touch detected!", 0, "PlatformDependent/iPhonePlayer/iPhoneInput", __LINE__,
                          kLogError);
    }
}

bool IsActive(const TouchSlot& slot)
{
    return slot.touch != nullptr && !IsEnd(slot.record.phase);
}

bool IsCurrent(const TouchSlot& slot)
{
    return slot.touch != nullptr && slot.frame + 1 == gInput.frameCounter;
}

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

void EmulateMouse()
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    MouseEmulation& mouse = gInput.mouse;

    int active = 0;
    int clickCount = 1;
    for (const TouchSlot& slot : gInput.slots)
        if (IsActive(slot))
        {
            ++active;
            clickCount = std::max(clickCount, slot.record.tapCount);
        }
    for (int i = 0; i < kEmulatedMouseButtons; ++i)
    {
        if (i < active)
            input->SetKeyState(kMouseButtonKey + i, true);
        else if (i < mouse.activeTouches)
            input->SetKeyState(kMouseButtonKey + i, false);
    }
    mouse.activeTouches = active;

    Vector2f delta(0.0f, 0.0f);
    const int current = InputImpl::GetTouchCount();
    if (current > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        for (const TouchSlot& slot : gInput.slots)
            if (IsCurrent(slot))
                sum = sum + slot.record.position;
        const Vector2f mean = sum * (1.0f / static_cast<float>(current));
        delta = mean - mouse.lastMean;
        input->SetMousePosition(mean);
        input->SetMouseDelta(Vector3f(delta.x, delta.y, 0.0f));
        mouse.lastMean = mean;
    }

    const Vector2f& position = input->GetMousePosition();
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
    for (TouchSlot& slot : gInput.slots)
        if (slot.frame < gInput.frameCounter && (slot.touch == nullptr || IsEnd(slot.record.phase)))
            slot.touch = nullptr;

    const ViewToScreen toScreen;
    for (const ui::Touch* touch : changed)
    {
        if (touch == nullptr)
            continue;
        if (TouchSlot* slot = ChooseSlot(touch))
            ApplyTouch(*slot, *touch, toScreen);
    }
    CancelStaleTouches(all);
}

void AdvanceTouchPhases()
{
    for (TouchSlot& slot : gInput.slots)
    {
        if (slot.frame >= gInput.frameCounter || slot.touch == nullptr || IsEnd(slot.record.phase))
            continue;
        if (IsEnd(slot.pendingEnd))
        {
            slot.record.phase = slot.pendingEnd;
            slot.pendingEnd = 0;
        }
        else
            slot.record.phase = kPhaseStationary;
        slot.frame = gInput.frameCounter;
        slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
    }
    ++gInput.frameCounter;
    EmulateMouse();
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
