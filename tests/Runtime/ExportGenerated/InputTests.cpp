/*
 * Feeds key, axis, touch and sensor state into the native input layer and lets managed cases read
 * it back through the script bindings. Keys, axes and the pointer go through an InputManager that
 * the fixture places in the global manager slot, while touches and sensors come from a fake device
 * installed as the platform hooks. Calls in the other direction, such as starting the location
 * service, are recorded by the fake and compared afterwards. A managed case passes when it returns
 * an empty string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Input/InputManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
constexpr int kSpace = 32;
constexpr int kMouse1 = 324;

// A scripted platform: the touches and samples of the current frame, and
// sensors that behave as the shell's do.
class FakeDevice final : public DeviceInputHooks
{
public:
    // The count can exceed what GetTouch delivers. With no touches and vanishing at 1, it reports
    // one touch, yet GetTouch(0) returns false, like a touch that goes away between the two calls.
    int GetTouchCount() override { return static_cast<int>(touches.size()) + vanishing; }
    bool GetTouch(int index, ScriptTouch& touch) override
    {
        if (index >= static_cast<int>(touches.size()))
            return false;
        touch = touches[index];
        return true;
    }
    Vector3f GetAcceleration() override { return acceleration; }
    int GetAccelerationEventCount() override { return static_cast<int>(samples.size()); }
    bool GetAccelerationEvent(int index, ScriptAccelerationEvent& event) override
    {
        // Unlike GetTouch, an index past the end throws std::out_of_range here, so the caller has
        // to check the index against the count first.
        event = samples.at(index);
        return true;
    }

    void SetGyroEnabled(bool enabled) override { gyroEnabled = enabled; }
    bool GetGyroEnabled() override { return gyroEnabled; }
    // An interval of 0 is stored as 1/60 and one of 5 as 1.
    void SetGyroUpdateInterval(float seconds) override { interval = std::clamp(seconds, 1.0f / 60.0f, 1.0f); }
    // The stored interval survives while the gyroscope is off, but it reads as 0 until the
    // gyroscope is enabled again.
    float GetGyroUpdateInterval() override { return gyroEnabled ? interval : 0.0f; }
    Vector3f GetGravity() override { return Vector3f(0.0f, -1.0f, 0.0f); }
    Quaternionf GetAttitude() override { return Quaternionf(0.0f, 0.0f, 1.0f, 0.0f); }

    void StartLocationService(float desiredAccuracy, float updateDistance) override
    {
        // Each start is kept in call order so that a test can compare the exact arguments.
        starts.push_back({desiredAccuracy, updateDistance});
        status = 1;
    }
    int GetLocationServiceStatus() override { return status; }
    ScriptLocationInfo GetLastLocation() override { return fix; }

    void SetCompassEnabled(bool enabled) override { compassRequested = enabled; }
    // A request alone is not enough: the compass reads as enabled only once a heading with a
    // nonzero timestamp is present.
    bool GetCompassEnabled() override { return compassRequested && heading.timestamp != 0.0; }
    ScriptHeading GetHeading() override { return heading; }

    std::vector<ScriptTouch> touches;
    int vanishing = 0;
    std::vector<ScriptAccelerationEvent> samples;
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    bool gyroEnabled = false;
    float interval = 1.0f / 30.0f;
    std::vector<std::pair<float, float>> starts;
    int status = 0;
    ScriptLocationInfo fix;
    bool compassRequested = false;
    ScriptHeading heading;
};

class InputBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Previous = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
    }
    void TearDown() override
    {
        // The earlier manager returns to the slot first, so the slot never points at a destroyed
        // object.
        SetGlobalManager(kInputManagerSlot, m_Previous);
        DestroyObjectLocked(m_Input);
        BindingTest::TearDown();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("InputCases"), method, arguments);
    }
    InputAxis& AddAxis(const char* name, int type, float value)
    {
        InputAxis& axis = m_Input->GetAxes().emplace_back(name);
        axis.type = type;
        // Both values are set alike, so a raw and an ordinary read of the axis start from the same
        // number.
        axis.value = axis.rawValue = value;
        return axis;
    }
    static ScriptTouch MakeTouch(int slot, int phase)
    {
        ScriptTouch touch;
        touch.touchId = slot;
        touch.phase = phase;
        return touch;
    }
    // The location record and status as a script reads them.
    std::vector<double> ReadLocation()
    {
        // The script fills the four elements in the order timestamp, latitude, vertical accuracy,
        // status.
        MonoArray* into = mono_array_new(mono_domain_get(), mono_get_double_class(), 4);
        EXPECT_EQ(Run("ReadLocation", {into}), "");
        std::vector<double> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(mono_array_get(into, double, i));
        return values;
    }

    InputManager* m_Input = nullptr;
    FakeDevice m_Device;
    // Declared after m_Device, so it is constructed later and destroyed earlier than the device it
    // points to.
    ScopedHooks<DeviceInputHooks> m_DeviceHooks{&m_Device};

private:
    Object* m_Previous = nullptr;
};

TEST_F(InputBindingTest, KeyCodesOutsideTheKeySetsRaiseOrReadFalse)
{
    m_Input->SetKeyState(kMouse1, true);
    EXPECT_EQ(Run("KeyCodesAndNames"), "");
}

TEST_F(InputBindingTest, AKeyPressedAndReleasedInOneFrameReadsAllThree)
{
    // Press and release arrive with no frame step between them, so neither may erase the other.
    m_Input->SetKeyState(kSpace, true);
    m_Input->SetKeyState(kSpace, false);
    m_Input->SetKeyState(kMouse1, true);
    m_Input->AppendInputString("hi");
    EXPECT_EQ(Run("KeysOfThisFrame"), "");
}

TEST_F(InputBindingTest, AxesOfOneNameGiveTheLargestMagnitude)
{
    constexpr int kMouseMovement = 1;
    // The larger magnitude, 0.8, belongs to the negative value; a plain maximum would pick 0.5
    // instead.
    AddAxis("Twin", kMouseMovement, -0.8f);
    AddAxis("Twin", kMouseMovement, 0.5f);
    m_Input->SetMousePosition(Vector2f(3.0f, 4.0f));
    EXPECT_EQ(Run("AxesAndPointer"), "");
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 1);
}

TEST_F(InputBindingTest, TouchesAreReadInSlotOrderWithTheirIndexChecks)
{
    // The touch ids 3 and 9 differ from the indices 0 and 1, so a mix-up of id and index would
    // show.
    ScriptTouch moved = MakeTouch(3, 1);
    moved.position = Vector2f(10.0f, 20.0f);
    moved.deltaPosition = Vector2f(1.0f, -2.0f);
    moved.deltaTime = 0.25f;
    moved.tapCount = 2;
    m_Device.touches = {moved, MakeTouch(9, 2)};
    EXPECT_EQ(Run("TwoTouches"), "");

    m_Device.touches.clear();
    EXPECT_EQ(Run("NoTouch"), "");

    // The count is now 1 while the list is empty, so the index passes a check against the count
    // but the read itself fails.
    m_Device.vanishing = 1;
    EXPECT_EQ(Run("VanishedTouch"), "");
}

TEST_F(InputBindingTest, AccelerationSamplesOfTheLatestFrame)
{
    m_Device.acceleration = Vector3f(1.0f, 2.0f, 3.0f);
    ScriptAccelerationEvent later;
    later.acceleration = Vector3f(0.0f, 0.0f, -1.0f);
    later.deltaTime = 0.5f;
    // The first sample keeps its default values, so reading index 0 in place of index 1 would not
    // give the later sample's numbers.
    m_Device.samples = {ScriptAccelerationEvent(), later};
    EXPECT_EQ(Run("Samples"), "");
}

TEST_F(InputBindingTest, LocationStartPassesItsDefaults)
{
    EXPECT_EQ(Run("DeviceObjectsAreMadeOnce"), "");
    for (int overload : {0, 1, 2})
        EXPECT_EQ(Run("StartLocation", {&overload}), "");
    // The overloads fill in 10 for whatever is left out: none given yields 10 and 10, accuracy
    // alone yields 5 and 10, both yield 3 and 4. Comparing the whole list also shows that the case
    // before the loop started nothing.
    const std::vector<std::pair<float, float>> expected = {{10.0f, 10.0f}, {5.0f, 10.0f}, {3.0f, 4.0f}};
    EXPECT_EQ(m_Device.starts, expected);
}

TEST_F(InputBindingTest, LastLocationWhileNotRunningWarnsAndReturnsTheStaleRecord)
{
    // These values are exact in both float and double, so the widened results can be compared with
    // plain equality.
    m_Device.fix.timestamp = 1000.5;
    m_Device.fix.latitude = 48.0f;
    m_Device.fix.verticalAccuracy = 7.0f;
    const char* warning = "Location service updates are not enabled. Check Handheld.locationServiceStatus before "
                          "querying last location.\n";
    for (int status : {0, 1, 2, 3})
    {
        m_Device.status = status;
        // Capturing afresh for each status keeps one pass's warning out of the next. Only status 2
        // must print nothing, yet the same record comes back for all four.
        testing::internal::CaptureStdout();
        const std::vector<double> read = ReadLocation();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read, (std::vector<double>{1000.5, 48.0, 7.0, static_cast<double>(status)})) << status;
        EXPECT_EQ(printed, status == 2 ? "" : warning) << status;
    }
}

TEST_F(InputBindingTest, GyroscopeAndCompassReachThePlatform)
{
    // The heading's timestamp is still 0 during this case, so the compass reads as disabled even
    // if the script turns it on. The timestamp set further down lifts that for the second case.
    EXPECT_EQ(Run("Sensors"), "");
    EXPECT_TRUE(m_Device.gyroEnabled);
    m_Device.heading.magneticHeading = 100.0f;
    m_Device.heading.rawVector = Vector3f(1.0f, 2.0f, 3.0f);
    m_Device.heading.timestamp = 12.5;
    EXPECT_EQ(Run("Heading"), "");
}
} // namespace
