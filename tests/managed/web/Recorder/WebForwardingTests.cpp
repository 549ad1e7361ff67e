/*
 * Checks what the scripts' WWW class passes to the engine and how it decodes a response, with no
 * download behind it. Recorders stand in for the internal calls and answer with scripted results,
 * so a test chooses the headers and bytes, runs a managed case on one request object and looks at
 * the text or the recorded calls. Recording and scripted results are shared between tests, which
 * is why the fixture clears both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The static's initialiser runs once per process, so calling this from every SetUp registers each
// recorder a single time. The signatures must agree with the managed declarations; the leading
// object is the instance the method is called on.
void RecordWebCalls()
{
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.WWW::get_isDone", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.WWW::get_responseHeadersString", MonoString*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.WWW::get_bytes", MonoArray*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.WWW::GetTexture", MonoObject*(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.WWW::GetAudioClip", MonoObject*(MonoObject*, MonoBoolean, MonoBoolean, int)>();
        RecordInternalCall<"MirunEngine.WWW::DestroyWWW", void(MonoObject*, MonoBoolean)>();
        return true;
    }();
    (void)registered;
}

// Takes the whole recording, so calls that fail the filter are gone too. DestroyWWW is left out to
// keep the end of a request's life out of the accessor texts; the dispose test reads the raw
// recording instead.
std::vector<RecordedCall> WebCalls()
{
    std::vector<RecordedCall> own;
    for (RecordedCall& call : TakeRecordedCalls())
        if (call.name.starts_with("MirunEngine.WWW::") && call.name != "MirunEngine.WWW::DestroyWWW")
            own.push_back(std::move(call));
    return own;
}

MonoArray* Bytes(const std::string& bytes)
{
    // The length comes from the string's size, not from a terminator, so zero bytes would be kept.
    // Setting elements as char stores each byte unchanged: "\xE4" becomes an array of length 1.
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        mono_array_set(array, char, i, bytes[i]);
    return array;
}

class WebForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordWebCalls();
        m_Request = NewEngineObject("WWW");
        // A strong, unpinned handle: it keeps the collector from reclaiming the request while
        // native code holds it, until TearDown frees it.
        m_Handle = mono_gchandle_new(m_Request, 0);
        m_Object = NewEngineObject("Object");
        // Text and headers raise while a request is not done, so it has to look finished before a
        // case reads them.
        ScriptRecordedResult("MirunEngine.WWW::get_isDone", MonoBoolean {1});
        ScriptRecordedResult("MirunEngine.WWW::GetTexture", m_Object);
        ScriptRecordedResult("MirunEngine.WWW::GetAudioClip", m_Object);
        TakeRecordedCalls();
    }
    // A 64-bit zero serves as false and as a null pointer alike, so one loop resets all five
    // results and no later test is handed this one's objects.
    void TearDown() override
    {
        for (const char* name : {"MirunEngine.WWW::get_isDone", "MirunEngine.WWW::get_responseHeadersString",
                                 "MirunEngine.WWW::get_bytes", "MirunEngine.WWW::GetTexture",
                                 "MirunEngine.WWW::GetAudioClip"})
            ScriptRecordedResult(name, std::uint64_t {0});
        mono_gchandle_free(m_Handle);
    }

    MonoClass* Cases() const { return GetTestMonoManager().FindClassInAssemblies("WebForwarding", ""); }

    std::string Forwarded(const char* method)
    {
        EXPECT_EQ(RunManagedCase(Cases(), method, {m_Request}), "") << method;
        return DescribeRecordedCalls(WebCalls(), {m_Request, nullptr});
    }

    // The response's text when the download answers these headers and bytes.
    std::string TextOf(const std::string& headers, const std::string& bytes)
    {
        // Both answers must be in place before the case runs, as the managed getter fetches them
        // during the call.
        ScriptRecordedResult("MirunEngine.WWW::get_responseHeadersString", StdStringToManaged(headers));
        ScriptRecordedResult("MirunEngine.WWW::get_bytes", Bytes(bytes));
        MonoObject* text = nullptr;
        EXPECT_EQ(CallManagedStatic(Cases(), "Text", {m_Request}, &text), "");
        // A null string gets its own text, so it cannot be mistaken for an empty response.
        return text != nullptr ? ManagedStringToStdString(reinterpret_cast<MonoString*>(text)) : "(null)";
    }

    MonoObject* m_Request = nullptr;
    MonoObject* m_Object = nullptr;
    std::uint32_t m_Handle = 0;
};

TEST_F(WebForwarding, AccessorsAskForTheirDefaults)
{
    // GetTexture's flag means unreadable, so the plain accessor passes 0. For audio the first flag
    // is 1 unless the 2D case clears it, the second is set only by the streamed case, and the last
    // argument stays 0 in all three rows.
    const struct
    {
        const char* method;
        const char* expected;
    } rows[] = {
        {"Texture", "GetTexture(first, 0x0)"},
        {"UnreadableTexture", "GetTexture(first, 0x1)"},
        {"AudioClip", "GetAudioClip(first, 0x1, 0x0, 0x0)"},
        {"AudioClip2D", "GetAudioClip(first, 0x0, 0x0, 0x0)"},
        {"StreamedClip", "GetAudioClip(first, 0x1, 0x1, 0x0)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Forwarded(row.method), row.expected) << row.method;
}

TEST_F(WebForwarding, DisposeCancelsTheTransfer)
{
    RunManagedCase(Cases(), "Dispose", {m_Request});
    // The descriptions are joined without a separator, so a second destroy would lengthen the text
    // and fail the comparison. This shows that the request is destroyed exactly once.
    std::string destroyed;
    for (const RecordedCall& call : TakeRecordedCalls())
        if (call.name == "MirunEngine.WWW::DestroyWWW")
            destroyed += DescribeRecordedCall(call, {m_Request, nullptr});
    EXPECT_EQ(destroyed, "DestroyWWW(first, 0x1)");
}

// The charset of the response's content type decodes its text; an unknown
// one is logged once and read as UTF-8, as is a response without one.
TEST_F(WebForwarding, TextIsDecodedInTheCharsetTheResponseNames)
{
    // The same character in both encodings. A lone E4 is not valid UTF-8, so getting C3 A4 back
    // proves that the named charset was used.
    const std::string latin1 = "\xE4";
    const std::string utf8 = "\xC3\xA4";
    const std::string status = "HTTP/1.1 200 OK\r\n";
    EXPECT_EQ(TextOf(status + "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n", latin1), utf8);
    // Covers the loose spellings: a lower-case header name, a capitalised parameter, spaces around
    // the equals sign, single quotes and a trailing space.
    EXPECT_EQ(TextOf(status + "content-type: text/plain; Charset = 'ISO-8859-1' \r\n", latin1), utf8);
    EXPECT_EQ(TextOf(status + "Content-Type: text/plain\r\n", utf8), utf8);
    // A charset parameter without a value counts as none, as does an empty header text in the next
    // check.
    EXPECT_EQ(TextOf(status + "Content-Type: text/plain; charset\r\n", utf8), utf8);
    EXPECT_EQ(TextOf("", utf8), utf8);
    // Capturing starts only now, so the count of 1 belongs to the unknown charset alone.
    LogCapture log;
    EXPECT_EQ(TextOf(status + "Content-Type: text/plain; charset=no-such-charset\r\n", utf8), utf8);
    // Fatal on a wrong count, because the first message is indexed next.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("no-such-charset"), std::string::npos);
}
} // namespace
