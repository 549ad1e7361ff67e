/*
 * Converts between seconds held as doubles and the ticks of the system clock, in which the instant
 * is stored. Both ways of building a date from seconds pass through toDuration, where fractions
 * finer than one tick are cut off toward zero.
 */
#include "Frameworks/foundation/Date.h"

namespace foundation {

namespace {
Date::Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Date::Clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

Date Date::withTimeIntervalSince1970(double seconds) {
    return Date(Clock::time_point(toDuration(seconds)));
}

double Date::timeIntervalSince1970() const {
    return std::chrono::duration<double>(when_.time_since_epoch()).count();
}

double Date::timeIntervalSinceDate(const Date& other) const {
    return std::chrono::duration<double>(when_ - other.when_).count();
}

Date Date::dateByAddingTimeInterval(double seconds) const {
    return Date(when_ + toDuration(seconds));
}

}  // namespace foundation
