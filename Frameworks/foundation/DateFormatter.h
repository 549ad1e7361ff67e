#pragma once
// Formats and parses dates with a fixed pattern ("h:mm aaa", "yyyy-MM-dd",
// "hh a", "EEEE" ...) and locale, in the process's time zone (TZ as it is when
// the formatter is made).

#include "Frameworks/foundation/Date.h"

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace foundation {

// One formatter serves one thread at a time.
class DateFormatter {
public:
    explicit DateFormatter(std::string_view pattern, std::string_view locale = "en_US");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // Empty when the pattern could not be used.
    std::string stringFromDate(const Date& date) const;
    // The whole text must fit the pattern: "hh a" reads "07 PM" and "7 PM" but
    // not "7:30", "at 7 PM" or "7 PM tomorrow". Fields the pattern lacks take
    // their values from 1970-01-01 00:00 local time.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
};

}  // namespace foundation
