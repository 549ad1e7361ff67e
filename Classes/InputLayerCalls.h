#pragma once

// What the frame driver hands the engine's device input (motion values and
// touch phases before each frame, accelerometer samples) and the on-screen
// keyboard. Their layer installs its calls; until it does nothing is fed and
// no keyboard controls are made.
struct InputLayerCalls
{
    void (*updateDeviceInput)() = [] {};
    void (*setAcceleration)(float x, float y, float z, double timestamp) = [](float, float, float, double) {};
    void (*createKeyboardControls)() = [] {};
};

InputLayerCalls& GetInputLayerCalls();
