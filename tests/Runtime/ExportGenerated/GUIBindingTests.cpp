/*
 * Drives the GUI bindings through the managed methods of GUICases and checks the native state they
 * leave behind. Some tests run a case that reports by string; others fetch a managed object and
 * compare it, or the value boxed in it, with its native counterpart. The clip stack, the
 * dispatcher, the style colours and the input manager slot are shared beyond a single test. The
 * fixture therefore sets them up beforehand, resets them afterwards, and cleans up only a clip
 * state or dispatcher that it found missing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Filters/Misc/HandMadeFont.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Keeps the copy buffer in a string, so the tests neither read nor change the clipboard of the
// machine.
class RecordingClipboard final : public DeviceHooks
{
public:
    std::string GetSystemCopyBuffer() override { return text; }
    void SetSystemCopyBuffer(const std::string& copied) override { text = copied; }

    std::string text;
};

// The built-in resources hold only a default skin.
class SkinResource final : public BuiltinResourceAccess
{
public:
    explicit SkinResource(Object& skin) : m_Skin(skin) { SetBuiltinResourceAccess(this); }
    // Clears the access instead of restoring an earlier one, so only one such object should be
    // alive at a time.
    ~SkinResource() override { SetBuiltinResourceAccess(nullptr); }

    Object* GetBuiltinResource(const char* name, int classID) override
    {
        // Name and class ID must both match; any other request gets null, as for a resource that
        // does not exist.
        return std::strcmp(name, "GameSkin/GameSkin.guiskin") == 0 && classID == 114 ? &m_Skin : nullptr;
    }

private:
    Object& m_Skin;
};
} // namespace

// The GUI, clip, style, utility, ID-list, event and gizmo bindings from C#,
// with the clip stack and the dispatcher of a running engine.
class GUIBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        // Asked before InitGUIClip, because afterwards a state exists either way and TearDown
        // could not tell whether this test made it.
        m_OwnsClip = GetGUIClipStatePtr() == nullptr;
        InitGUIClip();
        m_OwnsDispatcher = GetGUIDispatcherPtr() == nullptr;
        if (m_OwnsDispatcher)
            InitGUIDispatcher();
        // Flushed here and again in TearDown, so no generated text is carried from one test into
        // the next.
        TextMeshGenerator2::Flush();
        m_PreviousInput = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
    }
    // Clips are ended first, while the clip state still exists. The previous input manager returns
    // to its slot before this test's one is destroyed, and the base class is torn down last
    // because its SetUp ran first.
    void TearDown() override
    {
        GetGUIClipState().EndThroughException();
        TextMeshGenerator2::Flush();
        // The colours and the enabled flag are static, so what the Colors case sets would
        // otherwise reach later tests.
        const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
        GUIStyle::SetColor(white);
        GUIStyle::SetBackgroundColor(white);
        GUIStyle::SetContentColor(white);
        GUIStyle::SetGUIEnabled(true);
        SetGUIClipRect(Rectf());
        SetGlobalManager(kInputManagerSlot, m_PreviousInput);
        DestroySingleObject(m_Input);
        if (m_OwnsDispatcher)
            CleanupGUIDispatcher();
        if (m_OwnsClip)
            CleanupGUIClip();
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("GUICases", method, arguments);
    }
    // For cases that return an object. An error is reported under the method's name but does not
    // stop the test, and the result starts as null, so callers assert on it where they go on to
    // use it.
    static MonoObject* Result(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoObject* result = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("GUICases"), method, arguments, &result), "") << method;
        return result;
    }
    // Copies the value out of its box. T must have the layout of the boxed managed value, since
    // nothing here compares the two.
    template <class T>
    static T Unboxed(MonoObject* boxed)
    {
        return *static_cast<T*>(BoxedPayload(boxed));
    }

private:
    InputManager* m_Input = nullptr;
    Object* m_PreviousInput = nullptr;
    bool m_OwnsClip = false;
    bool m_OwnsDispatcher = false;
};

TEST_F(GUIBindingTest, TheClipStackSeenThroughTheEvent)
{
    // One capture spans all three cases, so a message from any of them fails the test.
    LogCapture log;
    EXPECT_EQ(Run("EmptyStackClipsToZero"), "");
    EXPECT_EQ(Run("EventFollowsThePushedClip"), "");
    EXPECT_EQ(Run("PivotsAndClipRoundTrips"), "");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GUIBindingTest, UnbalancedStacksLogAndStayUsable)
{
    const std::string pushing =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced (type:";
    struct Case
    {
        const char* method;
        int type;
        const char* message; // null for none
    };
    // Of the three types ended unbalanced, only 7 is expected to log. Its message is put together
    // below from the type, which is why these rows hold null.
    const Case cases[] = {
        {"PushOnAnEmptyStack", 0, "GUIClip pushing empty stack not allowed."},
        {"PopTheRoot", 0, "Invalid GUIClip stack popping"},
        {"EndUnbalanced", 7, nullptr},
        {"EndUnbalanced", 12, nullptr},
        {"EndUnbalanced", 11, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.type));
        // Each round starts from an ended stack, so clips left by one case cannot affect the next.
        // It comes before the capture, which keeps anything logged by this step out of the count.
        GetGUIClipState().EndThroughException();
        LogCapture log;
        // The argument is passed by address as a plain void pointer, which the const row does not
        // allow, hence the copy.
        int type = c.type;
        if (std::strcmp(c.method, "EndUnbalanced") == 0)
        {
            ASSERT_EQ(Run(c.method, {&type}), "");
            // The pushed clip is removed either way; the root stays.
            EXPECT_EQ(GetGUIClipState().GetClipCount(), 1u);
            // Completes the prefix, so the expected message ends in "(type:7)".
            if (type == 7)
                EXPECT_EQ(log.Messages(), std::vector<std::string>{pushing + "7)"});
            else
                EXPECT_EQ(log.Count(), 0u);
            // The message of these rows is null and must not reach the std::string built from it
            // below.
            continue;
        }
        ASSERT_EQ(Run(c.method), "");
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(GUIBindingTest, ASingularMatrixKeepsThePreviousInverse)
{
    LogCapture log;
    EXPECT_EQ(Run("SingularMatrix"), "");
    // Compared as text, so the spelling has to stay exactly as the engine logs it.
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                             "Did you scale by 0 on Z-axis?"));
}

TEST_F(GUIBindingTest, AZeroWidthClipRectGivesAnInfiniteScaleSilently)
{
    LogCapture log;
    ASSERT_EQ(Run("ZeroWidthClipRect"), "");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(GetGUIClipRect(), Rectf(5, 6, 0, 10));
    const Matrix4x4f& mask =
        m_Device.GetBuiltinParamValues().GetMatrixParam(FindBuiltinMatrixParam("_GUIClipTextureMatrix"));
    // Only the x scale suffers from the zero width: with a height of 10 the y scale stays finite
    // at 0.0875. The infinity is the expected result, and the empty log shows that it passes
    // without a message.
    EXPECT_TRUE(std::isinf(mask.Get(0, 0)));
    EXPECT_FLOAT_EQ(mask.Get(1, 1), 0.0875f);
    EXPECT_EQ(mask.Get(2, 2), 0.0f);
}

TEST_F(GUIBindingTest, CommandNamesAreOwnedPerEvent)
{
    EXPECT_EQ(Run("CommandNamesAreOwnedCopies"), "");
    EXPECT_EQ(Run("DroppedEventsFreeTheirTexts"), "");
}

TEST_F(GUIBindingTest, ControlIDsAndDestroyedLists)
{
    IDListState list;
    // The case takes the address as a value, so the argument is a pointer to this variable. The
    // list itself stays on the native stack, where its entries can be counted afterwards.
    void* address = &list;
    EXPECT_EQ(Run("ControlIDsFollowTheHints", {&address}), "");
    EXPECT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(Run("DestroyedListsRaise"), "");
}

TEST_F(GUIBindingTest, DispatcherFlagsAndConstants)
{
    EXPECT_EQ(Run("FlagsAndConstants"), "");
    const GUIDispatcher& dispatcher = GetGUIDispatcher();
    // The numbers 3, -1 and 42 all differ, so a setter that wrote to another one's field would be
    // noticed.
    EXPECT_EQ(dispatcher.GetDepth(), 3);
    EXPECT_EQ(dispatcher.GetKeyboardDirection(), -1);
    EXPECT_EQ(dispatcher.GetKeyboardScriptInstanceID(), 42);
    EXPECT_TRUE(dispatcher.GetDidGUIWindowsEatLastEvent());
    EXPECT_EQ(Run("GizmosDrawNothing"), "");
}

TEST_F(GUIBindingTest, ColoursAndEnabledFlagReachTheStyles)
{
    ASSERT_EQ(Run("Colors"), "");
    // Each of the three colours is a different primary, which exposes a setter that reaches the
    // wrong one.
    EXPECT_EQ(GUIStyle::GetColor(), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(GUIStyle::GetBackgroundColor(), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(GUIStyle::GetContentColor(), ColorRGBAf(0, 0, 1, 1));
    EXPECT_FALSE(GUIStyle::GetGUIEnabled());
}

TEST_F(GUIBindingTest, TheCopyBufferGoesThroughTheClipboard)
{
    // Declared before its hooks, so that it outlives them.
    RecordingClipboard clipboard;
    ScopedHooks<DeviceHooks> hooks(&clipboard);
    EXPECT_EQ(Run("CopyBufferRoundTrip"), "");
    EXPECT_EQ(clipboard.text, "");
}

TEST_F(GUIBindingTest, OnlyTheFirstDefaultSkinExists)
{
    MonoBehaviour* skin = Loose(Script("GUICaseSkin"));
    // Without a managed twin the expected value for index 0 would be null as well, and the loop
    // could not tell the skin from a missing one.
    ASSERT_NE(WrapNativeObject(skin), nullptr);
    SkinResource resources(*skin);
    for (int index : {0, 1, 2, 3, -1})
    {
        int number = index;
        EXPECT_EQ(Result("LoadSkin", {&number}), index == 0 ? WrapNativeObject(skin) : nullptr) << index;
    }
}

TEST_F(GUIBindingTest, TheWindowsListIsTheManagersObject)
{
    // Checked first, because two nulls would compare as equal below.
    ASSERT_NE(GetTestMonoManager().GetGUIIDList(), nullptr);
    EXPECT_EQ(Result("WindowsIDList"), GetTestMonoManager().GetGUIIDList());
}

TEST_F(GUIBindingTest, AStyleAppliesEveryFieldToItsRecord)
{
    Font& font = MakeHandMadeFont();
    auto* background = NewTestObject<Texture2D>();
    MonoObject* managed = Result("AppliedStyle", {WrapNativeObject(&font), WrapNativeObject(background)});
    ASSERT_NE(managed, nullptr);
    // The address leads to the record of the managed style itself, not to a copy, so it is read
    // only before the clean-up case at the end.
    const auto* record = Unboxed<const GUIStyle*>(Result("StyleAddress", {managed}));
    ASSERT_NE(record, nullptr);
    // Lists the sides as left, right, top, bottom. The expected numbers are all different, so
    // swapped sides or mixed-up offsets fail.
    const auto offset = [](const RectOffset& o) { return std::vector<int>{o.left, o.right, o.top, o.bottom}; };
    EXPECT_EQ(offset(record->border), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(offset(record->padding), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(offset(record->margin), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(offset(record->overflow), (std::vector<int>{-1, -2, -3, -4}));
    EXPECT_EQ(record->onFocused.background.GetInstanceID(), background->GetInstanceID());
    EXPECT_EQ(record->onFocused.textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    // The normal state was left alone: ID 0 shows that the background went to onFocused and not
    // here too.
    EXPECT_EQ(record->normal.background.GetInstanceID(), 0);
    EXPECT_EQ(record->font.GetInstanceID(), font.GetInstanceID());
    EXPECT_EQ(record->alignment, 8);
    EXPECT_TRUE(record->wordWrap);
    EXPECT_EQ(record->clipping, 1);
    EXPECT_EQ(record->imagePosition, GUIStyle::kTextOnly);
    EXPECT_EQ(record->contentOffset, Vector2f(1.5f, -2.5f));
    EXPECT_EQ(record->clipOffset, Vector2f(3.0f, 4.0f));
    EXPECT_EQ(record->fixedWidth, 0.0f);
    EXPECT_EQ(record->fixedHeight, 30.0f);

    // Measured from C# as natively, with the text handed over as it is.
    MonoString* text = Text("ab ba\tab");
    const Vector2f measured = Unboxed<Vector2f>(Result("CalcSize", {managed, text}));
    const Vector2f native = record->CalcSize(UTF16Text(text), nullptr);
    // A fixedWidth of 0 leaves the width to be measured from the text, while the height is simply
    // the fixedHeight of 30.
    EXPECT_GT(native.x, 11.0f);
    EXPECT_EQ(native.y, 30.0f);
    EXPECT_EQ(measured, native);

    EXPECT_EQ(Run("TextsOfAnyLength", {managed}), "");
    // Has to come last, since the steps above still need the style intact.
    EXPECT_EQ(Run("CleanedUpStylesRaise", {managed}), "");
    DestroySingleObject(background);
    DestroyObjectLocked(&font);
}

TEST_F(GUIBindingTest, ANullDefaultFontFallsBackToTheBuiltInOrNone)
{
    Font& font = MakeHandMadeFont();
    // Has no font of its own, so GetCurrentFont shows which default is in force.
    const GUIStyle style;
    ASSERT_EQ(Run("SetDefaultFont", {WrapNativeObject(&font)}), "");
    EXPECT_EQ(style.GetCurrentFont(), &font);
    // Also takes the font out of the shared default before it is destroyed. This fixture provides
    // no built-in font, so the lookup ends in null and a logged message.
    ASSERT_EQ(Run("SetDefaultFont", {nullptr}), "");
    LogCapture log;
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load default font or font material!"));
    DestroyObjectLocked(&font);
}
