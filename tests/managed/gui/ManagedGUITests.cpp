/*
 * Checks the managed GUI from single calls up to pixels on a device. Skins, styles, events and
 * text editing are tested by calling managed cases directly. Controls are tested by sending native
 * events through OnGUI and comparing the text the script wrote, one entry per pass. The pixel
 * tests run the same kind of pass on a GL ES 2.0 target and read the picture back. The fixtures
 * build on each other, from skin to pass to slider or pixel, so each calls its base's SetUp before
 * relying on it and its TearDown after releasing its own state.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestResources.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/gui/GUISkinTest.h"
#include "tests/managed/gui/InGameWindowsList.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"
#include "tools/datafolder/BuiltinFontBaker.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// Arguments follow Mono's calling convention: an object is passed as its own pointer, a plain
// value by its address, as with &count further down.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedGUICases", ""), method, arguments);
}

using ManagedGUISkinTest = GUISkinTest;

TEST_F(ManagedGUISkinTest, StylesAreFoundByLowerCaseName)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RunCase("SkinsFindStylesByLowerCaseName", {skin}), "");
    EXPECT_EQ(RunCase("CurrentSkinNamesStyles", {skin}), "");
}

TEST_F(ManagedGUISkinTest, ChoiceBarsFindTheirEndStylesByName)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ChoiceStyles", ""), "EndStylesFallBackToTheMiddleThenTheStyle", {skin}), "");
}

TEST_F(ManagedGUISkinTest, AMissingStyleWarnsOnceAndGivesTheErrorStyle)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    // Created after the skin, so messages from making the skin are not counted.
    LogCapture log;
    EXPECT_EQ(RunCase("MissingStylesDrawInTheErrorStyle", {skin}), "");
    // This has to stop the test on failure, because the next line reads the first message and
    // there may be none.
    ASSERT_EQ(log.Count(), 1u);
    const std::string& warning = log.Messages()[0];
    EXPECT_NE(warning.find("'Nothing'"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Repaint"), std::string::npos) << warning;
}

TEST_F(ManagedGUISkinTest, ADestroyedSkinLogsAnErrorPerLookup)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    // Only the native half is destroyed. The managed skin object remains and is passed on, which
    // is how a script would come to hold a dead skin.
    DestroyObjectLocked(GetNativeObjectOfManaged(&skin));
    LogCapture log;
    EXPECT_EQ(RunCase("DestroyedSkinsFindNothing", {skin}), "");
    // The error of each lookup; the getter's warning follows its own.
    EXPECT_EQ(log.Count(), 3u);
}

// A style field read from stored data reaches the native style: the read
// fills the managed fields, and the style's Apply hands them on.
using ManagedStoredStyleTest = MonoBehaviourTest;

TEST_F(ManagedStoredStyleTest, AStyleFieldReadFromStoredDataReachesTheNativeStyle)
{
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("StoredStyles", "");
    MonoBehaviour* source = Loose(Script("StyledScript"));
    ASSERT_EQ(RunManagedCase(cases, "GiveAFixedSize", {source->GetInstance()}), "");
    // The copy is never given a size directly, so the size measured at the end can only have come
    // through the stored bytes.
    MonoBehaviour* copy = Loose(Script("StyledScript"));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*source);
    // The read must use up exactly what was written; a smaller or larger count would mean the two
    // sides disagree on the data's layout.
    ASSERT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(RunManagedCase(cases, "MeasureTheFixedSize", {copy->GetInstance()}), "");
}

TEST(ManagedGUIEvents, CommandNamesSurviveCopiesAndCollections)
{
    int count = 100000;
    EXPECT_EQ(RunCase("EventTextsSurviveCopiesAndCollections", {&count}), "");
}

// The event reads the clip's flag from the copy the engine shares, so a
// change made natively shows at once.
TEST(ManagedGUIEvents, CurrentTypesFollowTheNativeClipFlag)
{
    // Remembers whether the clip state was already there, so that the test removes only a state it
    // created itself.
    const bool ownsClip = GetGUIClipStatePtr() == nullptr;
    InitGUIClip();
    MonoClass* clip = GetTestMonoManager().GetEngineClass("GUIClip");
    MonoObject* shared = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), clip),
                                mono_class_get_field_from_name(clip, "s_EnabledCopy"), &shared);
    EXPECT_NE(shared, nullptr);
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("ManagedGUICases", "");
    // Sets the native flag first and only then calls the managed side, passing the GUI's own
    // enabled flag as an argument. A call that yields no string gives an empty text, which fails
    // the comparison instead of crashing on a null pointer.
    auto types = [cases](bool clipEnabled, bool guiEnabled) {
        GetGUIClipState().SetEnabled(clipEnabled);
        MonoBoolean enabled = guiEnabled;
        MonoObject* result = nullptr;
        EXPECT_EQ(CallManagedStatic(cases, "CurrentEventTypes", {&enabled}, &result), "");
        return result != nullptr ? ManagedStringToStdString(reinterpret_cast<MonoString*>(result)) : std::string();
    };
    // Entry n is the type reported for an event of type n. With the clip off, types 0, 1, 9 and 10
    // turn into 11. With the GUI off, 0 to 6 turn into 11 as well as 9 and 10, while 7, 8 and 12
    // still get through.
    EXPECT_EQ(types(true, true), "0 1 2 3 4 5 6 7 8 9 10 11 12 ");
    EXPECT_EQ(types(false, true), "11 11 2 3 4 5 6 7 8 11 11 11 12 ");
    EXPECT_EQ(types(true, false), "11 11 11 11 11 11 11 7 8 11 11 11 12 ");
    // The first setting is repeated to show that the flags leave nothing behind: the full list
    // returns once both are on again.
    EXPECT_EQ(types(true, true), "0 1 2 3 4 5 6 7 8 9 10 11 12 ");
    if (ownsClip)
        CleanupGUIClip();
}

// The platform's clipboard, kept in the test.
class TestClipboard final : public DeviceHooks
{
public:
    // Reading and writing share one string, so what a case copies is what it can paste.
    std::string GetSystemCopyBuffer() override { return text; }
    void SetSystemCopyBuffer(const std::string& copied) override { text = copied; }

    std::string text;
};

std::string RunTextCase(const char* method)
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("TextEditCases", ""), method);
}

TEST(ManagedTextEditing, CommandsEditsAndSelections)
{
    // Declared before the hooks, so it is destroyed after them; the hooks hold its address for as
    // long as they exist.
    TestClipboard clipboard;
    ScopedHooks<DeviceHooks> hooks(&clipboard);
    for (const char* method : {"WordAndLineMovement", "EditsAndTheClipboard", "IndicesAreClampedAndFocusSelects",
                               "DropsMoveTheSelection", "WordSnappedDrags", "KeyTables"})
        EXPECT_EQ(RunTextCase(method), "") << method;
}

TEST(ManagedTextEditing, EmptyTextStaysAtZeroAndUnimplementedCommandsLog)
{
    TestClipboard clipboard;
    ScopedHooks<DeviceHooks> hooks(&clipboard);
    LogCapture log;
    EXPECT_EQ(RunTextCase("EmptyTextStaysAtZero"), "");
    std::size_t unimplemented = 0;
    // Only messages with this wording are counted, so other log output during the case cannot
    // upset the total. The repeated command 8 is logged a second time, which makes five messages
    // from four commands.
    for (const std::string& message : log.Messages())
        unimplemented += message.find("is not implemented") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unimplemented, 5u) << "8, 9, 24 and 25, then 8 again";
}

// The host's GUI pass on the engine's managed GUI: the script sees the
// native event as the current event, and what it does comes back; a test
// may make skins for its scripts.
class ManagedGUIPassTest : public ManagedGUISkinTest
{
protected:
    void SetUp() override
    {
        ManagedGUISkinTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        // The clip stack decides which pointer events reach the controls.
        m_OwnsClip = GetGUIClipStatePtr() == nullptr;
        InitGUIClip();
        // No control holds the pointer or the keyboard from an earlier test.
        MonoClass* utility = GetTestMonoManager().GetEngineClass("GUIUtility");
        // Both fields are static in the managed class and would carry a held control or a focused
        // field from one test into the next.
        std::int32_t none = 0;
        for (const char* field : {"s_HotControl", "s_KeyboardControl"})
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), utility), mono_class_get_field_from_name(utility, field), &none);
    }
    void TearDown() override
    {
        // A clip state that existed before this test is left for its owner.
        if (m_OwnsClip)
            CleanupGUIClip();
        ManagedGUISkinTest::TearDown();
    }
    // What the pass logged besides the built-in skin, which this test's data
    // does not hold.
    static std::size_t PassErrors(const LogCapture& log)
    {
        // Every captured message counts, whatever its severity, apart from the one about the skin.
        std::size_t errors = 0;
        for (const std::string& message : log.Messages())
            errors += message.find("GameSkin.guiskin could not be loaded") == std::string::npos ? 1 : 0;
        return errors;
    }
    // Returns the host's verdict on the pass: true for the script that takes its key event, false
    // for the one that leaves early. The last three arguments are 0 here; a test that needs others
    // calls RunGUIMethod itself, as the window test does.
    static bool RunOnGUI(MonoBehaviour& behaviour, const GUIEvent& event)
    {
        MonoMethod* onGUI = mono_class_get_method_from_name(mono_object_get_class(behaviour.GetInstance()), "OnGUI", 0);
        return RunGUIMethod(&behaviour, onGUI, &event, 0, nullptr, 0, 0, 0);
    }
    struct PointerStep
    {
        GUIEventType type;
        float x, y;
    };
    // One pass per step; what the script's control made of each comes back.
    // One behaviour per script and test: control IDs are per behaviour.
    std::string RunPasses(const char* script, std::initializer_list<PointerStep> steps)
    {
        // A reference to the map's slot: a new script name creates a null entry, which the Add
        // below fills in place. Later calls in the same test find that behaviour again, so a
        // control pressed in one call can still be held in the next.
        MonoBehaviour*& added = m_Behaviours[script];
        if (added == nullptr)
            added = Add(script);
        MonoBehaviour& behaviour = *added;
        for (const PointerStep& step : steps)
        {
            // Built anew for each step, so an event the script consumed does not arrive already
            // used in the next pass.
            GUIEvent event;
            event.type = step.type;
            event.mousePosition = Vector2f(step.x, step.y);
            RunOnGUI(behaviour, event);
        }
        return TakeStaticText(GetTestMonoManager().FindClassInAssemblies(script, ""), "seen");
    }

private:
    bool m_OwnsClip = false;
    // Remembers the behaviours by script name; nothing in this class deletes them.
    std::map<std::string, MonoBehaviour*> m_Behaviours;
};

TEST_F(ManagedGUIPassTest, TheScriptReadsTheNativeEventAndUsesIt)
{
    MonoBehaviour& taker = *Add("EventTaker");
    GUIEvent event;
    event.type = kGUIKeyDown;
    event.mousePosition = Vector2f(12.0f, 34.0f);
    // The key code 97 is what the script reports as A.
    event.keyCode = 97;
    LogCapture log;
    EXPECT_TRUE(RunOnGUI(taker, event));
    EXPECT_EQ(TakeStaticText(GetTestMonoManager().FindClassInAssemblies("EventTaker", ""), "seen"), "KeyDown 12,34 A");
    EXPECT_EQ(PassErrors(log), 0u);
}

TEST_F(ManagedGUIPassTest, ExitGUIEndsThePassWithoutAnError)
{
    MonoBehaviour& leaver = *Add("EarlyLeaver");
    GUIEvent event;
    event.type = kGUIRepaint;
    LogCapture log;
    // False tells that the pass was cut short; the log must stay empty all the same, because
    // leaving early is a normal way out.
    EXPECT_FALSE(RunOnGUI(leaver, event));
    EXPECT_EQ(PassErrors(log), 0u);
    // The next pass starts afresh: the last one ended.
    EXPECT_FALSE(RunOnGUI(leaver, event));
    EXPECT_EQ(PassErrors(log), 0u);
}

// The pressable controls sit at (10, 10, 100, 20). Each entry: the result
// (T/F), whether the control holds the pointer (h) and whether the event was
// consumed (u); the toggle adds c when its value changed.
constexpr float kIn = 20.0f;
// Used for x only, with y left at kIn: 200 is beyond the right edge at 110, while y 20 stays
// between 10 and 30. Only the horizontal position decides whether the pointer is inside.
constexpr float kOut = 200.0f;

TEST_F(ManagedGUIPassTest, ANamedFieldTakesTheFocusAndTabWrapsRoundTheFields)
{
    MonoClass* fields = GetTestMonoManager().FindClassInAssemblies("NamedFieldsTaker", "");
    MonoBoolean yes = 1;
    // Set before the first pass, so the opening Repaint already reports the second field.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), fields), mono_class_get_field_from_name(fields, "focusSecond"), &yes);
    MonoBehaviour& taker = *Add("NamedFieldsTaker");
    GUIEvent repaint;
    repaint.type = kGUIRepaint;
    GUIEvent tab;
    tab.type = kGUIKeyDown;
    tab.keyCode = 9;
    // Copied from the plain tab, so the two events differ in the shift modifier alone.
    GUIEvent backTab = tab;
    backTab.modifiers = kGUIModifierShift;
    // From the second of two fields, Tab has nowhere further to go and wraps to the first; with
    // shift it wraps the other way, back to the second. The closing Repaint shows that the focus
    // lasts without a key press.
    for (const GUIEvent& event : {repaint, tab, backTab, repaint})
        RunOnGUI(taker, event);
    EXPECT_EQ(TakeStaticText(fields, "seen"), "second field; first field; second field; second field; ");
}

TEST_F(ManagedGUIPassTest, PushButtonsAnswerOnlyAReleaseInside)
{
    // The first press is dragged out and let go there: the drag still holds the pointer, and the
    // release is consumed but answers F. The second press is released inside and answers T. A
    // Repaint in between keeps the hold and consumes nothing. The last press starts outside, so
    // the button neither takes the pointer nor uses the event.
    EXPECT_EQ(RunPasses("PushButtonTaker", {{kGUIMouseDown, kIn, kIn}, {kGUIMouseDrag, kOut, kIn}, {kGUIMouseUp, kOut, kIn},
                                            {kGUIMouseDown, kIn, kIn}, {kGUIRepaint, kIn, kIn}, {kGUIMouseUp, kIn, kIn},
                                            {kGUIMouseDown, kOut, kIn}, {kGUIIgnore, kIn, kIn}}),
              "Fhu Fhu F-u Fhu Fh- T-u F-- F-- ");
}

TEST_F(ManagedGUIPassTest, HoldButtonsAnswerEachPaintWhileHeldInside)
{
    // The press itself answers F; the first T comes with the Repaint. Dragging out keeps the hold
    // but turns the next Repaint to F. Coming back inside for the release gives T once more. The
    // drag is not consumed here, unlike the push button's.
    EXPECT_EQ(RunPasses("HoldButtonTaker", {{kGUIMouseDown, kIn, kIn}, {kGUIRepaint, kIn, kIn}, {kGUIMouseDrag, kOut, kIn},
                                            {kGUIRepaint, kOut, kIn}, {kGUIMouseUp, kIn, kIn}}),
              "Fhu Th- Fh- Fh- T-u ");
}

TEST_F(ManagedGUIPassTest, TogglesFlipOnAReleaseInside)
{
    MonoClass* toggle = GetTestMonoManager().FindClassInAssemblies("ToggleTaker", "");
    MonoBoolean off = 0;
    // The value is static in the script's class, so it is reset; the expected text relies on
    // starting from off.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), toggle), mono_class_get_field_from_name(toggle, "value"), &off);
    // The first release inside turns the value on and is the only entry marked c. The second press
    // ends outside, so its release is consumed without a change and the toggle stays on.
    EXPECT_EQ(RunPasses("ToggleTaker", {{kGUIMouseDown, kIn, kIn}, {kGUIMouseUp, kIn, kIn}, {kGUIMouseDown, kIn, kIn},
                                        {kGUIMouseDrag, kOut, kIn}, {kGUIMouseUp, kOut, kIn}, {kGUIRepaint, kIn, kIn}}),
              "Fhu T-u c Thu Thu T-u T-- ");
}

TEST_F(ManagedGUIPassTest, LabelsSetTheTipUnderThePointerAndBoxesTakeOneID)
{
    // At y 5 the pointer finds the tip; in the next line, at y 25, the tip is empty while the ID
    // count and the size stay the same.
    EXPECT_EQ(RunPasses("LabelAndBoxTaker", {{kGUIRepaint, 5.0f, 5.0f}}), "tip 2 50x20");
    EXPECT_EQ(RunPasses("LabelAndBoxTaker", {{kGUIRepaint, 5.0f, 25.0f}}), " 2 50x20");
}

TEST_F(ManagedGUIPassTest, ALabelInAClipPlacesItsTipOnTheScreen)
{
    // The pointer at (15, 25) lies 5 pixels inside a tip rectangle reported from (10, 20), so the
    // rectangle is given in screen positions and not in those of the clip.
    EXPECT_EQ(RunPasses("ClippedLabelTaker", {{kGUIRepaint, 15.0f, 25.0f}}), "tip 10,20 50x20");
}

// The slider script's settings, one pass per step, each step at its clock time.
class ManagedGUISliderTest : public ManagedGUIPassTest
{
protected:
    template <class T>
    void Set(const char* field, T value)
    {
        // The value is copied by the size of the managed field, so callers pass a float for the
        // slider's settings and a double for its clock.
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), Slider()), mono_class_get_field_from_name(Slider(), field), &value);
    }
    // Writes every setting, including those a test does not care about, because they are static
    // and the previous case's values would remain. The size defaults to 0, which is a slider
    // without a page.
    void Configure(float value, float start, float end, float thumbWidth, float size = 0.0f)
    {
        Set("value", value);
        Set("start", start);
        Set("end", end);
        Set("thumbWidth", thumbWidth);
        Set("size", size);
        Set("clockMs", -1.0);
    }
    struct TimedStep
    {
        double ms;
        GUIEventType type;
        float x;
    };
    std::string RunTimed(std::initializer_list<TimedStep> steps)
    {
        std::string seen;
        for (const TimedStep& step : steps)
        {
            // The clock is moved before the pass that reads it. All steps go to one behaviour, so
            // the hold begun by the press carries through the whole list.
            Set("clockMs", step.ms);
            seen += RunPasses("SliderTaker", {{step.type, step.x, 10.0f}});
        }
        Set("clockMs", -1.0);
        return seen;
    }
    static MonoClass* Slider() { return GetTestMonoManager().FindClassInAssemblies("SliderTaker", ""); }
};

// 110 pixels, a 10-pixel thumb and the range 0 to 100: one pixel per value.
TEST_F(ManagedGUISliderTest, ThumbsDragAndTroughPressesJump)
{
    // With value 50 the thumb covers 50 to 60. A press at 55 grabs it 5 pixels in, so dragging to
    // 75 gives 75 - 5 = 70. The press at 20 misses the thumb and centres it there, 20 - 5 = 15,
    // and dragging to 30 then gives 25.
    Configure(50.0f, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIMouseDown, 55, 10}, {kGUIMouseDrag, 75, 10}, {kGUIMouseUp, 75, 10},
                                        {kGUIMouseDown, 20, 10}, {kGUIMouseDrag, 30, 10}, {kGUIMouseUp, 30, 10}}),
              "50h 70h 70- 15h 25h 25- ");

    // The thumb now travels 110 - 4 = 106 pixels, which puts value 50 at pixel 53. The press at 50
    // is outside the drawn thumb, yet it counts as a grab: the value stays 50, where a jump would
    // have moved it to about 45.
    Configure(50.0f, 0.0f, 100.0f, 4.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIMouseDown, 50, 10}, {kGUIMouseUp, 50, 10}}), "50h 50- ") << "3 pixels left of a 4-pixel thumb";

    // Ten values share 100 pixels. Value 5 starts in the middle, and a drag of 20 pixels to the
    // right takes off 2, leaving 3.
    Configure(5.0f, 10.0f, 0.0f, 10.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIMouseDown, 55, 10}, {kGUIMouseDrag, 75, 10}, {kGUIMouseUp, 75, 10}}), "5h 3h 3- ")
        << "reversed: right lowers the value";
}

TEST_F(ManagedGUISliderTest, OutOfRangeValuesAndInertSliders)
{
    // Painting must not correct the value: 150 comes back unchanged although the range ends at
    // 100.
    Configure(150.0f, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIRepaint, 55, 10}}), "150- ");
    Configure(50.0f, 0.0f, 100.0f, -1.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIMouseDown, 20, 10}, {kGUIRepaint, 20, 10}}), "50- 50- ") << "no thumb style";
    Configure(50.0f, 30.0f, 30.0f, 10.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIMouseDown, 20, 10}, {kGUIRepaint, 20, 10}}), "50- 50- ") << "an empty range";
    // NaN must also pass through a paint unchanged, neither replaced by an end of the range nor by
    // 0.
    Configure(std::numeric_limits<float>::quiet_NaN(), 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(RunPasses("SliderTaker", {{kGUIRepaint, 20, 10}}), "NaN- ");
}

// A 10-value page: its thumb is 20 pixels wide and starts at the value.
TEST_F(ManagedGUISliderTest, HeldTroughsPageUntilTheThumbReachesThePointer)
{
    Configure(0.0f, 0.0f, 100.0f, 10.0f, 10.0f);
    // Each page moves by 9. The press pages at once, the next page comes at 250 ms and the
    // following ones 30 ms apart, so 100 and 260 change nothing. At 310 the pointer is at x 5, on
    // the other side of the thumb, and no page is taken. At value 54 the thumb ends at 74, short
    // of the pointer at 80; at 63 it ends at 83 and covers it, so paging stops and the last pass
    // shows the hold released.
    EXPECT_EQ(RunTimed({{0, kGUIMouseDown, 80},
                        {100, kGUIRepaint, 80},
                        {250, kGUIRepaint, 80},
                        {260, kGUIRepaint, 80},
                        {280, kGUIRepaint, 80},
                        {310, kGUIRepaint, 5},
                        {340, kGUIRepaint, 80},
                        {370, kGUIRepaint, 80},
                        {400, kGUIRepaint, 80},
                        {430, kGUIRepaint, 80},
                        {460, kGUIRepaint, 80}}),
              "9h 9h 18h 18h 27h 27h 36h 45h 54h 63h 63- ");
}

TEST(ManagedGUIControls, ReversedSliderThumbsSpanTheHeight)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("SliderShapes", ""), "ReversedThumbsSpanTheHeight"), "");
}

TEST_F(ManagedGUIPassTest, ChoiceGridsPickTheCellReleasedOverOrTheNearest)
{
    MonoClass* grid = GetTestMonoManager().FindClassInAssemblies("ChoiceGridTaker", "");
    std::int32_t none = 0;
    // The selection is static, and the expected text counts from cell 0.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), grid), mono_class_get_field_from_name(grid, "selected"), &none);
    // A release at x 53 picks cell 1 and one at x 51 picks cell 0, so the switch lies between
    // them. The cell under the release decides, not the one pressed: the press at 60 starts on
    // cell 1 but ends by choosing 0. The last press, at y 30, takes no hold.
    EXPECT_EQ(RunPasses("ChoiceGridTaker", {{kGUIMouseDown, 10, 10}, {kGUIMouseDrag, 53, 10}, {kGUIMouseUp, 53, 10}, {kGUIRepaint, 53, 10},
                                            {kGUIMouseDown, 60, 10}, {kGUIMouseUp, 51, 10}, {kGUIMouseDown, 60, 30}}),
              "0h 0h 1-c 1- 1h 0-c 0- ");
}

TEST_F(ManagedGUIPassTest, AGridWithoutAStyleTakesTheSkinsButton)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    MonoClass* grid = GetTestMonoManager().FindClassInAssemblies("ButtonStyledGridTaker", "");
    // For a field of a reference type Mono takes the object itself, where the number and flag
    // fields elsewhere need the address of the value.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), grid), mono_class_get_field_from_name(grid, "skin"), skin);
    // Pressed on the first cell and released at x 30, which selects the second; the grid works
    // although the script names no style.
    EXPECT_EQ(RunPasses("ButtonStyledGridTaker", {{kGUIMouseDown, 5, 5}, {kGUIMouseUp, 30, 5}}), "0 1 ");
}

TEST(ManagedGUIControls, ChoiceSpacingCellsAndNearestCells)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ChoiceGeometry", ""), "SpacingCellsAndNearestCells"), "");
}

TEST(ManagedGUIControls, EachImageFitPlacesTheImage)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ImageFits", ""), "EachFitPlacesTheImage"), "");
}

// The platform keyboard, with the text and done flag the test sets.
class TestKeyboard final : public KeyboardHooks
{
public:
    void Show(const OnScreenKeyboardRecord& record, const std::string& shown) override
    {
        // Each opening adds one entry with the starting text. A question mark is added unless the
        // keyboard has type 0 and autocorrection on, so the plain entries expected below confirm
        // both settings as well.
        opened += shown + (record.keyboardType == 0 && record.autocorrection ? "" : "?") + (record.multiline ? " multi" : "") +
                  (record.secure ? " secure" : "") + ";";
    }
    std::string GetText(const OnScreenKeyboardRecord&) override { return text; }
    bool GetDone() override { return done; }

    std::string opened;
    std::string text;
    bool done = false;
};

// Line at y 0 (cut to 3), block at y 30, password at y 60.
TEST_F(ManagedGUIPassTest, TextFieldsTakeTheirTextFromTheTouchKeyboard)
{
    TestKeyboard keyboard;
    ScopedHooks<KeyboardHooks> hooks(&keyboard);
    MonoClass* fields = GetTestMonoManager().FindClassInAssemblies("TextFieldTaker", "");
    // Sets all three static texts, since they outlast a test. The strings are handed over as
    // objects, not by address.
    for (const auto& [field, text] : {std::pair {"line", "abcdef"}, {"block", ""}, {"secret", "pw"}})
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), fields), mono_class_get_field_from_name(fields, field),
                                    mono_string_new(mono_domain_get(), text));
    // "abcdef" is already shown as "abc" in the first Repaint, and the press opens the keyboard
    // with that shortened text.
    std::string seen = RunPasses("TextFieldTaker", {{kGUIRepaint, 5, 5}, {kGUIMouseDown, 5, 5}});
    EXPECT_EQ(keyboard.opened, "abc;");
    // The field follows the keyboard while it is open, and the limit of 3 applies to this text
    // too: "xyzw" arrives as "xyz".
    keyboard.text = "xyzw";
    seen += RunPasses("TextFieldTaker", {{kGUIRepaint, 5, 5}});
    keyboard.done = true;
    // Two passes after done: the first is marked c and lets the keyboard go, the second must show
    // the same text without the mark.
    seen += RunPasses("TextFieldTaker", {{kGUIRepaint, 5, 5}, {kGUIRepaint, 5, 5}});
    EXPECT_EQ(seen, "abc||pw abc||pw xyz||pw xyz||pw c xyz||pw ");

    // The password reaches the keyboard; the field answers it only when done.
    keyboard.done = false;
    keyboard.text = "pw2";
    // The keyboard already holds "pw2" during this Repaint, yet the field still shows "pw". Only
    // the pass after done takes the new text over.
    seen = RunPasses("TextFieldTaker", {{kGUIMouseDown, 5, 65}, {kGUIRepaint, 5, 65}});
    keyboard.done = true;
    seen += RunPasses("TextFieldTaker", {{kGUIRepaint, 5, 65}});
    EXPECT_EQ(keyboard.opened, "abc;pw secure;");
    EXPECT_EQ(seen, "xyz||pw xyz||pw xyz||pw2 c ");

    // Pressing another field drops the first one's keyboard.
    keyboard.done = false;
    // The two presses open two keyboards, first with "xyz" and then, for the empty block, with no
    // text and several lines. Text typed afterwards must reach the block alone.
    seen = RunPasses("TextFieldTaker", {{kGUIMouseDown, 5, 5}, {kGUIMouseDown, 5, 35}});
    keyboard.text = "qq";
    seen += RunPasses("TextFieldTaker", {{kGUIRepaint, 5, 35}});
    EXPECT_EQ(keyboard.opened, "abc;pw secure;xyz; multi;");
    EXPECT_EQ(seen, "xyz||pw2 xyz||pw2 xyz|qq|pw2 ");
}

TEST(ManagedGUIControls, PasswordsAreMaskedOnPaintAndPress)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("SecretMasks", ""), "MaskOnPaintAndPress"), "");
}

TEST(ManagedGUIControls, RefuseOutsideAPass)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ControlsOutsideAPass", ""), "Refuse"), "");
}

// Passes drawing on the ES 2.0 device of Mesa's surfaceless platform: the
// pass's clip sets the device up for a screen of the target's size, and the
// GUI's materials use the built-in GUI shaders.
class ManagedGUIPixelTest : public ManagedGUIPassTest, protected EngineDeviceFixture
{
protected:
    // Side of both the render target and the screen, so one GUI unit is one pixel and positions
    // can be compared directly.
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // The device comes first because the shaders and textures made later need it; without a
        // context the test stops here.
        ASSERT_TRUE(StartDeviceInRunningEngine(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        ManagedGUIPassTest::SetUp();
        m_OwnsScreen = GetScreenManager() == nullptr;
        if (m_OwnsScreen)
        {
            auto* screen = new ScreenManager();
            screen->SetScreenSize(kSize, kSize);
            // The new manager is handed over here. ReleaseScreenManager gives it up in TearDown,
            // and only if this fixture installed it.
            InstallScreenManager(screen);
        }
        m_Builtins.emplace();
        for (const char* name :
             {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader", "Internal-GUITextureBlit.shader"})
            m_Builtins->resources[{name, Shader::kClassID}] = Keep(MakeDefaultShader(name));
        // Gives each test a known background: a blue of 0.5 reads back as about 128, the value the
        // comparisons expect wherever nothing was drawn.
        ClearTarget(0, 0, 0.5f, 1);
    }
    void TearDown() override
    {
        // The materials outlive a test; their shaders go with this device.
        for (Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial(), GetGUITextMaterial()})
            DestroyObjectImmediately(material);
        m_Builtins.reset();
        if (m_OwnsScreen)
            ReleaseScreenManager();
        // The base's cleanup runs while the device is still there; stopping the device comes last,
        // the reverse of SetUp.
        ManagedGUIPassTest::TearDown();
        StopWithDevice();
    }

    Texture2D* SolidTexture(ColorRGBA32 color)
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
        // The 16 entries match the 4 x 4 texture. SetPixels32 receives a bare pointer without a
        // count, so a change to the size must change this number too.
        const std::vector<ColorRGBA32> pixels(16, color);
        texture->SetPixels32(0, pixels.data());
        texture->UpdateImageData();
        return texture;
    }
    // Measures and draws text in the built-in font from then on.
    void UseBuiltinFont()
    {
        // The baker returns a font together with the shader, texture and material it relies on.
        // All four are kept, since registering the font alone would leave the others without an
        // owner.
        BakedBuiltinFont baked = BakeBuiltinFont();
        Keep(baked.shader);
        Keep(baked.texture);
        Keep(baked.material);
        m_Builtins->resources[{"Arial.ttf", Font::kClassID}] = Keep(baked.font);
    }
    // One repaint pass of the script.
    void Repaint(const char* script)
    {
        GUIEvent repaint;
        repaint.type = kGUIRepaint;
        LogCapture log;
        // Adds a new behaviour on each call, unlike RunPasses. It happens after the capture has
        // started, so errors from adding the script count too.
        RunOnGUI(*Add(script), repaint);
        EXPECT_EQ(PassErrors(log), 0u) << script;
    }
    // The pixel at GUI position (x, y): rows are read bottom first.
    static PixelRGBA At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        // GUI rows count from the top and the read-back from the bottom, so y is turned over. GUI
        // position (0, 0) is in row 63, at byte (63 * 64 + 0) * 4 = 16128.
        const std::uint8_t* p = &pixels[static_cast<std::size_t>(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    std::optional<FakeBuiltinResources> m_Builtins;
    bool m_OwnsScreen = false;
};

TEST_F(ManagedGUIPixelTest, AStretchedImageColoursItsSquareOnly)
{
    MonoClass* taker = GetTestMonoManager().FindClassInAssemblies("ImageTaker", "");
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), taker), mono_class_get_field_from_name(taker, "image"),
                                WrapNativeObject(SolidTexture(ColorRGBA32(255, 0, 0, 255))));
    Repaint("ImageTaker");
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "managed_gui_show_image");
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // The square covers pixels 8 to 23 each way, with 24 already outside. All 4096 pixels
            // are compared, so colour spilling over an edge fails as surely as a gap inside.
            const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
            EXPECT_TRUE(IsNearPixel(At(pixels, x, y), inside ? PixelRGBA {255, 0, 0, 255} : PixelRGBA {0, 0, 128, 255}))
                << x << ", " << y;
        }
}
// Two overlapping windows with solid frames: the back one is painted first,
// the front one over it, and the front window's image control at (0, 0) of
// its window lands on the window's corner.
TEST_F(ManagedGUIPixelTest, WindowsPaintBackToFrontWithTheirContentInside)
{
    // The window list is managed state shared between tests; a window left in it would be painted
    // into this picture.
    ASSERT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("WindowProbe", ""), "ResetWindows"), "");
    BindInGameWindowsIDList();
    MonoClass* taker = GetTestMonoManager().FindClassInAssemblies("WindowPixelTaker", "");
    MonoVTable* statics = mono_class_vtable(mono_domain_get(), taker);
    mono_field_static_set_value(statics, mono_class_get_field_from_name(taker, "front"), WrapNativeObject(SolidTexture(ColorRGBA32(255, 0, 0, 255))));
    mono_field_static_set_value(statics, mono_class_get_field_from_name(taker, "back"), WrapNativeObject(SolidTexture(ColorRGBA32(0, 255, 0, 255))));
    mono_field_static_set_value(statics, mono_class_get_field_from_name(taker, "content"), WrapNativeObject(SolidTexture(ColorRGBA32(255, 255, 255, 255))));
    MonoBehaviour& behaviour = *Add("WindowPixelTaker");
    GUIEvent repaint;
    repaint.type = kGUIRepaint;
    LogCapture log;
    MonoMethod* onGUI = mono_class_get_method_from_name(taker, "OnGUI", 0);
    // Called directly because RunOnGUI passes 0 for the last three arguments, and this pass needs
    // them set for its windows to be handled.
    RunGUIMethod(&behaviour, onGUI, &repaint, 0, nullptr, 1, 1, 1);
    EXPECT_EQ(PassErrors(log), 0u);
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "managed_gui_windows");
    const auto in = [](int x, int y, int left, int top, int size) { return x >= left && x < left + size && y >= top && y < top + size; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // The tests below run from the topmost layer down, so the first match is the visible
            // colour. Pixel (25, 25) lies in both windows and must be red, the front one's colour;
            // green shows only where the back window, 20 to 43, sticks out.
            PixelRGBA expected {0, 0, 128, 255};
            if (in(x, y, 8, 8, 4))
                expected = {255, 255, 255, 255};
            else if (in(x, y, 8, 8, 24))
                expected = {255, 0, 0, 255};
            else if (in(x, y, 20, 20, 24))
                expected = {0, 255, 0, 255};
            EXPECT_TRUE(IsNearPixel(At(pixels, x, y), expected)) << x << ", " << y;
        }
}

// The cursor at the end of a scrolled field is drawn inside the field.
TEST_F(ManagedGUIPixelTest, AFieldScrolledToItsCursorPutsTheStyleBack)
{
    // Must come before the pass, as the field's text is measured to find how far to scroll.
    UseBuiltinFont();
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    MonoClass* field = GetTestMonoManager().FindClassInAssemblies("ScrolledFieldTaker", "");
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), field), mono_class_get_field_from_name(field, "skin"), skin);
    Repaint("ScrolledFieldTaker");
    EXPECT_EQ(TakeStaticText(GetTestMonoManager().FindClassInAssemblies("ScrolledFieldTaker", ""), "seen"), "ok");
    // The picture is saved for viewing and its pixels are not compared; the checks are the
    // script's own text and the log check in Repaint.
    ReadBackAndSave(kSize, "managed_gui_scrolled_field");
}
} // namespace
