/*
 * Holds raw key, mouse and joystick state and answers queries about keys and named axes from it.
 * Raw state has to be written before ProcessInput, which folds the joysticks together and then
 * updates the axes from the result. Queries by name scan the whole axis list, since several axes
 * may share a name. EndFrame drops the one-pass state, so it belongs after the last reader of the
 * pass.
 */
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "Runtime/Input/TimeManager.h"

namespace
{
// One row of the default table. Buttons are given by key name and turned into codes on
// installation; a name the key table lacks becomes code 0, which an axis reads as no button.
struct DefaultAxis
{
    const char* name;
    int type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// The axes a project without its own input settings gets: keyboard and mouse
// first, then the joystick's, under the same names.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kAxisKeyOrMouseButton, "right", "left", "d", "a", 0, 3.0f, 0.001f, 3.0f, true, false},
    {"Vertical", kAxisKeyOrMouseButton, "up", "down", "w", "s", 0, 3.0f, 0.001f, 3.0f, true, false},
    {"Fire1", kAxisKeyOrMouseButton, "left ctrl", "", "mouse 0", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2", kAxisKeyOrMouseButton, "left alt", "", "mouse 1", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3", kAxisKeyOrMouseButton, "left cmd", "", "mouse 2", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump", kAxisKeyOrMouseButton, "space", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Mouse X", kAxisMouseMovement, "", "", "", "", 0, 0.0f, 0.0f, 0.1f, false, false},
    {"Mouse Y", kAxisMouseMovement, "", "", "", "", 1, 0.0f, 0.0f, 0.1f, false, false},
    {"Mouse ScrollWheel", kAxisMouseMovement, "", "", "", "", 2, 0.0f, 0.0f, 0.1f, false, false},
    {"Window Shake X", kAxisWindowMovement, "", "", "", "", 0, 0.0f, 0.0f, 0.1f, false, false},
    {"Window Shake Y", kAxisWindowMovement, "", "", "", "", 1, 0.0f, 0.0f, 0.1f, false, false},
    {"Horizontal", kAxisJoystickAxis, "", "", "", "", 0, 0.0f, 0.19f, 1.0f, false, false},
    {"Vertical", kAxisJoystickAxis, "", "", "", "", 1, 0.0f, 0.19f, 1.0f, false, true},
    {"Fire1", kAxisKeyOrMouseButton, "joystick button 0", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire2", kAxisKeyOrMouseButton, "joystick button 1", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Fire3", kAxisKeyOrMouseButton, "joystick button 2", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
    {"Jump", kAxisKeyOrMouseButton, "joystick button 3", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false},
};

// Guards both indices of m_Joysticks for the getter and the setter. An axis passes its own joyNum
// and axis numbers, which come from stored data and may lie outside the array.
bool IsJoystickAxis(int joystick, int axis)
{
    return joystick >= 0 && joystick < kJoystickCount && axis >= 0 && axis < kJoystickAxisCount;
}
} // namespace

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    InstallDefaultAxes();
}

void InputManager::InstallDefaultAxes()
{
    // Reset runs this on a manager that already has axes, so without the clear the defaults would
    // be added a second time.
    m_Axes.clear();
    for (const DefaultAxis& entry : kDefaultAxes)
    {
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements.
        InputAxis& axis = m_Axes.emplace_back(entry.name);
        axis.type = entry.type;
        axis.positiveButton = KeyNameToKeyCode(entry.positive);
        axis.negativeButton = KeyNameToKeyCode(entry.negative);
        axis.altPositiveButton = KeyNameToKeyCode(entry.altPositive);
        axis.altNegativeButton = KeyNameToKeyCode(entry.altNegative);
        axis.axis = entry.axis;
        axis.gravity = entry.gravity;
        axis.dead = entry.dead;
        axis.sensitivity = entry.sensitivity;
        axis.snap = entry.snap;
        axis.invert = entry.invert;
    }
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    // This drops held keys too, so a key that is still down reads as up until SetKeyState reports
    // it down again, and that report counts as a new press.
    ResetInputAxes();
}

void InputManager::Reset()
{
    Super::Reset();
    m_CompositionString.clear();
    InstallDefaultAxes();
}

// Finds presses and releases by comparing with m_Held, so m_Held must be written last. Repeated
// down reports for a held key set no new press. A key that goes down and up within one pass ends
// with both its pressed and released bits set and its held bit clear.
void InputManager::SetKeyState(int code, bool down)
{
    if (!IsValidKeyCode(code))
        return;
    if (down && !m_Held[code])
        m_Pressed[code] = true;
    if (!down && m_Held[code])
        m_Released[code] = true;
    m_Held[code] = down;
}

