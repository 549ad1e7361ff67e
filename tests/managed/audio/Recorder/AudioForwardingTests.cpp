#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
using InitSignature = void(MonoObject*, MonoString*, int, int, int, MonoBoolean, MonoBoolean);

// Which callback fields the clip held when Init_Internal arrived.
std::string g_FieldsAtInit;

// Looks the field up on the object's own class. The runtime copies the reference into value, so
// null means that no callback was attached.
bool FieldSet(MonoObject* clip, const char* name)
{
    MonoObject* value = nullptr;
    mono_field_get_value(clip, mono_class_get_field_from_name(mono_object_get_class(clip), name), &value);
    return value != nullptr;
}

void InitSeeingTheFields(MonoObject* clip, MonoString* name, int length, int channels, int frequency,
                         MonoBoolean threeD, MonoBoolean stream)
{
    // Noted at the moment the call arrives; looking after the case had finished could not tell a
    // callback attached in time from one attached too late. The text reads "reader -" when just
    // the reader is there.
    g_FieldsAtInit = std::string(FieldSet(clip, "m_PCMReaderCallback") ? "reader" : "-") + " " +
                     (FieldSet(clip, "m_PCMSetPositionCallback") ? "position" : "-");
    // Hands the call to the usual recorder under the same name, so it takes its place in the list
    // between the others.
    InternalCallRecorderDetail::Recorder<"MirunEngine.AudioClip::Init_Internal", InitSignature>::Call(
        clip, name, length, channels, frequency, threeD, stream);
}

void RecordAudioCalls()
{
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.AudioSource::Play", void(MonoObject*, std::uint64_t)>();
        RecordInternalCall<"MirunEngine.AudioSource::INTERNAL_CALL_Stop", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AudioSource::INTERNAL_CALL_Pause", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AudioSource::PlayOneShot", void(MonoObject*, MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.AudioSource::GetOutputDataHelper", void(MonoObject*, MonoArray*, int)>();
        RecordInternalCall<"MirunEngine.AudioSource::GetSpectrumDataHelper",
                           void(MonoObject*, MonoArray*, int, int)>();
        // The listener's members are static: there is no receiver, and the array is the first
        // argument.
        RecordInternalCall<"MirunEngine.AudioListener::GetOutputDataHelper", void(MonoArray*, int)>();
        RecordInternalCall<"MirunEngine.AudioListener::GetSpectrumDataHelper", void(MonoArray*, int, int)>();
        RecordInternalCall<"MirunEngine.AudioClip::Construct_Internal", MonoObject*()>();
        // Registered by address because the function does more than record. Its parameters must
        // stay in step with InitSignature.
        RegisterInternalCall("MirunEngine.AudioClip::Init_Internal",
                             reinterpret_cast<const void*>(&InitSeeingTheFields));
        return true;
    }();
    (void)registered;
}

// The audio calls only: finalizers of other areas' objects may record at any time.
std::vector<RecordedCall> AudioCalls()
{
    std::vector<RecordedCall> own;
    // Taking empties the whole list, so calls from other areas are dropped here and not left for
    // the next test.
    for (RecordedCall& call : TakeRecordedCalls())
        if (call.name.starts_with("MirunEngine.Audio"))
            own.push_back(std::move(call));
    return own;
}

class AudioForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordAudioCalls();
        TakeRecordedCalls();
        m_Source = NewEngineObject("AudioSource");
        m_Clip = NewEngineObject("AudioClip");
        // Whatever clip a case creates is therefore m_Clip, which the text shows as "second".
        ScriptRecordedResult("MirunEngine.AudioClip::Construct_Internal", m_Clip);
        g_FieldsAtInit.clear();
    }
    // Zero is a null object, so later tests aren't handed this test's clip.
    void TearDown() override { ScriptRecordedResult("MirunEngine.AudioClip::Construct_Internal", std::uint64_t {0}); }

    // Runs the case and describes what it passed on; the source shows as
    // "first", the clip as "second".
    std::string Forwarded(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("AudioForwarding", "");
        EXPECT_EQ(RunManagedCase(cases, method, arguments), "") << method;
        return DescribeRecordedCalls(AudioCalls(), {m_Source, m_Clip});
    }

    MonoObject* m_Source = nullptr;
    MonoObject* m_Clip = nullptr;
};

