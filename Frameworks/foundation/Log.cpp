/*
 * Formats printf-style messages, masks secret parameter values and delivers each line to the
 * installed sink, or to stderr when there is none. The log functions build the whole line first
 * and pass it to logLine, so redaction covers prefix and message together. One mutex guards both
 * replacing the sink and calling it.
 */
#include "Frameworks/foundation/Log.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

// A function-local static is built on first use, so logging also works from the initialisers of
// other static objects.
std::mutex& logSinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentLogSink() {
    static LogSink sink;
    return sink;
}

bool isParameterNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// Where a parameter value stops in a URL or in the prose around one.
bool endsParameterValue(char c) {
    switch (c) {
        case '&': case '#': case ';': case ',': case '"': case '\'': case '<': case '>': case ')': case ']':
            return true;
        default:
            return std::isspace(static_cast<unsigned char>(c)) != 0;
    }
}

bool isSecretParameterName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The length test demands something before the suffix: "api_key" matches, a bare "_key" does
    // not, and neither does "monkey".
    const bool namesAKey = lower == "key" || (lower.size() > 4 && lower.ends_with("_key"));
    // Access tokens (the social network's "access_token", OAuth's "oauth_token")
    // open the account as well as a password does.
    const bool namesAToken = lower == "token" || (lower.size() > 6 && lower.ends_with("_token"));
    return namesAKey || namesAToken || lower == "appid" || lower == "api_account_id" || lower == "api_password" ||
           lower.find("password") != std::string::npos || lower.find("secret") != std::string::npos;
}

void writeLogLineToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void logFormatted(std::string prefix, const char* format, va_list args) {
    prefix += formatStringV(format, args);
    logLine(prefix);
}

}  // namespace

std::string formatStringV(const char* format, va_list args) {
    va_list measure;
    // Each vsnprintf call uses up its argument list, so the measuring pass works on a copy and
    // leaves args for the real one.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length is a formatting error and zero is empty text; both give an empty string.
    if (length <= 0) return {};
    // The extra byte takes the terminating NUL, which the returned string leaves out.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

std::string redactSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    // Works outwards from each equals sign. In "?appid=XYZ&q=1" the name runs back to the question
    // mark and the value ends at the ampersand, so "?appid=***" is written and copying resumes at
    // "&q=1".
    for (std::size_t equals = text.find('='); equals != std::string_view::npos; equals = text.find('=', equals + 1)) {
        std::size_t nameStart = equals;
        while (nameStart > 0 && isParameterNameChar(text[nameStart - 1])) --nameStart;
        if (!isSecretParameterName(text.substr(nameStart, equals - nameStart))) continue;
        std::size_t valueEnd = equals + 1;
        while (valueEnd < text.size() && !endsParameterValue(text[valueEnd])) ++valueEnd;
        // An empty value has nothing to mask, so "key=" stays as it is.
        if (valueEnd == equals + 1) continue;
        out.append(text.substr(copied, equals + 1 - copied));
        out.append("***");
        copied = valueEnd;
        // The loop adds one, so the search resumes at the end of the value. Equals signs inside a
        // masked value, as in "key=ab==", are not taken for new parameters.
        equals = valueEnd - 1;
    }
    out.append(text.substr(copied));
    return out;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logSinkMutex());
    LogSink previous = std::move(currentLogSink());
    currentLogSink() = std::move(sink);
    return previous;
}

void logLine(std::string_view line) {
    const std::string redacted = redactSecrets(line);
    // The sink runs with this mutex held, so lines cannot interleave. A sink that logged would try
    // to lock it a second time on the same thread.
    std::lock_guard lock(logSinkMutex());
    if (currentLogSink()) {
        currentLogSink()(redacted);
    } else {
        writeLogLineToStderr(redacted);
    }
}

void appLog(const char* method, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The prefix is formatted separately, so a percent sign in the method name is never read as
    // part of the message format.
    logFormatted(formatString("%s [Line %d] ", method, line), format, args);
    va_end(args);
}

void plainLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(std::string(), format, args);
    va_end(args);
}

}  // namespace foundation
