#pragma once
// The app's process log. Every app line reads "<method> [Line <n>] <message>";
// the recorder and the recognition client write plain lines. Each line passes
// through the secret redaction before it reaches the sink, so a failing URL
// with an application id or key in its query never shows that value.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace foundation {

// Receives one finished line, without its trailing newline.
using LogSink = std::function<void(const std::string& line)>;

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Masks the values of secret parameters ("appid", "key" and any name ending in
// "_key" such as the chat device's "iphone_key", "token" and any name ending
// in "_token" such as "access_token", "api_account_id", "api_password" and any
// name containing "password" or "secret") wherever "name=value" appears in the
// text: "...?appid=XYZ&q=1" becomes "...?appid=***&q=1".
std::string redactSecrets(std::string_view text);

// Replaces the sink (an empty function restores stderr) and answers the old
// one. Lines are delivered one at a time; a sink must not log itself.
LogSink setLogSink(LogSink sink);

// Redacts the line and hands it to the sink.
void logLine(std::string_view line);

void appLog(const char* method, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void plainLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace foundation

#define APP_LOG(...) ::foundation::appLog(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define PLAIN_LOG(...) ::foundation::plainLog(__VA_ARGS__)
