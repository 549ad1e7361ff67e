/*
 * Advances one virtual axis by one pass: the axis type picks the raw source, and the reading
 * becomes a direction in rawValue and a scaled or smoothed number in value. Button axes build
 * value up over passes from the previous one, while mouse, window and joystick axes work it out
 * afresh each time. Inversion is applied last, to both results.
 */
#include "Runtime/Input/InputAxis.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Input/InputManager.h"

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value still carries last pass's inversion.
    if (invert)
        value = -value;
    switch (type)
    {
    case kAxisKeyOrMouseButton:
        UpdateButtons(input, deltaTime);
        break;
    case kAxisMouseMovement:
        rawValue = axis == 0 ? input.GetMouseDelta().x : axis == 1 ? input.GetMouseDelta().y : input.GetMouseDelta().z;
        value = rawValue * sensitivity;
        break;
    case kAxisWindowMovement:
        rawValue = axis == 0 ? input.GetWindowDelta().x : input.GetWindowDelta().y;
        value = rawValue * sensitivity;
        break;
    case kAxisJoystickAxis:
        UpdateJoystick(input);
        break;
    default:
        break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputAxis::UpdateButtons(const InputManager& input, float deltaTime)
{
    // Code 0 means "no button", never the key of that code.
    const auto held = [&input](int code) { return code != 0 && input.IsKeyHeld(code); };
    const bool positive = held(positiveButton) || held(altPositiveButton);
    const bool negative = held(negativeButton) || held(altNegativeButton);
    if (positive && negative)
    {
        rawValue = 0.0f;
    }
    else if (positive)
    {
        rawValue = 1.0f;
        // With snap on, a value still on the other side drops to 0 in this pass and starts growing
        // in the next.
        if (snap && value < 0.0f)
        {
            value = 0.0f;
        }
        else
        {
            value += deltaTime * sensitivity;
            // Still on the far side, gravity helps it back: with sensitivity and gravity 3 and a
            // 0.02 s pass, -0.5 becomes -0.44, then -0.38.
            if (value < 0.0f)
                value += deltaTime * gravity;
            value = std::min(value, 1.0f);
        }
    }
    else if (negative)
    {
        rawValue = -1.0f;
        if (snap && value > 0.0f)
        {
            value = 0.0f;
        }
        else
        {
            value -= deltaTime * sensitivity;
            if (value > 0.0f)
                value -= deltaTime * gravity;
            value = std::max(value, -1.0f);
        }
    }
    else
    {
        rawValue = 0.0f;
        const float step = deltaTime * gravity;
        if (value > 0.0f)
            value = std::max(value - step, 0.0f);
        else if (value < 0.0f)
            value = std::min(value + step, 0.0f);
    }
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    rawValue = input.GetJoystickAxis(joyNum, axis);
    // With dead 0.19 and sensitivity 1, a reading of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5.
    const float scaled = rawValue * sensitivity;
    if (scaled > 1.0f || scaled < -1.0f)
        value = scaled > 0.0f ? 1.0f : -1.0f;
    else if (scaled > -dead && scaled < dead)
        value = 0.0f;
    else
        // Rescaled out of the dead zone, so the value still spans 0..1.
        value = (scaled > 0.0f ? 1.0f : -1.0f) * (std::fabs(scaled) - dead) / (1.0f - dead);
}
