#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/gui/Recorder/GUIRecording.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Compares floats by their hex form, so that no decimal rounding can hide a difference.
std::string F(float value)
{
    return FloatHex(value);
}

std::string Floats(std::initializer_list<float> values)
{
    std::string text = "[";
    // A length of 1 means that just the bracket is there, so the first value gets no space before
    // it: two values give "[", the first, a space, the second, "]".
    for (float value : values)
        text += (text.size() == 1 ? "" : " ") + F(value);
    return text + "]";
}

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("GUIForwarding", "");
}

class GUIForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        // Recording needs the runtime started above. Taking the calls straight afterwards discards
        // whatever was recorded before the test's own work.
        RecordGUICalls();
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // A scripted result stays in force until it is replaced, so these two go back to zero for
        // the tests that follow.
        ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {0});
        ScriptRecordedResult("MirunEngine.Event::ConvertStringToCString", std::intptr_t {0});
        TakeRecordedCalls();
    }

    // In the resulting text the two receivers read as first and second, another object as other,
    // and several calls are joined by "; ".
    static std::string Forwarded(const char* method, Receivers receivers = {nullptr, nullptr})
    {
        return ForwardedOnReceivers(Cases(), method, receivers);
    }
};

TEST_F(GUIForwarding, KeyDescriptionsFollowTheKeyTable)
{
    LogCapture log;
    ASSERT_EQ(RunManagedCase(Cases(), "KeyDescriptions"), "");
    // Three descriptions are reported. The first two messages must quote the offending text, which
    // for the first is empty.
    ASSERT_EQ(log.Count(), 3u);
    EXPECT_NE(log.Messages()[0].find("''"), std::string::npos) << log.Messages()[0];
    EXPECT_NE(log.Messages()[1].find("'nosuchkey'"), std::string::npos) << log.Messages()[1];
}

TEST_F(GUIForwarding, AnyKeyDescriptionGivesAnEventOrOneLogLine)
{
    LogCapture log;
    int count = 20000;
    MonoObject* unnamed = nullptr;
    // The managed method returns a boxed int, the number of events left without a name, which
    // bounds the log lines from above. The check for more than zero makes sure that the random
    // descriptions reached the reporting path at all.
    ASSERT_EQ(CallManagedStatic(Cases(), "KeyDescriptionFuzz", {&count}, &unnamed), "");
    // Every unnamed event that is not a bare one logged once at most.
    EXPECT_LE(log.Count(), static_cast<std::size_t>(*static_cast<int*>(mono_object_unbox(unnamed))));
    EXPECT_GT(log.Count(), 0u);
}

TEST_F(GUIForwarding, TheCurrentEventIsFilteredByTheGUIAndClipFlags)
{
    for (MonoBoolean clipping : {MonoBoolean {0}, MonoBoolean {1}})
    {
        ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", clipping);
        EXPECT_EQ(RunManagedCase(Cases(), "FilteredTypes", {&clipping}), "") << int {clipping};
    }
    ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {0});
    EXPECT_EQ(RunManagedCase(Cases(), "TypesForControl"), "");
}

TEST_F(GUIForwarding, EventMembers)
{
    EXPECT_EQ(RunManagedCase(Cases(), "ModifiersAndFixedMembers"), "");
    EXPECT_EQ(RunManagedCase(Cases(), "HashAndEquality"), "");
}

TEST_F(GUIForwarding, CommandNamesAndCopiesGoThroughTheNativeText)
{
    MonoObject* event = NewEngineObject("Event");
    EXPECT_EQ(Forwarded("SetCommandName", {event, nullptr}), "ConvertStringToCString(0x0, \"x\")");
    EXPECT_EQ(Forwarded("ReadCommandName", {event, nullptr}), "ConvertCStringToString(0x0)");
    EXPECT_EQ(Forwarded("CopyEvent", {event, nullptr}), "CopyInternal(first, other)");
}

// Only an event that holds a text releases it, once.
TEST_F(GUIForwarding, DroppedEventsReleaseTheirTextOnce)
{
    // Gives every named event a non-null text pointer, so there is something to release when it is
    // dropped.
    ScriptRecordedResult("MirunEngine.Event::ConvertStringToCString", std::intptr_t {0x1234});
    int count = 1000;
    ASSERT_EQ(RunManagedCase(Cases(), "DropNamedEvents", {&count}), "");
    int released = 0;
    for (const RecordedCall& call : TakeRecordedCalls())
        if (call.name == "MirunEngine.Event::ConvertStringToCString" && call.arguments[1].bits == 0)
        {
            EXPECT_EQ(call.arguments[0].bits, 0x1234u);
            ++released;
        }
    // The copies are made by the (recording) native copy and hold no text.
    ExpectDroppedReleased(released, count);
}

