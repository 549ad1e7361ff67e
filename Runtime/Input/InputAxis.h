#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Serialize/SerializeUtility.h"

class InputManager;

enum InputAxisType
{
    kAxisKeyOrMouseButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystickAxis = 2,
    kAxisWindowMovement = 3
};

// One named virtual axis: buttons, mouse movement, a joystick axis or window
// movement, turned into a smoothed value scripts read. Several axes may share
// a name; queries by name combine them.
struct InputAxis
{
    InputAxis() = default;
    explicit InputAxis(std::string axisName) : name(std::move(axisName)) {}

    // Once per pass with the active delta time.
    void Update(const InputManager& input, float deltaTime);
    // Whether any of the four buttons has the state the test asks for.
    template <class KeyTest> bool AnyButton(KeyTest test) const
    {
        for (int code : {positiveButton, negativeButton, altPositiveButton, altNegativeButton})
        {
            // Code 0 means "no button", never the key of that code.
            if (code != 0 && test(code))
                return true;
        }
        return false;
    }

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::string name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kAxisKeyOrMouseButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateButtons(const InputManager& input, float deltaTime);
    void UpdateJoystick(const InputManager& input);
    // Buttons are stored by key name, so files stay readable whatever the codes.
    template <class TransferFunction>
    static void TransferButton(int& code, const char* fieldName, std::uint32_t metaFlags, TransferFunction& transfer);
};

template <class TransferFunction>
void InputAxis::TransferButton(int& code, const char* fieldName, std::uint32_t metaFlags, TransferFunction& transfer)
{
    std::string keyName = KeyCodeToKeyName(code);
    transfer.Transfer(keyName, fieldName, metaFlags);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        code = KeyNameToKeyCode(keyName);
}

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kShownMetaFlags = 0x800;
    transfer.SetVersion(3);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(negativeButton, "negativeButton", kShownMetaFlags, transfer);
    TransferButton(positiveButton, "positiveButton", kShownMetaFlags, transfer);
    TransferButton(altNegativeButton, "altNegativeButton", 0, transfer);
    TransferButton(altPositiveButton, "altPositiveButton", 0, transfer);
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kShownMetaFlags);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kShownMetaFlags);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
