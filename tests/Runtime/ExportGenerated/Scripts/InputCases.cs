using System;
using MirunEngine;

// Keys, touches and sensors through the input bindings, from C#.
static class InputCases
{
    static void Raises(string message, Action action, string what)
    {
        Check.Equal(message, Check.Throws<MirunException>(action, what), what);
    }

    public static void KeyCodesAndNames()
    {
        Check.That(!Input.GetKey(KeyCode.None), "code 0 reads false");
        Check.That(!Input.GetKeyDown(KeyCode.None) && !Input.GetKeyUp(KeyCode.None), "code 0, down and up");
        Raises("Invalid KeyCode enum.", () => Input.GetKey((KeyCode)570), "570");
        Raises("Invalid KeyCode enum.", () => Input.GetKeyDown((KeyCode)(-1)), "-1");
        Raises("Invalid KeyCode enum.", () => Input.GetKeyUp((KeyCode)int.MinValue), "the smallest int");
        Raises("Input Key named: nokey is unknown", () => Input.GetKey("nokey"), "unknown name");
        foreach (int button in new int[] { 247, 300, -1, int.MaxValue, int.MinValue })
        {
            Check.That(!Input.GetMouseButton(button), "button " + button);
            Check.That(!Input.GetMouseButtonDown(button) && !Input.GetMouseButtonUp(button), "button " + button);
        }
    }

    // Space went down and up within this frame; mouse 1 is held.
    public static void KeysOfThisFrame()
    {
        Check.That(Input.GetKey(KeyCode.Space) && Input.GetKeyDown(KeyCode.Space) && Input.GetKeyUp(KeyCode.Space),
                   "pressed and released in one frame");
        Check.That(Input.GetKey("space") && Input.GetKeyDown("space") && Input.GetKeyUp("space"), "by name");
        Check.That(Input.GetMouseButton(1) && !Input.GetMouseButtonDown(2), "mouse buttons as key codes");
        Check.That(Input.anyKey && Input.anyKeyDown, "any key");
        Check.Equal("hi", Input.inputString, "typed this frame");
    }

    // Two axes named "Twin" read -0.8 and 0.5.
    public static void AxesAndPointer()
    {
        Check.Equal(-0.8f, Input.GetAxis("Twin"), "the larger magnitude wins");
        Check.Equal(-0.8f, Input.GetAxisRaw("Twin"), "raw likewise");
        Check.Equal(0f, Input.GetAxis("no axis"), "no axis");
        Check.That(!Input.GetButton("no axis") && !Input.GetButtonDown("no axis"), "no button");
        Check.Equal(new Vector3(3f, 4f, 0f), Input.mousePosition, "z is 0");
        Check.Equal(0, Input.GetJoystickNames().Length, "no joysticks");
        Check.Equal(Quaternion.identity, Input.GetDeviceRotation(7), "no tracked rotation");
        Check.Equal(Vector3.zero, Input.GetDevicePosition(-3), "no tracked position");
        Input.compositionCursorPos = new Vector2(5f, 6f);
        Check.Equal(new Vector2(5f, 6f), Input.compositionCursorPos, "IME cursor");
        Input.imeCompositionMode = IMECompositionMode.On;
        Check.Equal(IMECompositionMode.On, Input.imeCompositionMode, "IME mode");
    }

    // Two touches: slot 3 moved, slot 9 stationary.
    public static void TwoTouches()
    {
        Touch[] touches = Input.touches;
        Check.Equal(2, touches.Length, "count read once");
        Check.Equal(3, touches[0].fingerId, "slot order");
        Check.Equal(TouchPhase.Moved, touches[0].phase, "first phase");
        Check.Equal(new Vector2(10f, 20f), touches[0].position, "position");
        Check.Equal(new Vector2(1f, -2f), touches[0].deltaPosition, "delta");
        Check.Equal(0.25f, touches[0].deltaTime, "delta time");
        Check.Equal(2, touches[0].tapCount, "taps");
        Check.Equal(TouchPhase.Stationary, Input.GetTouch(1).phase, "second");
        Raises("Index out of bounds.", () => Input.GetTouch(2), "the count as index");
        Raises("Index out of bounds.", () => Input.GetTouch(-1), "negative");
    }

    public static void NoTouch()
    {
        Check.Equal(0, Input.touches.Length, "an empty array");
        Raises("Index out of bounds.", () => Input.GetTouch(0), "index 0 without a touch");
    }

    public static void VanishedTouch()
    {
        Raises("Internal error.", () => Input.GetTouch(0), "counted, then gone");
    }

    // Two samples of the latest frame.
    public static void Samples()
    {
        AccelerationEvent[] events = Input.accelerationEvents;
        Check.Equal(2, events.Length, "the latest frame's samples");
        Check.Equal(new Vector3(0f, 0f, -1f), events[1].acceleration, "oldest first");
        Check.Equal(0.5f, events[1].deltaTime, "delta time");
        Check.Equal(new Vector3(1f, 2f, 3f), Input.acceleration, "latest vector");
        Raises("Index out of bounds.", () => Input.GetAccelerationEvent(2), "the count as index");
    }

    public static void DeviceObjectsAreMadeOnce()
    {
        Check.That(object.ReferenceEquals(Input.gyro, Input.gyro), "one gyroscope");
        Check.That(object.ReferenceEquals(Input.location, Input.location), "one location service");
        Check.That(object.ReferenceEquals(Input.compass, Input.compass), "one compass");
    }

    public static void StartLocation(int overload)
    {
        if (overload == 0)
            Input.location.Start();
        else if (overload == 1)
            Input.location.Start(5f);
        else
            Input.location.Start(3f, 4f);
    }

    public static void ReadLocation(double[] into)
    {
        LocationInfo fix = Input.location.lastData;
        into[0] = fix.timestamp;
        into[1] = fix.latitude;
        into[2] = fix.verticalAccuracy;
        into[3] = (int)Input.location.status;
    }

    public static void Sensors()
    {
        Input.gyro.updateInterval = 0.001f;
        Check.Equal(0f, Input.gyro.updateInterval, "0 while disabled");
        Input.gyro.enabled = true;
        Check.That(Input.gyro.enabled, "enabled");
        Check.Equal(1f / 60f, Input.gyro.updateInterval, "clamped and applied");
        Check.Equal(new Quaternion(0f, 0f, 1f, 0f), Input.gyro.attitude, "attitude");
        Check.Equal(new Vector3(0f, -1f, 0f), Input.gyro.gravity, "gravity");
        Input.compass.enabled = true;
        Check.That(!Input.compass.enabled, "no heading yet");
    }

    public static void Heading()
    {
        Check.That(Input.compass.enabled, "running after a heading");
        Check.Equal(100f, Input.compass.magneticHeading, "magnetic");
        Check.Equal(new Vector3(1f, 2f, 3f), Input.compass.rawVector, "raw vector");
        Check.Equal(12.5, Input.compass.timestamp, "timestamp");
    }
}
