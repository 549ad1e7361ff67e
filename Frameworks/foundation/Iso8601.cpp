/*
 * Converts between Date and a fixed 20-character UTC timestamp. Writing splits whole seconds into
 * calendar fields; reading checks the punctuation, reads the digits of each field and lets timegm
 * compute the seconds. Both directions use the UTC calls, so the local time zone has no effect.
 */
#include "Frameworks/foundation/Iso8601.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace foundation {

namespace {

// Reads exactly `count` digits at `pos`, or fails.
bool readIsoDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    // A failure further on can leave a partial number in out, so it counts only when the result is
    // true.
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string iso8601String(const Date& date) {
    // A plain cast would round towards zero: -0.5 has to become -1, which is 1969-12-31T23:59:59Z,
    // and not 0.
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

std::optional<Date> iso8601Date(std::string_view text) {
    // Layout: YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!readIsoDigits(text, 0, 4, year) || !readIsoDigits(text, 5, 2, month) || !readIsoDigits(text, 8, 2, day) ||
        !readIsoDigits(text, 11, 2, hour) || !readIsoDigits(text, 14, 2, minute) ||
        !readIsoDigits(text, 17, 2, second))
        return std::nullopt;
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm also writes the normalised fields back into utc. Its result cannot show failure by
    // itself, since -1 is also the second before 1970. A seconds field of 60 rolls over into the
    // next minute and is therefore refused below.
    const std::time_t seconds = timegm(&utc);
    // timegm normalises out-of-range fields (Feb 30 -> Mar 2); a changed field means the text named no real instant.
    if (utc.tm_year != year - 1900 || utc.tm_mon != month - 1 || utc.tm_mday != day || utc.tm_hour != hour ||
        utc.tm_min != minute || utc.tm_sec != second)
        return std::nullopt;
    return Date::withTimeIntervalSince1970(static_cast<double>(seconds));
}

}  // namespace foundation
