/*
 * Sends lines through the logging macros and reads them back from a LogCapture, which takes the
 * place of the log sink for as long as it lives. The tests cover the method and line prefix, the
 * masking of secrets in parameters, whole lines under concurrent logging, and the return of the
 * previous sink. Each capture is created before the first line it should see.
 */
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using foundation::LogCapture;

TEST(Log, AppLineCarriesMethodAndLine) {
    LogCapture capture;
    // The + 1 assumes that the log call is on the very next line, so nothing may be inserted
    // between the two.
    const int line = __LINE__ + 1;
    APP_LOG("media to play,,,,,,,,=%s", "Abbey Road");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0],
              foundation::formatString("%s [Line %d] media to play,,,,,,,,=Abbey Road", __PRETTY_FUNCTION__, line));
}

TEST(Log, PlainLineHasNoPrefix) {
    LogCapture capture;
    PLAIN_LOG("Recording stopped after %d buffers", 12);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Recording stopped after 12 buffers"});
}

TEST(Log, FailingUrlNeverShowsItsSecrets) {
    LogCapture capture;
    // The secrets arrive through a %s argument, so masking has to cover the formatted text and not
    // just the format string.
    APP_LOG("Connection failed! Error - %s %s", "The request timed out.",
            "http://api.example.test/v2/query?appid=APPSECRET-123&input=weather&key=KEYSECRET_9");
    const std::string text = capture.text();
    EXPECT_EQ(text.find("APPSECRET"), std::string::npos) << text;
    EXPECT_EQ(text.find("KEYSECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("The request timed out. http://api.example.test/v2/query?appid=***&input=weather&key=***"),
              std::string::npos)
        << text;
}

TEST(Log, RedactionTable) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
    };
    // A masked value runs up to the next ampersand, hash sign or blank, so "key=ab=cd&x=1" becomes
    // "key=***&x=1". Names are matched with care: "key" and names ending in "_key" are masked,
    // while "monkey", "keyword" and "tokens" are left alone.
    const Case cases[] = {
        {"first query parameter", "http://h/q?appid=XYZ&q=1", "http://h/q?appid=***&q=1"},
        {"last parameter before a fragment", "http://h/q?q=1&key=K#top", "http://h/q?q=1&key=***#top"},
        {"account and password", "?api_account_id=42&api_password=p%40ss", "?api_account_id=***&api_password=***"},
        {"any name holding password, any case", "UserPassword=hunter2 next", "UserPassword=*** next"},
        {"value ends at a blank in prose", "failed: http://h/?key=K1 (timeout)", "failed: http://h/?key=*** (timeout)"},
        {"value holding an equals sign", "key=ab=cd&x=1", "key=***&x=1"},
        {"name ending in _key", "?chat=hi&iphone_key=D3V1CE", "?chat=hi&iphone_key=***"},
        {"name merely ending in key", "monkey=banana&keyword=x", "monkey=banana&keyword=x"},
        {"access tokens", "/me/feed?access_token=EAAB9z&oauth_token=T0k", "/me/feed?access_token=***&oauth_token=***"},
        {"name holding secret", "?client_secret=s3&tokens=4", "?client_secret=***&tokens=4"},
        {"empty value left alone", "?key=&q=1", "?key=&q=1"},
        {"no parameters", "Action cancelled.", "Action cancelled."},
    };
    for (const Case& c : cases) EXPECT_EQ(foundation::redactSecrets(c.in), c.out) << c.what;
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
    LogCapture capture;
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) PLAIN_LOG("worker %d line %d end", t, i);
        });
    }
    // All workers must be done before the lines are read and counted.
    for (std::thread& w : workers) w.join();
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // The end marker must be the last four characters; a line cut short or mixed with another
    // would break this or the count above.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(" end"), line.size() - 4) << line;
}

TEST(Log, CaptureRestoresThePreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        PLAIN_LOG("inner");
        EXPECT_TRUE(inner.contains("inner"));
    }
    // Logged after the inner capture is gone. The outer one holds just this line, so it did not
    // receive the inner text either.
    PLAIN_LOG("outer");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"outer"});
}

}  // namespace
