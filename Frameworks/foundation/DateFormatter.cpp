/*
 * Wraps one ICU formatter, built once and then used both to write and to read dates. If ICU
 * rejects the pattern, format_ stays null and both conversions return their empty result.
 */
#include "Frameworks/foundation/DateFormatter.h"

#include "Frameworks/foundation/IcuText.h"

#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace foundation {

DateFormatter::DateFormatter(std::string_view pattern, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toIcuString(pattern),
                                                          icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status)) return;
    // The formatter takes ownership of the zone. It is detected from the host here because ICU's
    // default zone is cached.
    format->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    // Strict reading: no guessing around stray characters.
    format->setLenient(false);
    format_ = std::move(format);
}

// Defined here because deleting the ICU formatter needs its full type, which the header only
// forward declares.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::stringFromDate(const Date& date) const {
    if (!format_) return {};
    icu::UnicodeString out;
    // ICU counts in milliseconds since 1970, so 1.5 seconds is passed as 1500.0.
    format_->format(date.timeIntervalSince1970() * 1000.0, out);
    return fromIcuString(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    if (!format_) return std::nullopt;
    const icu::UnicodeString unicode = toIcuString(text);
    icu::ParsePosition position(0);
    const UDate when = format_->parse(unicode, position);
    // ICU stops where the pattern ends; anything left over means the text is not a date of this pattern.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
    return Date::withTimeIntervalSince1970(when / 1000.0);
}

}  // namespace foundation
