/*
 * Runs managed cases of the script class DeviceForwarding and checks which internal calls they
 * reach, in what order and with which arguments. RecordDeviceCalls registers recording functions
 * under the engine's call names; a test may script a result, runs a case by name, then takes the
 * recorded calls and compares them as text or as names. The record, the scripted results and
 * gFireDate are shared by the whole process, so SetUp clears the first and the last, and TearDown
 * sets the scripted results back to zero. Destroy calls are filtered out of these comparisons and
 * are counted only by the finalizer test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/DeviceBindingRecords.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
using InternalCallRecorderDetail::Keep;

// An acceleration sample or a rectangle as plain results: four floats.
struct FourFloats
{
    // Four consecutive floats and nothing else: this is the return type registered for get_area
    // and GetAccelerationEvent, so its size and layout decide how the result travels back to the
    // managed caller.
    float values[4];
};

// Touch i has finger 10 + i, a delta of (i, 2i) over i/2 seconds, and has ended.
ScriptTouch GetTouchNumbered(int index)
{
    // Registered directly and not through RecordInternalCall, so it has to record itself. Touch 2
    // shows up as GetTouch(0x2).
    InternalCallRecorderDetail::Record("MirunEngine.iPhoneInput::GetTouch", {Keep(index)});
    ScriptTouch touch;
    // Index 2 gives finger 12, delta (2, 4) and 1.0 seconds. The values differ from index to
    // index, so a managed case can tell a swapped or repeated element.
    touch.touchId = 10 + index;
    touch.deltaPosition = Vector2f(static_cast<float>(index), static_cast<float>(2 * index));
    touch.deltaTime = 0.5f * static_cast<float>(index);
    touch.phase = 3;
    return touch;
}

// The arguments record arrives by value; its words are recorded one by one.
template <InternalCallName Name>
void RecordKeyboardConstructor(MonoObject* keyboard, KeyboardConstructorArguments arguments)
{
    // The keyboard comes first, then the seven words. The expected texts of the overload test
    // follow this order, so the two must change together. Nothing is stored in the keyboard here,
    // so a keyboard opened this way has no handle unless the case sets one.
    InternalCallRecorderDetail::Record(
        Name.text, {Keep(keyboard), Keep(arguments.text), Keep(arguments.textPlaceholder), Keep(arguments.keyboardType),
                    Keep(arguments.autocorrection), Keep(arguments.multiline), Keep(arguments.secure),
                    Keep(arguments.alert)});
}

// One fire date for every notification: what was set last reads back.
double gFireDate = 0.0;

// Records and also keeps the seconds: tests that compare text see the exact bits, while a test
// that needs a tolerance reads gFireDate afterwards.
void SetFireDate(MonoObject* notification, double seconds)
{
    InternalCallRecorderDetail::Record("MirunEngine.LocalNotification::SetFireDate",
                                       {Keep(notification), Keep(seconds)});
    gFireDate = seconds;
}

// Leaves no record, so a case that reads a fire date shows only its other calls.
double GetFireDate(MonoObject*)
{
    return gFireDate;
}

// Records the handle the keyboard held, and clears it as the engine does.
template <InternalCallName Name>
void RecordKeyboardDestroy(MonoObject* keyboard)
{
    // A reference into the managed object itself, so the assignment below changes what the script
    // holds. It relies on the handle being the first instance field of the keyboard class; a field
    // placed ahead of it would be read and cleared instead.
    void*& handle = *static_cast<void**>(FirstInstanceFieldAddress(keyboard));
    // The handle has to be recorded before it is cleared. It becomes arguments[1], by which the
    // finalizer test tells a first Destroy (0x1000) from a repeated one (0).
    InternalCallRecorderDetail::Record(Name.text, {Keep(keyboard), Keep(reinterpret_cast<std::uintptr_t>(handle))});
    handle = nullptr;
}

// Registers the same set of calls for either keyboard class. It is a macro because the names are
// template arguments and must be put together at compile time: for iPhoneKeyboard the pieces join
// to "MirunEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper". The last line has no
// semicolon; the place of use supplies it.
#define KEYBOARD_CALLS(Class)                                                                                   \
    RegisterInternalCall("MirunEngine." #Class "::" #Class "_InternalConstructorHelper",                       \
                         reinterpret_cast<const void*>(                                                         \
                             &RecordKeyboardConstructor<"MirunEngine." #Class "::" #Class                       \
                                                        "_InternalConstructorHelper">));                        \
    RegisterInternalCall("MirunEngine." #Class "::Destroy",                                                     \
                         reinterpret_cast<const void*>(&RecordKeyboardDestroy<"MirunEngine." #Class "::Destroy">)); \
    RecordInternalCall<"MirunEngine." #Class "::get_hideInput", MonoBoolean()>();                               \
    RecordInternalCall<"MirunEngine." #Class "::set_hideInput", void(MonoBoolean)>();                           \
    RecordInternalCall<"MirunEngine." #Class "::get_autorotateToPortrait", MonoBoolean()>();                    \
    RecordInternalCall<"MirunEngine." #Class "::set_autorotateToPortrait", void(MonoBoolean)>();                \
    RecordInternalCall<"MirunEngine." #Class "::get_autorotateToPortraitUpsideDown", MonoBoolean()>();          \
    RecordInternalCall<"MirunEngine." #Class "::set_autorotateToPortraitUpsideDown", void(MonoBoolean)>();      \
    RecordInternalCall<"MirunEngine." #Class "::get_autorotateToLandscapeLeft", MonoBoolean()>();               \
    RecordInternalCall<"MirunEngine." #Class "::set_autorotateToLandscapeLeft", void(MonoBoolean)>();           \
    RecordInternalCall<"MirunEngine." #Class "::get_autorotateToLandscapeRight", MonoBoolean()>();              \
    RecordInternalCall<"MirunEngine." #Class "::set_autorotateToLandscapeRight", void(MonoBoolean)>();          \
    RecordInternalCall<"MirunEngine." #Class "::get_area", FourFloats()>();                                          \
    RecordInternalCall<"MirunEngine." #Class "::get_visible", MonoBoolean()>()

// The device calls that the managed members forward to, recording.
void RecordDeviceCalls()
{
    // The initialiser of a local static runs once per process, so the fixture can call this before
    // each test while the names are registered a single time.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.iPhoneInput::get_touchCount", int()>();
        // RecordInternalCall answers with the result scripted for a name, which is the same for
        // each call. GetTouch must answer according to its index, hence its own function.
        RegisterInternalCall("MirunEngine.iPhoneInput::GetTouch", reinterpret_cast<const void*>(&GetTouchNumbered));
        RecordInternalCall<"MirunEngine.iPhoneInput::get_accelerationEventCount", int()>();
        RecordInternalCall<"MirunEngine.iPhoneInput::GetAccelerationEvent", FourFloats(int)>();
        RecordInternalCall<"MirunEngine.iPhoneSettings::StartLocationServiceUpdates", void(float, float)>();
        KEYBOARD_CALLS(TouchScreenKeyboard);
        KEYBOARD_CALLS(iPhoneKeyboard);
        // The colour arrives by address and is described by its four floats in brackets. This call
        // returns a flag that tests script as 1 or 0; the two older movie calls below return
        // nothing.
        RecordInternalCall<"MirunEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie",
                           MonoBoolean(MonoString*, ColorRGBAf*, int, int)>();
        RecordInternalCall<"MirunEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie",
                           void(MonoString*, ColorRGBAf*, int, int)>();
        RecordInternalCall<"MirunEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL",
                           void(MonoString*, ColorRGBAf*, int, int)>();
        RecordInternalCall<"MirunEngine.ADBannerView::InitWrapper", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ADBannerView::Destroy", void(MonoObject*)>();
        // Reading and writing a position both pass the address of a vector, so the record shows
        // what the vector held when the call was made, even for the read.
        RecordInternalCall<"MirunEngine.ADBannerView::INTERNAL_get_position", void(MonoObject*, Vector2f*)>();
        RecordInternalCall<"MirunEngine.ADBannerView::INTERNAL_set_position", void(MonoObject*, Vector2f*)>();
        RecordInternalCall<"MirunEngine.ADInterstitialAd::InitWrapper", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ADInterstitialAd::Destroy", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.LocalNotification::InitWrapper", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.LocalNotification::Destroy", void(MonoObject*)>();
        // The pair is registered by hand because both work on gFireDate: what one stores the other
        // returns.
        RegisterInternalCall("MirunEngine.LocalNotification::SetFireDate", reinterpret_cast<const void*>(&SetFireDate));
        RegisterInternalCall("MirunEngine.LocalNotification::GetFireDate", reinterpret_cast<const void*>(&GetFireDate));
        RecordInternalCall<"MirunEngine.NotificationServices::get_localNotificationCount", int()>();
        RecordInternalCall<"MirunEngine.NotificationServices::GetLocalNotification", MonoObject*(int)>();
        RecordInternalCall<"MirunEngine.NotificationServices::get_remoteNotificationCount", int()>();
        RecordInternalCall<"MirunEngine.NotificationServices::GetRemoteNotification", MonoObject*(int)>();
        return true;
    }();
    (void)registered;
}
#undef KEYBOARD_CALLS

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("DeviceForwarding", "");
}

// Gives an expected float in the text form of the recorded arguments, so floats are compared
// exactly, with no tolerance.
std::string F(float value)
{
    return FloatHex(value);
}

// A double's bits as recorded.
std::string D(double value)
{
    // Copying the bytes is the defined way to read a double's bits; reading through a cast pointer
    // would break the aliasing rules. As bits are compared, 0.0 and -0.0 count as different.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return Hex(bits);
}

// The calls a case made: objects earlier cases left behind may be finalized
// at any moment, so their Destroy calls are no case's.
std::vector<RecordedCall> TakeCaseCalls()
{
    // Taking the calls also empties the record, so the Destroy calls erased below are gone for
    // good. A test that wants them has to use TakeRecordedCalls itself.
    std::vector<RecordedCall> calls = TakeRecordedCalls();
    std::erase_if(calls, [](const RecordedCall& call) { return call.name.ends_with("::Destroy"); });
    return calls;
}

// Gives each test an empty record, a fire date of zero and unscripted results, so tests can run in
// any order or alone.
class DeviceForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result is dropped: the call is here so that the runtime is up before names are
        // registered with it.
        GetTestMonoManager();
        RecordDeviceCalls();
        gFireDate = 0.0;
        // Throws away calls recorded before this test, such as those of finalizers that ran late.
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // These are the names the tests below give a result to. A scripted result stays until it
        // is replaced: a touch count of 3 left behind would make NoTouches fetch three touches. A
        // test that scripts another name has to add it here.
        for (const char* name :
             {"MirunEngine.iPhoneInput::get_touchCount", "MirunEngine.iPhoneInput::get_accelerationEventCount",
              "MirunEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie",
              "MirunEngine.NotificationServices::get_remoteNotificationCount"})
            ScriptRecordedResult(name, std::uint64_t {0});
    }

    // Runs one case and returns its calls as text. An empty string from RunManagedCase means the
    // case passed; otherwise it holds the failure. No known objects are handed to the description,
    // so an object prints as "other" and a null one as "null".
    static std::string Forwarded(const char* method)
    {
        EXPECT_EQ(RunManagedCase(Cases(), method), "") << method;
        return DescribeRecordedCalls(TakeCaseCalls(), {nullptr, nullptr});
    }

    // Keeps the full names, class included, where the text of Forwarded shows only the method. Two
    // classes with equally named methods can be told apart only this way.
    static std::vector<std::string> ForwardedNames(const char* method)
    {
        EXPECT_EQ(RunManagedCase(Cases(), method), "") << method;
        std::vector<std::string> names;
        for (const RecordedCall& call : TakeCaseCalls())
            names.push_back(call.name);
        return names;
    }
};

// One managed case and the text its calls must give. The text is an owned string because many rows
// are built at run time from F().
struct ForwardingRow
{
    const char* method;
    std::string expected;
};

// Each row takes its own calls before the next case runs, so one row's calls can't leak into
// another. The checks don't stop the loop: a failing row is named and the rest still run.
void ExpectRows(const std::vector<ForwardingRow>& rows)
{
    for (const ForwardingRow& row : rows)
    {
        EXPECT_EQ(RunManagedCase(Cases(), row.method), "") << row.method;
        EXPECT_EQ(DescribeRecordedCalls(TakeCaseCalls(), {nullptr, nullptr}), row.expected) << row.method;
    }
}

// A zero count must lead to no element call at all. With three touches the whole sequence appears
// twice, count included, which shows that a second read of the array builds it again and that
// nothing is kept in between.
TEST_F(DeviceForwarding, InputArraysReadTheCountOnceAndEachElementByIndex)
{
    EXPECT_EQ(Forwarded("NoTouches"), "get_touchCount(); get_accelerationEventCount()");

    ScriptRecordedResult("MirunEngine.iPhoneInput::get_touchCount", 3);
    EXPECT_EQ(Forwarded("ThreeTouches"), "get_touchCount(); GetTouch(0x0); GetTouch(0x1); GetTouch(0x2); "
                                         "get_touchCount(); GetTouch(0x0); GetTouch(0x1); GetTouch(0x2)");

    ScriptRecordedResult("MirunEngine.iPhoneInput::get_accelerationEventCount", 2);
    EXPECT_EQ(Forwarded("TwoAccelerationEvents"),
              "get_accelerationEventCount(); GetAccelerationEvent(0x0); GetAccelerationEvent(0x1)");
}

TEST_F(DeviceForwarding, LocationUpdatesFillTenMetresWhereNotGiven)
{
    // The given values differ from ten and from each other, so a filled or swapped argument shows:
    // accuracy 5 alone must give (5, 10), and 3 with 4 must not arrive as (4, 3).
    ExpectRows({
        {"StartLocationWithoutArguments", "StartLocationServiceUpdates(" + F(10.0f) + ", " + F(10.0f) + ")"},
        {"StartLocationWithAccuracy", "StartLocationServiceUpdates(" + F(5.0f) + ", " + F(10.0f) + ")"},
        {"StartLocationWithBoth", "StartLocationServiceUpdates(" + F(3.0f) + ", " + F(4.0f) + ")"},
    });
}

// Text, placeholder, type, autocorrection, multiline, secure, alert.
TEST_F(DeviceForwarding, EachOpenOverloadFillsOnlyItsMissingArguments)
{
    // "other" is the keyboard just made. The two classes differ in the helper they call, so equal
    // arguments still give different texts.
    const std::string helper = "TouchScreenKeyboard_InternalConstructorHelper(other, ";
    const std::string older = "iPhoneKeyboard_InternalConstructorHelper(other, ";
    // Going down the rows, each overload gives one argument more and the rest keep their defaults:
    // empty texts, type 0, autocorrection on, the other flags off. OpenMultiline gives type 3,
    // autocorrection off and multiline on, so only secure and alert are filled. A null that is
    // passed explicitly stays null and is not turned into an empty text.
    ExpectRows({
        {"OpenText", helper + "\"hi\", \"\", 0x0, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenType", helper + "\"hi\", \"\", 0x3, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenAutocorrection", helper + "\"hi\", \"\", 0x3, 0x0, 0x0, 0x0, 0x0)"},
        {"OpenMultiline", helper + "\"hi\", \"\", 0x3, 0x0, 0x1, 0x0, 0x0)"},
        {"OpenSecure", helper + "\"hi\", \"\", 0x3, 0x0, 0x1, 0x1, 0x0)"},
        {"OpenAlert", helper + "\"hi\", \"\", 0x3, 0x0, 0x1, 0x1, 0x1)"},
        {"OpenPlaceholder", helper + "\"hi\", \"name\", 0x3, 0x0, 0x1, 0x1, 0x1)"},
        {"OpenTypeNine", helper + "\"hi\", \"\", 0x9, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenNullTexts", helper + "null, null, 0x0, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenOlderText", older + "\"hi\", \"\", 0x0, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenOlderType", older + "\"hi\", \"\", 0x7, 0x1, 0x0, 0x0, 0x0)"},
        {"OpenOlderAutocorrection", older + "\"hi\", \"\", 0x7, 0x0, 0x0, 0x0, 0x0)"},
        {"OpenOlderMultiline", older + "\"hi\", \"\", 0x7, 0x0, 0x1, 0x0, 0x0)"},
        {"OpenOlderSecure", older + "\"hi\", \"\", 0x7, 0x0, 0x1, 0x1, 0x0)"},
        {"OpenOlderAlert", older + "\"hi\", \"\", 0x7, 0x0, 0x1, 0x1, 0x1)"},
        {"OpenOlderPlaceholder", older + "\"hi\", \"name\", 0x7, 0x0, 0x1, 0x1, 0x1)"},
    });
}

TEST_F(DeviceForwarding, AKeyboardNoScriptHoldsIsDestroyedOnceByItsFinalizer)
{
    // Keyboards from earlier cases have no handle, so their late finalizers would count as empty
    // destroys below. They are finalized first and their calls thrown away.
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    TakeRecordedCalls();
    // Passed by address, as the runtime takes value-type arguments of an invoked method.
    int count = 50;
    ASSERT_EQ(RunManagedCase(Cases(), "DropKeyboards", {&count}), "");
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    // The dropped keyboards hold the handle 0x1000; a second Destroy would find 0.
    int touchScreenDestroys = 0;
    int olderDestroys = 0;
    int emptyDestroys = 0;
    // TakeRecordedCalls and not TakeCaseCalls, which would remove the very calls counted here.
    for (const RecordedCall& call : TakeRecordedCalls())
    {
        // Banners, interstitials and notifications have a Destroy too; only the two keyboard
        // classes have "Keyboard" in their name.
        if (!call.name.ends_with("::Destroy") || call.name.find("Keyboard") == std::string::npos)
            continue;
        // A keyboard destroyed twice would record 0x1000 and then 0, since the first call clears
        // the handle: one count for its class and one in emptyDestroys.
        const bool dropped = call.arguments[1].bits == 0x1000;
        touchScreenDestroys += dropped && call.name == "MirunEngine.TouchScreenKeyboard::Destroy";
        olderDestroys += dropped && call.name == "MirunEngine.iPhoneKeyboard::Destroy";
        emptyDestroys += !dropped;
    }
    ExpectDroppedReleased(touchScreenDestroys, count);
    ExpectDroppedReleased(olderDestroys, count);
    EXPECT_EQ(emptyDestroys, 0) << "the constructor's stand-in leaves no handle, so these are earlier cases' keyboards";
}

TEST_F(DeviceForwarding, EachKeyboardClassReachesItsOwnStatics)
{
    for (const std::string className : {"TouchScreenKeyboard", "iPhoneKeyboard"})
    {
        // The class is part of each expected name, so a static of one keyboard class that reached
        // the other's call would fail.
        const std::string prefix = "MirunEngine." + className + "::";
        std::vector<std::string> expected;
        for (const char* flag : {"hideInput", "autorotateToPortrait", "autorotateToPortraitUpsideDown",
                                 "autorotateToLandscapeLeft", "autorotateToLandscapeRight"})
        {
            // Getter and setter alternate, flag by flag, in the order in which the managed case
            // uses them; the vectors are compared in order.
            expected.push_back(prefix + "get_" + flag);
            expected.push_back(prefix + "set_" + flag);
        }
        expected.push_back(prefix + "get_area");
        expected.push_back(prefix + "get_visible");
        EXPECT_EQ(ForwardedNames(className == "iPhoneKeyboard" ? "OlderKeyboardStatics" : "KeyboardStatics"),
                  expected);
    }
}

TEST_F(DeviceForwarding, MoviesFillOpaqueBlackFullControlsAndAspectFit)
{
    // A zero float has all bits clear and prints as 0x0, so only the components equal to one need
    // F().
    const std::string black = "[0x0 0x0 0x0 " + F(1.0f) + "]";
    const std::string red = "[" + F(1.0f) + " 0x0 0x0 " + F(1.0f) + "]";
    // The recorded text carries no result, so it is the same for 1 and 0. What the script gets
    // back is checked inside the two managed cases.
    ScriptRecordedResult("MirunEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", 1);
    EXPECT_EQ(Forwarded("PlayClip"), "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + black + ", 0x0, 0x1)");
    ScriptRecordedResult("MirunEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", 0);
    EXPECT_EQ(Forwarded("PlayClipRefused"),
              "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + black + ", 0x0, 0x1)");
    // The last two words are controls and scaling. Left out, they are filled with 0 and 1; given,
    // they are passed on unchanged, even unknown ones: -1 arrives as 0xFFFFFFFF. A null path is
    // forwarded as well.
    ExpectRows({
        {"PlayClipOnRed", "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + red + ", 0x0, 0x1)"},
        {"PlayClipOnRedMinimal", "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + red + ", 0x1, 0x1)"},
        {"PlayClipOnRedHiddenFilled", "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + red + ", 0x3, 0x3)"},
        {"PlayNullPath", "INTERNAL_CALL_PlayFullScreenMovie(null, " + black + ", 0x0, 0x1)"},
        {"PlayUnknownModes", "INTERNAL_CALL_PlayFullScreenMovie(\"clip.mp4\", " + red + ", 0x7, 0xFFFFFFFF)"},
        {"PlayOlder", "INTERNAL_CALL_PlayMovie(\"clip.mp4\", " + red + ", 0x0, 0x1)"},
        {"PlayOlderMinimal", "INTERNAL_CALL_PlayMovie(\"clip.mp4\", " + red + ", 0x1, 0x1)"},
        {"PlayOlderHiddenFilled", "INTERNAL_CALL_PlayMovie(\"clip.mp4\", " + red + ", 0x3, 0x3)"},
        {"PlayURL", "INTERNAL_CALL_PlayMovieURL(\"http://h/m.mp4\", " + red + ", 0x0, 0x1)"},
        {"PlayURLMinimal", "INTERNAL_CALL_PlayMovieURL(\"http://h/m.mp4\", " + red + ", 0x1, 0x1)"},
        {"PlayURLHiddenFilled", "INTERNAL_CALL_PlayMovieURL(\"http://h/m.mp4\", " + red + ", 0x3, 0x3)"},
    });
}

TEST_F(DeviceForwarding, AdsAreMadeByTheirWrapperCallAndPlacedThroughZeroedVectors)
{
    // InitWrapper comes first wherever an ad object is made. The zeros in the read show that the
    // vector was cleared before its address was passed. An error made by script reaches no
    // internal call, so its text is empty.
    ExpectRows({
        {"MakeBanner", "InitWrapper(other)"},
        {"MakeInterstitial", "InitWrapper(other)"},
        {"ReadBannerPosition", "InitWrapper(other); INTERNAL_get_position(other, [0x0 0x0])"},
        {"WriteBannerPosition",
         "InitWrapper(other); INTERNAL_set_position(other, [" + F(3.0f) + " " + F(4.0f) + "])"},
        {"AScriptMadeErrorIsEmpty", ""},
    });
}

TEST_F(DeviceForwarding, FireDatesAreSecondsSince2001InUniversalTime)
{
    // Midnight at the start of 2001 is zero seconds, and it must be positive zero as the bits are
    // compared. The read that follows shows InitWrapper alone because GetFireDate isn't recorded.
    EXPECT_EQ(Forwarded("FireAt2001"), "InitWrapper(other); SetFireDate(other, " + D(0.0) + ")");
    EXPECT_EQ(Forwarded("ReadFireDateOfZero"), "InitWrapper(other)");

    // From that day to 2001 are 3882 days, or 335404800 seconds; less the 30615.1234567 seconds
    // already gone that day leaves 335374184.8765433. Doubles of this size are about 6e-8 apart,
    // so the tolerance allows a few steps of rounding.
    EXPECT_EQ(RunManagedCase(Cases(), "FireIn1990"), "");
    // 1990-05-17 08:30:15.1234567 UTC.
    EXPECT_NEAR(gFireDate, -335374184.8765433, 1e-6) << "before 2001: negative";
    TakeRecordedCalls();
}

TEST_F(DeviceForwarding, ALocalFireDateIsStoredAsUniversalTime)
{
    const char* previous = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the pointer
    // is only compared with null, to tell an unset variable from an empty one.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TZ", "Asia/Tokyo", 1);
    // The failure is kept and checked later: a fatal check here would leave the test with the zone
    // still set to Tokyo.
    const std::string failure = RunManagedCase(Cases(), "FireAtALocalTime");
    if (previous != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    // Has to come after the variable is restored; earlier, the managed side could pick up Tokyo
    // again.
    EXPECT_EQ(RunManagedCase(Cases(), "ForgetTheZone"), "");
    EXPECT_EQ(failure, "");
    // Tokyo is nine hours ahead, so zero stands for 09:00 local time on 1 January 2001. Stored
    // without conversion, that time would give 32400.
    EXPECT_EQ(gFireDate, 0.0);
    TakeRecordedCalls();
}

TEST_F(DeviceForwarding, ReceivedNotificationArraysReadTheCountOnce)
{
    // The local count is scripted by no test here and stays zero, so no element is asked for. The
    // remote count of 2 leads to indices 0 and 1, with the count read once before them.
    EXPECT_EQ(Forwarded("NoReceivedNotifications"), "get_localNotificationCount()");
    ScriptRecordedResult("MirunEngine.NotificationServices::get_remoteNotificationCount", 2);
    EXPECT_EQ(Forwarded("TwoRemoteNotifications"),
              "get_remoteNotificationCount(); GetRemoteNotification(0x0); GetRemoteNotification(0x1)");
}
} // namespace