bool InputManager::IsKeyHeld(int code) const
{
    return IsValidKeyCode(code) && (m_Held[code] || m_Pressed[code]);
}

bool InputManager::GetKeyDown(int code) const
{
    return IsValidKeyCode(code) && m_Pressed[code];
}

bool InputManager::GetKeyUp(int code) const
{
    return IsValidKeyCode(code) && m_Released[code];
}

// Compares magnitudes but returns the signed reading: a keyboard axis at 0.5 and a joystick axis
// at -0.8 under one name give -0.8.
template <class Reading> float InputManager::LargestAxisReading(std::string_view name, Reading reading) const
{
    float largest = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.name != name)
            continue;
        const float candidate = reading(axis);
        // Ties keep the first.
        if (std::fabs(candidate) > std::fabs(largest))
            largest = candidate;
    }
    return largest;
}

float InputManager::GetAxis(std::string_view name) const
{
    return LargestAxisReading(name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(std::string_view name) const
{
    // Axes other than button axes still report value here, so a joystick's dead zone and
    // sensitivity apply to the raw query as well.
    return LargestAxisReading(
        name, [](const InputAxis& axis) { return axis.type == kAxisKeyOrMouseButton ? axis.rawValue : axis.value; });
}

template <class KeyTest>
bool InputManager::AnyAxisButton(std::string_view name, bool buttonAxesOnly, KeyTest test) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.name == name && (!buttonAxesOnly || axis.type == kAxisKeyOrMouseButton) && axis.AnyButton(test))
            return true;
    }
    return false;
}

bool InputManager::GetButton(std::string_view name) const
{
    // Passing false lets buttons assigned to a mouse, window or joystick axis count as held,
    // although GetButtonDown and GetButtonUp pass over such axes.
    return AnyAxisButton(name, false, [this](int code) { return IsKeyHeld(code); });
}

bool InputManager::GetButtonDown(std::string_view name) const
{
    return AnyAxisButton(name, true, [this](int code) { return GetKeyDown(code); });
}

bool InputManager::GetButtonUp(std::string_view name) const
{
    return AnyAxisButton(name, true, [this](int code) { return GetKeyUp(code); });
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    return IsJoystickAxis(joystick, axis) ? m_Joysticks[joystick][axis] : 0.0f;
}

// A value written to joystick 0 lasts only until the next CombineJoysticks, which rebuilds that
// row.
void InputManager::SetJoystickAxis(int joystick, int axis, float value)
{
    if (IsJoystickAxis(joystick, axis))
        m_Joysticks[joystick][axis] = value;
}

void InputManager::CombineJoysticks()
{
    float* combined = m_Joysticks[0];
    // Row 0 has to start from zero, or the largest reading of an earlier pass would stay after the
    // stick is let go. With joystick 1 at 0.3 and joystick 2 at -0.7 on the same axis, the row
    // ends at -0.7.
    std::fill(combined, combined + kJoystickAxisCount, 0.0f);
    for (int joystick = 1; joystick < kJoystickCount; ++joystick)
    {
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        {
            if (std::fabs(m_Joysticks[joystick][axis]) > std::fabs(combined[axis]))
                combined[axis] = m_Joysticks[joystick][axis];
        }
    }
}

void InputManager::ProcessInput()
{
    // Comes before the axis updates because axes with joyNum 0 read the combined row.
    CombineJoysticks();
    const TimeManager* time = GetTimeManager();
    // Without a time manager the delta is 0: button axes still get their raw direction, but value
    // no longer grows or decays.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick readings and the mouse position stay, since they describe a lasting state.
// Pressed bits must go because IsKeyHeld counts them too, and a short tap would otherwise read as
// held for ever.
void InputManager::EndFrame()
{
    m_Pressed.reset();
    m_Released.reset();
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_WindowDelta = Vector2f(0.0f, 0.0f);
    m_InputString.clear();
}

// The released bits are cleared along with the held ones, so a reset does not show up as keys
// going up. Typed text is left alone.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0.0f;
    m_Held.reset();
    m_Pressed.reset();
    m_Released.reset();
    // Bound as a reference to the whole row, so that std::begin and std::end know its length.
    for (float(&joystick)[kJoystickAxisCount] : m_Joysticks)
        std::fill(std::begin(joystick), std::end(joystick), 0.0f);
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_WindowDelta = Vector2f(0.0f, 0.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

