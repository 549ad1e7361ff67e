#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Serialize/SerializeUtility.h"

constexpr int kJoystickCount = 12;
constexpr int kJoystickAxisCount = 20;

// Raw device state (keys and buttons by key code, mouse, joysticks, typed
// text) written by the platform layer before a pass, and the named virtual
// axes derived from it once per pass. Key codes outside 0..569 are ignored.
class InputManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 13;
    static constexpr const char* kClassName = "InputManager";
    static constexpr bool kIsAbstract = false;

    InputManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Stored axes are taken as they are; their values start from rest.
    void CheckConsistency() override;
    // Back to the default axes.
    void Reset() override;

    void SetKeyState(int code, bool down);
    // Held, or pressed in this pass: a key that went down and up within one
    // pass still counts.
    bool IsKeyHeld(int code) const;
    bool GetKeyDown(int code) const;
    bool GetKeyUp(int code) const;
    bool AnyKey() const { return (m_Held | m_Pressed).any(); }
    bool AnyKeyDown() const { return m_Pressed.any(); }

    // The value of largest magnitude among the axes of that name; 0 when none.
    float GetAxis(std::string_view name) const;
    // Likewise, with the button axes' raw direction.
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    // Button axes only.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // Joystick 0 is the combination of all; 0 for indices out of range.
    float GetJoystickAxis(int joystick, int axis) const;
    void SetJoystickAxis(int joystick, int axis, float value);

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    // x, y and the scroll wheel.
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetWindowDelta() const { return m_WindowDelta; }
    void SetWindowDelta(const Vector2f& delta) { m_WindowDelta = delta; }

    const std::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const std::string& typed) { m_InputString += typed; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& composing) { m_CompositionString = composing; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }

    // True while a GUI text field takes keyboard input.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool taking) { m_TextFieldInput = taking; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    void SetIMEIsSelected(bool selected) { m_IMEIsSelected = selected; }

    bool ShouldQuit() const { return m_QuitRequested; }
    void QuitApplication() { m_QuitRequested = true; }
    void CancelQuit() { m_QuitRequested = false; }

    // At the start of a pass while the world plays: combines the joysticks and updates every axis.
    void ProcessInput();
    // At the end of every pass: clears what lasts one pass only.
    void EndFrame();
    // Everything back to rest: axes, keys, joysticks and movement.
    void ResetInputAxes();

    std::vector<InputAxis>& GetAxes() { return m_Axes; }

private:
    using KeyBits = std::bitset<kKeyCodeCount>;

    void InstallDefaultAxes();
    void CombineJoysticks();
    template <class Reading> float LargestAxisReading(std::string_view name, Reading reading) const;
    template <class KeyTest> bool AnyAxisButton(std::string_view name, bool buttonAxesOnly, KeyTest test) const;

    std::vector<InputAxis> m_Axes;
    KeyBits m_Held;
    KeyBits m_Pressed;
    KeyBits m_Released;
    Vector3f m_MouseDelta{0.0f, 0.0f, 0.0f};
    Vector2f m_MousePosition{0.0f, 0.0f};
    Vector2f m_WindowDelta{0.0f, 0.0f};
    float m_Joysticks[kJoystickCount][kJoystickAxisCount] = {};
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    bool m_TextFieldInput = false;
    bool m_EatKeyPressOnTextFieldFocus = true;
    int m_IMECompositionMode = 0;
    bool m_IMEIsSelected = false;
    bool m_QuitRequested = false;
};

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kAxesMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", kAxesMetaFlags);
}

// Null until the manager is loaded or made. Inline: scripts read keys and axes
// through it many times a frame.
inline InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetGlobalManagerTable().managers[kInputManagerSlot]);
}
