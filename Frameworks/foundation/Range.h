#pragma once
// A span of a string counted in UTF-16 code units, as the app's string ranges
// are: lengths and positions it stores or shows (word ranges, the speech text
// window) come from here.

#include <cstddef>
#include <limits>
#include <ostream>

namespace foundation {

struct Range {
    static constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

    std::size_t location = 0;
    std::size_t length = 0;

    // The range a failed search answers.
    static constexpr Range none() { return Range{notFound, 0}; }
    bool found() const { return location != notFound; }
    std::size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Range& range) {
    if (!range.found()) return out << "{not found}";
    return out << '{' << range.location << ", " << range.length << '}';
}

}  // namespace foundation