TEST_F(GUIForwarding, ShortPushesUseTheCurrentEventAndZeroOffsets)
{
    ScriptRecordedResult("MirunEngine.GUIClip::get_enabled", MonoBoolean {1});
    // The type is written straight behind the object header, where m_Type lies at offset 0
    // according to the record test at the end. It comes back as the 0x7 in the expected pushes.
    MonoObject* repaint = NewEngineObject("Event");
    *reinterpret_cast<int*>(reinterpret_cast<char*>(repaint) + sizeof(MonoObject)) = 7;
    const std::string rect = Floats({1, 2, 3, 4});
    // A repaint's type needs no clip flag; the case puts the GUI's state back
    // when it is done.
    const std::string reset = "Internal_SetEnabled(0x1)";
    // The caller gives no offsets, so both reach the native call as zero pairs. The scrolled push
    // below fills the first pair with 5 and 6.
    EXPECT_EQ(Forwarded("PushDuringRepaint", {repaint, nullptr}),
              "INTERNAL_CALL_Push(first, 0x7, " + rect + ", [0x0 0x0], [0x0 0x0], 0x0); " + reset);
    EXPECT_EQ(Forwarded("PushScrolled", {repaint, nullptr}),
              "INTERNAL_CALL_Push(first, 0x7, " + rect + ", " + Floats({5, 6}) +
                  ", [0x0 0x0], 0x0); " + reset);
}

TEST_F(GUIForwarding, ClipMembersPassTheirValuesByReference)
{
    // The zero pair is the managed variable handed over for the result, as it stands before the
    // native side fills it.
    EXPECT_EQ(Forwarded("ReadAbsoluteMouse"), "INTERNAL_GetAbsoluteMousePosition([0x0 0x0])");
    EXPECT_EQ(Forwarded("SetAbsoluteScroll"), "INTERNAL_CALL_SetAbsoluteGUIScroll(" + Floats({1, 2}) + ")");
    EXPECT_EQ(Forwarded("ClipPoint"), "INTERNAL_CALL_Clip_Vector2_icall(" + Floats({1, 2}) + ")");
    EXPECT_EQ(Forwarded("UnclipRect"), "INTERNAL_CALL_Unclip_Rect_icall(" + Floats({1, 2, 3, 4}) + ")");
}

TEST_F(GUIForwarding, GizmosShapeTheirArguments)
{
    const std::string rect = Floats({1, 2, 3, 4});
    // The native call takes two end points, so the direction is added to the start: (1, 2, 3) with
    // 5 along z ends at (1, 2, 8).
    EXPECT_EQ(Forwarded("DrawRay"), "INTERNAL_CALL_DrawLine(" + Floats({1, 2, 3}) + ", " + Floats({1, 2, 8}) + ")");
    EXPECT_EQ(Forwarded("DrawRayOfARay"),
              "INTERNAL_CALL_DrawLine(" + Floats({1, 2, 3}) + ", " + Floats({1, 2, 4}) + ")");
    EXPECT_EQ(Forwarded("DrawIcon"), "INTERNAL_CALL_DrawIcon(" + Floats({1, 2, 3}) + ", \"n\", 0x1)");
    MonoObject* texture = NewEngineObject("Texture2D");
    MonoObject* material = NewEngineObject("Material");
    // The short form fills in zero borders and a null material; the next two calls each supply one
    // of these.
    EXPECT_EQ(Forwarded("DrawTexture", {texture, nullptr}),
              "INTERNAL_CALL_DrawGUITexture(" + rect + ", first, 0x0, 0x0, 0x0, 0x0, null)");
    EXPECT_EQ(Forwarded("DrawTextureBorders", {texture, nullptr}),
              "INTERNAL_CALL_DrawGUITexture(" + rect + ", first, 0x1, 0x2, 0x3, 0x4, null)");
    EXPECT_EQ(Forwarded("DrawTextureMaterial", {texture, material}),
              "INTERNAL_CALL_DrawGUITexture(" + rect + ", first, 0x0, 0x0, 0x0, 0x0, second)");
    EXPECT_EQ(Forwarded("ReadColor"), "INTERNAL_get_color([0x0 0x0 0x0 0x0])");
}

