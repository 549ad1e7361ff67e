#pragma once
// A point in time, as the app's date objects are: seconds since 1970 UTC over
// std::chrono::system_clock. Calendars and formatting live in Calendar.h and
// DateFormatter.h; this type only holds the instant.

#include <chrono>
#include <compare>

namespace foundation {

class Date {
public:
    using Clock = std::chrono::system_clock;

    Date() = default;  // 1970-01-01 00:00:00 UTC
    explicit Date(Clock::time_point when) : when_(when) {}

    static Date now() { return Date(Clock::now()); }
    static Date withTimeIntervalSince1970(double seconds);

    double timeIntervalSince1970() const;
    double timeIntervalSinceDate(const Date& other) const;
    Date dateByAddingTimeInterval(double seconds) const;

    auto operator<=>(const Date&) const = default;

private:
    Clock::time_point when_{};
};

}  // namespace foundation