TEST_F(AudioForwarding, ShortFormsCallTheFullFormsWithTheirDefaults)
{
    // An empty text means that the managed side turned the arguments down, or gave up, before any
    // audio call was made. In SourceReaders the array is "other" because the managed form
    // allocates it; the counts and channel numbers have to come through in their own places.
    const struct
    {
        const char* method;
        std::initializer_list<void*> arguments;
        std::string expected;
    } rows[] = {
        {"Play", {m_Source}, "Play(first, 0x0)"},
        {"Stop", {m_Source}, "INTERNAL_CALL_Stop(first)"},
        {"Pause", {m_Source}, "INTERNAL_CALL_Pause(first)"},
        {"PlayOneShot", {m_Source, m_Clip}, "PlayOneShot(first, second, " + FloatHex(1.0f) + ")"},
        {"PlayOneShotScaled", {m_Source, m_Clip}, "PlayOneShot(first, second, " + FloatHex(0.3f) + ")"},
        {"SourceReaders", {m_Source}, "GetOutputDataHelper(first, other, 0x2); GetSpectrumDataHelper(first, other, 0x1, 0x2)"},
        {"NegativeCounts", {m_Source}, ""},
        {"ClipAtPositionWithoutAClip", {}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Forwarded(row.method, row.arguments), row.expected) << row.method;
}

// The array forms hand the caller's own array on.
TEST_F(AudioForwarding, ArrayFormsPassTheCallersArray)
{
    MonoArray* samples = mono_array_new(mono_domain_get(), mono_get_single_class(), 32);
    // A managed array is an object, and its pointer can be compared as one.
    auto* asObject = reinterpret_cast<MonoObject*>(samples);
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("AudioForwarding", "");
    ASSERT_EQ(RunManagedCase(cases, "SourceReadersInPlace", {m_Source, samples}), "");
    // "second" stands for the very array passed in, so a copy made on the way would show as
    // "other".
    EXPECT_EQ(DescribeRecordedCalls(AudioCalls(), {m_Source, asObject}),
              "GetOutputDataHelper(first, second, 0x1); GetSpectrumDataHelper(first, second, 0x0, 0x5)");
    ASSERT_EQ(RunManagedCase(cases, "ListenerReaders", {samples}), "");
    // With no source to name, the array is listed first. The first two calls come from the forms
    // that make their own array, the last two from those that take the caller's.
    EXPECT_EQ(DescribeRecordedCalls(AudioCalls(), {asObject, nullptr}),
              "GetOutputDataHelper(other, 0x1); GetSpectrumDataHelper(other, 0x0, 0x1); "
              "GetOutputDataHelper(first, 0x0); GetSpectrumDataHelper(first, 0x1, 0x0)");
}

// The callbacks are in place before Init_Internal makes the sound.
TEST_F(AudioForwarding, CreateConstructsAttachesThenInitialises)
{
    // 0xAC44 is 44100, here both the length and the frequency, so the clip lasts one second; it
    // has two channels, is not 3D and streams. The Create3D row turns both flags round and uses 10
    // samples at 0x1F40, or 8000 Hz.
    const std::string init = "Construct_Internal(); Init_Internal(second, \"c\", 0xAC44, 0x2, 0xAC44, 0x0, 0x1)";
    const struct
    {
        const char* method;
        std::string expected;
        const char* fields;
    } rows[] = {
        {"CreatePlain", init, "- -"},
        {"CreateWithReader", init, "reader -"},
        {"CreateWithBoth", init, "reader position"},
        {"Create3D", "Construct_Internal(); Init_Internal(second, \"d\", 0xA, 0x1, 0x1F40, 0x1, 0x0)", "- position"},
    };
    for (const auto& row : rows)
    {
        // Each row needs a fresh clip, since attached callbacks stay on the object. With the clip
        // of CreateWithBoth, the last row would read "reader position" and not "- position". The
        // new clip has to be scripted again as well.
        m_Clip = NewEngineObject("AudioClip");
        ScriptRecordedResult("MirunEngine.AudioClip::Construct_Internal", m_Clip);
        EXPECT_EQ(Forwarded(row.method), row.expected) << row.method;
        EXPECT_EQ(g_FieldsAtInit, row.fields) << row.method;
    }
}

TEST_F(AudioForwarding, CallbackListsAreReadOncePerInvocation)
{
    // Running the callbacks stays on the managed side, so no audio call is expected, and what the
    // handlers saw is judged by the case itself.
    EXPECT_EQ(Forwarded("HandlerLists", {m_Clip}), "");
    EXPECT_EQ(Forwarded("ThrowingHandler", {m_Clip}), "");
}
} // namespace
