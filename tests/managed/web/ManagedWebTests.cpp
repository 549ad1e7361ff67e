/*
 * Exercises the scripts' web classes in two ways. The codec, form and header cases do their checks
 * in managed code and return an empty text on success. The request tests go through the player's
 * download to a local server: a route is set up, a script starts the request, the main run loop
 * turns until the script reports it done, and then the decoded text or the request the server
 * recorded is examined.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/managed/ManagedTestHarness.h"

using quorva::testing::LoopbackHttpServer;

namespace
{
// Upper limit handed to the run loop's wait, so a request that never finishes fails its test
// instead of hanging it.
constexpr double kPatience = 10.0;

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ManagedWebCases", "");
}

std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// For cases that return an object to work with instead of a verdict. The result starts as null,
// and an error is noted as a test failure without leaving the calling test.
MonoObject* CallCase(const char* method, std::initializer_list<void*> arguments)
{
    MonoObject* result = nullptr;
    EXPECT_EQ(CallManagedStatic(Cases(), method, arguments, &result), "") << method;
    return result;
}

TEST(ManagedWebCodec, EscapesAndUnescapesBytes)
{
    EXPECT_EQ(RunCase("Codec"), "");
    EXPECT_EQ(RunCase("UrlEscaping"), "");
}

TEST(ManagedWebForm, TextOnlyFormsAreUrlEncoded)
{
    EXPECT_EQ(RunCase("UrlEncodedForm"), "");
}

TEST(ManagedWebForm, AFileMakesTheWholeFormMultipart)
{
    EXPECT_EQ(RunCase("MultipartForm"), "");
    EXPECT_EQ(RunCase("FileKinds"), "");
}

TEST(ManagedWebForm, BoundariesAreFortyDigitsAndLetters)
{
    EXPECT_EQ(RunCase("Boundaries"), "");
}

TEST(ManagedWebForm, NamesThatCouldBreakTheirParameterAreEncodedWords)
{
    EXPECT_EQ(RunCase("EncodedNames"), "");
}

TEST(ManagedWebHeaders, FlattenedAndParsed)
{
    EXPECT_EQ(RunCase("Headers"), "");
}

// Requests from scripts through the player's download to a loopback server.
class ManagedWebRequestTest : public MonoBehaviourTest
{
protected:
    // The runtime comes up first and the server last. TearDown goes in reverse, so the server is
    // stopped and the downloads are uninstalled while the runtime they work with still exists.
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        InstalliPhoneDownloads();
        m_Server.start();
    }
    void TearDown() override
    {
        m_Server.stop();
        UninstalliPhoneDownloads();
        MonoBehaviourTest::TearDown();
    }

    MonoString* Url(const char* path) const { return StdStringToManaged(m_Server.url(path)); }

    // A reply of these bytes under this content type, fetched until done.
    MonoObject* Fetched(const char* path, const std::string& body, const std::string& contentType)
    {
        LoopbackHttpServer::Reply reply = LoopbackHttpServer::Reply::withBody(body);
        reply.contentType = contentType;
        // The route has to exist before the script starts the request, or the server would have no
        // reply for this path.
        m_Server.route("GET", path, reply);
        MonoObject* www = CallCase("Get", {Url(path)});
        // EXPECT and not ASSERT, because gtest's fatal checks need a function returning void.
        // After a timeout the unfinished request is still returned.
        EXPECT_TRUE(RunUntilDone(www)) << path;
        return www;
    }

    // Turns the main loop while asking the script again and again. Mono hands a bool back boxed in
    // an object, hence the unboxing before the comparison with zero.
    static bool RunUntilDone(MonoObject* www)
    {
        return foundation::RunLoop::main().runUntil(
            [www] { return *static_cast<MonoBoolean*>(mono_object_unbox(CallCase("IsDone", {www}))) != 0; },
            kPatience);
    }

    static std::string Text(MonoObject* www)
    {
        // A managed string is a reference type, so the returned object is the string itself and
        // needs a cast, not an unboxing.
        return ManagedStringToStdString(reinterpret_cast<MonoString*>(CallCase("Text", {www})));
    }

    LoopbackHttpServer m_Server;
};

// The download has no response headers yet: text is UTF-8.
TEST_F(ManagedWebRequestTest, TextOfAResponseIsDecoded)
{
    // C3 A4 is one character in UTF-8. Read as Latin-1 it would become two, and come back as the
    // four bytes C3 83 C2 A4.
    EXPECT_EQ(Text(Fetched("/text", "\xC3\xA4", "text/plain")), "\xC3\xA4");
}

TEST_F(ManagedWebRequestTest, TextAndHeadersRaiseUntilTheRequestIsDone)
{
    LoopbackHttpServer::Reply held = LoopbackHttpServer::Reply::withBody("late", 200, 5.0);
    m_Server.route("GET", "/held", held);
    MonoObject* www = CallCase("Get", {Url("/held")});
    // The loop is deliberately not run between Get and this case, which needs a request still in
    // progress. Dispose then ends it before TearDown stops the server.
    EXPECT_EQ(RunCase("NotDoneYet", {www}), "");
    EXPECT_EQ(RunCase("Dispose", {www}), "");
}

// The server's own multipart parser reads back what the form wrote.
TEST_F(ManagedWebRequestTest, AFormIsPostedWithItsBodyAndType)
{
    m_Server.route("POST", "/form", LoopbackHttpServer::Reply::withBody("ok"));
    MonoObject* www = CallCase("PostForm", {Url("/form")});
    ASSERT_TRUE(RunUntilDone(www));
    // Kept in a local vector because the references to the request and its parts below point into
    // it.
    const std::vector<LoopbackHttpServer::RecordedRequest> requests = m_Server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const LoopbackHttpServer::RecordedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    const auto type = request.headers.find("Content-Type");
    ASSERT_NE(type, request.headers.end());
    // A search from position 0 backwards can match only at the start, so 0 means "begins with".
    // The boundary after the quote is left uncompared.
    EXPECT_EQ(type->second.rfind("multipart/form-data; boundary=\"", 0), 0u) << type->second;
    // Stops here on a wrong count, since both parts are indexed below. Their order is checked as
    // well: the file comes first, then the text field, which has no filename but names its
    // charset.
    ASSERT_EQ(request.formParts.size(), 2u);
    const LoopbackHttpServer::FormPart& file = request.formParts[0];
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.filename, "f.bin");
    EXPECT_EQ(file.contentType, "application/octet-stream");
    EXPECT_EQ(file.content, "abc");
    const LoopbackHttpServer::FormPart& note = request.formParts[1];
    EXPECT_EQ(note.name, "note");
    EXPECT_EQ(note.filename, "");
    EXPECT_EQ(note.contentType, "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(note.content, "hi there");
}
} // namespace
