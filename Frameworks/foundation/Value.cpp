/*
 * Implements a dictionary kept as a vector of entries, searched linearly to preserve insertion
 * order, and the conversions of the variant value it stores. Lookups, replacements and get() all
 * build on the const find(). The numeric conversions switch on the held type and fall back to zero
 * for types that have no number.
 */
#include "Frameworks/foundation/Value.h"

#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {
// One immutable null lives for the rest of the program, so get() can return a reference even for
// an absent key.
const Value& nullValue() {
    static const Value null;
    return null;
}

// Converting a real outside the 64-bit range is undefined behaviour, and
// replies carry numbers such as 1e30: saturate instead, and read NaN as 0.
std::int64_t saturatingInteger(double real) {
    // Two to the 63rd is exact as a double, while the largest 64-bit integer is not. Hence the
    // upper test includes equality, and the lower one does not, since the negative bound itself
    // fits.
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (std::isnan(real)) return 0;
    if (real >= kTwoToThe63) return std::numeric_limits<std::int64_t>::max();
    if (real < -kTwoToThe63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(real);
}
}  // namespace

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) set(key, value);
}

Dictionary::Dictionary(std::vector<Entry> entries) {
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const Entry& e : entries) keys.push_back(e.first);
    std::sort(keys.begin(), keys.end());
    // Sorting brings equal keys together: a, b, a becomes a, a, b and is caught. The views point
    // into entries, so they are not used after the move.
    if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) {
        entries_ = std::move(entries);
        return;
    }
    // With duplicates the first position and the last value win: a=1, b=2, a=3 ends as a=3, b=2.
    for (Entry& e : entries) set(std::move(e.first), std::move(e.second));
}

const Value* Dictionary::find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
}

Value* Dictionary::find(std::string_view key) {
    // as_const picks the const overload; without it this method would call itself forever.
    return const_cast<Value*>(std::as_const(*this).find(key));
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : nullValue();
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // Appending may reallocate the vector, which invalidates pointers and references obtained
    // earlier from find() or get().
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// Order counts: the same pairs inserted in a different order compare unequal.
bool Dictionary::operator==(const Dictionary& other) const { return entries_ == other.entries_; }

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool Value::boolValue() const {
    switch (type()) {
        case Type::String: {
            // The platform's boolValue: leading blanks, then Y/y/T/t or a non-zero digit.
            const std::string& s = *string();
            auto it = std::find_if_not(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
            if (it == s.end()) return false;
            // " -07" skips the blank, sign and zero, then 7 gives true; "0.5" stops at the point
            // and gives false.
            if (*it == '+' || *it == '-') ++it;
            while (it != s.end() && *it == '0') ++it;
            return it != s.end() && (*it == 'Y' || *it == 'y' || *it == 'T' || *it == 't' || (*it >= '1' && *it <= '9'));
        }
        default:
            // Goes through the double, so a real 0.5 is true although integerValue() truncates it
            // to 0.
            return doubleValue() != 0.0;
    }
}

std::int64_t Value::integerValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer: return std::get<std::int64_t>(v_);
        case Type::Real: return saturatingInteger(std::get<double>(v_));
        // Parsing stops at the first character that doesn't fit, so "2.9" gives 2 and "abc" gives
        // 0; out-of-range text is clamped to the limits.
        case Type::String: return std::strtoll(string()->c_str(), nullptr, 10);
        default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
        case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real: return std::get<double>(v_);
        // The qualifier is needed because the member of the same name hides the free function.
        case Type::String: return foundation::doubleValue(*string());
        default: return 0.0;
    }
}

std::string Value::stringOr(std::string_view fallback) const {
    if (const std::string* s = string()) return *s;
    // Numbers are not converted: an integer 5 yields the fallback.
    return std::string(fallback);
}

std::shared_ptr<AnyObject> Value::object() const {
    if (auto* o = std::get_if<std::shared_ptr<AnyObject>>(&v_)) return *o;
    return nullptr;
}

}  // namespace foundation
