#pragma once

#include <cstdint>
#include <vector>

#include "Frameworks/ui/TouchEvent.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

// The engine's device input on the phone: touch events from the GL view and
// accelerometer samples arrive between frames; PlayerUpdateDeviceInput closes
// the previous frame's input before each engine frame. A touch record is seen
// by scripts in the frame after the one it was written in. Main thread only.

constexpr int kTouchSlotCount = 16;

// What scripts read of a touch, in this order and these widths.
struct TouchRecord
{
    std::int32_t fingerId = 0;
    Vector2f position{0.0f, 0.0f};
    Vector2f deltaPosition{0.0f, 0.0f};
    float deltaTime = 0.0f;
    std::int32_t tapCount = 0;
    std::int32_t phase = 0;
};
static_assert(sizeof(TouchRecord) == 32, "scripts read a 32-byte touch record");

struct AccelerationEvent
{
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    float deltaTime = 0.0f;
};

using TouchList = std::vector<const ui::Touch*>;

void PlayerTouchesBegan(const TouchList& touches, const ui::TouchEvent& event);
void PlayerTouchesMoved(const TouchList& touches, const ui::TouchEvent& event);
void PlayerTouchesEnded(const TouchList& touches, const ui::TouchEvent& event);
void PlayerTouchesCancelled(const TouchList& touches, const ui::TouchEvent& event);
void PlayerSetAcceleration(float x, float y, float z, double timestamp);
// Nothing while the player is paused.
void PlayerUpdateDeviceInput();

// At the end of start-up: the input frame counter, the touches, the acceleration and the emulated mouse start afresh.
void ResetDeviceInput();
// At engine shutdown; also ends the device's orientation notifications.
void ShutdownDeviceInput();

// Each changed touch takes or keeps a slot; a touch the event no longer
// reports is cancelled.
void ProcessTouches(const TouchList& changed, const TouchList& all);
// Start of a frame: pending ends land, still fingers become stationary, the
// counter moves on and the mouse is emulated from the touches.
void AdvanceTouchPhases();
std::uint32_t GetInputFrameCounter();

namespace InputImpl
{
// The touches current in this frame, in slot order.
int GetTouchCount();
bool GetTouch(int index, TouchRecord& record);
Vector3f GetAcceleration();
int GetAccelerationEventCount();
bool GetAccelerationEvent(int index, AccelerationEvent& event);
// Starts the device's orientation notifications first when they are off.
// 0 unknown, 1 portrait, 2 upside down, 3 and 4 landscape left and right, 5 face up, 6 face down.
int GetDeviceOrientation();
// On the GL view, the first subview of the main window with a GL layer;
// without one nothing is set and the answer is false.
void SetMultiTouchEnabled(bool enabled);
bool GetMultiTouchEnabled();
int GetMainGyroIndex();
} // namespace InputImpl

// Scripts' Input.ResetInputAxes and two engine call sites come here; there is nothing to do.
void ReturnFirstArgument();