// The one texture drawing of each image, as its record holds it.
TEST_F(GUIForwarding, ImagesFillTheTextureRecord)
{
    MonoObject* texture = NewEngineObject("Texture2D");
    // Two separate materials let the checks below tell which of them a drawing picked.
    MonoObject* blend = NewEngineObject("Material");
    MonoObject* blit = NewEngineObject("Material");
    ScriptRecordedResult("MirunEngine.GUI::get_blendMaterial", reinterpret_cast<std::uintptr_t>(blend));
    ScriptRecordedResult("MirunEngine.GUI::get_blitMaterial", reinterpret_cast<std::uintptr_t>(blit));
    // The size of 64 by 32 makes the texture 2:1, on which the crop below depends.
    ScriptRecordedResult("MirunEngine.Texture::Internal_GetWidth", std::int32_t {64});
    ScriptRecordedResult("MirunEngine.Texture::Internal_GetHeight", std::int32_t {32});
    // Runs one managed drawing and returns the records it passed to DrawTexture. Taking the calls
    // empties the recording, so drawings do not mix.
    auto drawn = [&](const char* method) {
        EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ImageDrawing", ""), method, {texture}), "") << method;
        std::vector<TextureDrawArguments> records;
        for (const RecordedCall& call : TakeRecordedCalls())
            if (call.name == "MirunEngine.Graphics::DrawTexture")
            {
                TextureDrawArguments record {};
                EXPECT_EQ(call.arguments[0].bytes.size(), sizeof record);
                // The size check above does not stop the test, so the copy is limited to the bytes
                // present and the rest of the record stays zero.
                std::memcpy(&record, call.arguments[0].bytes.data(), std::min(sizeof record, call.arguments[0].bytes.size()));
                records.push_back(record);
            }
        return records;
    };
    auto rect = [](const float (&r)[4]) { return Floats({r[0], r[1], r[2], r[3]}); };

    std::vector<TextureDrawArguments> records = drawn("CropToTheTexturesOwnAspect");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(rect(records[0].screenRect), Floats({0, 0, 100, 100}));
    // Filling a square from a 2:1 texture shows 1 / 2 = 0.5 of its width, centred by an offset of
    // (1 - 0.5) / 2 = 0.25, at full height.
    EXPECT_EQ(rect(records[0].sourceRect), Floats({0.25f, 0, 0.5f, 1})) << "a 2:1 texture cropped into a square";
    EXPECT_EQ(records[0].texture, texture);
    EXPECT_EQ(records[0].material, blend);
    // Widening to int makes a mismatch print as numbers.
    EXPECT_EQ(std::vector<int>(records[0].color, records[0].color + 4), (std::vector<int> {255, 127, 0, 255})) << "the tint as bytes";
    EXPECT_EQ(std::vector<int>(records[0].borders, records[0].borders + 4), (std::vector<int> {0, 0, 0, 0}));

    records = drawn("BlitARegion");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(rect(records[0].screenRect), Floats({1, 2, 3, 4}));
    EXPECT_EQ(rect(records[0].sourceRect), Floats({0.5f, 0.5f, 0.25f, 0.25f}));
    // A blit takes the other material, and its source region arrives unchanged.
    EXPECT_EQ(records[0].material, blit);

    EXPECT_TRUE(drawn("AnUnknownFitDrawsNothing").empty());
}

TEST_F(GUIForwarding, ContentsAndOffsets)
{
    EXPECT_EQ(RunManagedCase(Cases(), "Contents"), "");
    EXPECT_EQ(RunManagedCase(Cases(), "Offsets"), "");
    EXPECT_TRUE(TakeRecordedCalls().empty()) << "records without a style refresh nothing";
}

TEST_F(GUIForwarding, OwnedRecordsRefreshTheirStyleOncePerChange)
{
    MonoObject* style = NewEngineObject("GUIStyle");
    const std::string refresh = "Internal_ApplyToCache(first)";
    std::string expected;
    // Builds the same refresh six times, joined as Forwarded joins calls, so a missing refresh and
    // a surplus one both fail.
    for (int i = 0; i < 6; ++i)
        expected += (i == 0 ? "" : "; ") + refresh;
    EXPECT_EQ(Forwarded("OwnedRecordsRefresh", {style, nullptr}), expected);
}

// The host and the native GUI read the event's record in place.
TEST(GUIEventRecord, FieldsFollowTheObjectHeaderInOrder)
{
    // A field added, resized or moved in the managed class shifts what native code reads. The
    // two-float positions take 8 bytes each, from 4 and 12, and m_Character and m_KeyCode have 2
    // bytes each, at 36 and 38, so m_CommandName starts at 40.
    MonoClass* event = GetTestMonoManager().GetEngineClass("Event");
    const std::pair<const char*, int> fields[] = {
        {"m_Type", 0},       {"m_MousePosition", 4}, {"m_Delta", 12},     {"m_Button", 20},     {"m_Modifiers", 24},
        {"m_Pressure", 28}, {"m_ClickCount", 32},   {"m_Character", 36}, {"m_KeyCode", 38}, {"m_CommandName", 40},
    };
    for (const auto& [name, offset] : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(event, name);
        ASSERT_NE(field, nullptr) << name;
        // Mono's offset counts from the start of the object, so the header's size is subtracted to
        // get the place within the record.
        EXPECT_EQ(static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject)), offset) << name;
    }
}
} // namespace
