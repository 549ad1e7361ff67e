/*
 * Reads JSON text into a Value from parser events and writes a Value by way of a nlohmann tree.
 * While reading, the builder keeps a stack of open containers; scalars and closed containers alike
 * go through add, which puts them into the innermost open container or, when none is open, makes
 * them the result. A callback that returns false stops the parser, and jsonParse then gives
 * nullopt.
 */
#include "Frameworks/foundation/Json.h"

#include "Frameworks/foundation/Base64.h"
#include "Frameworks/foundation/Iso8601.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace foundation {

namespace {

// Deep enough for any real document, shallow enough that building, copying
// and destroying the recursive Value cannot exhaust the stack.
constexpr std::size_t kMaxJsonDepth = 512;

// Builds the Value straight from parser events, so nothing recursive runs over
// untrusted input and object key order is preserved.
class JsonValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<Value> result;

    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
    bool number_unsigned(number_unsigned_t u) override {
        // Values up to 9223372036854775807 stay integers; larger ones would not fit long long, so
        // they become doubles and may lose low digits.
        if (u > static_cast<number_unsigned_t>(std::numeric_limits<long long>::max()))
            return add(Value(static_cast<double>(u)));
        return add(Value(static_cast<long long>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    bool binary(binary_t&) override { return false; }  // never produced by text JSON

    bool start_object(std::size_t) override { return open(Value(Dictionary{})); }
    bool key(string_t& k) override {
        // This fills the key slot of the innermost object, and the next value added there takes
        // it. A nested container gets a slot of its own, so the outer key survives until that
        // container closes.
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        result.reset();
        return false;
    }

private:
    // Both stacks grow and shrink together, with one key slot for each open container; an array
    // leaves its slot unused.
    std::vector<Value> open_;
    std::vector<std::string> keys_;

    bool open(Value container) {
        // The 512th nested container is still accepted and the 513th stops the parse.
        if (open_.size() >= kMaxJsonDepth) return false;
        open_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }

    bool close() {
        // The container has to leave the stack before add runs, or it would be added to itself. In
        // [1,[2]] the inner array is popped and lands in the outer one; closing the outer one
        // empties the stack and sets the result.
        Value done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return add(std::move(done));
    }

    bool add(Value value) {
        if (open_.empty()) {
            result = std::move(value);
        } else if (Array* array = open_.back().array()) {
            array->push_back(std::move(value));
        } else {
            // Only arrays and dictionaries are ever opened, so a container that is not an array is
            // a dictionary here.
            open_.back().dictionary()->set(std::move(keys_.back()), std::move(value));
        }
        return true;
    }
};

// JSON has no date or data type, so both turn into strings, and jsonParse reads them back as
// strings.
nlohmann::ordered_json toJson(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Object: return nullptr;
        case Value::Type::Bool: return value.boolValue();
        case Value::Type::Integer: return value.integerValue();
        case Value::Type::Real: return value.doubleValue();
        case Value::Type::String: return *value.string();
        case Value::Type::Data: return base64Encode(*value.data());
        case Value::Type::Date: return iso8601String(*value.date());
        case Value::Type::Array: {
            auto out = nlohmann::ordered_json::array();
            for (const Value& element : *value.array()) out.push_back(toJson(element));
            return out;
        }
        case Value::Type::Dictionary: {
            // ordered_json keeps keys in the order they are inserted, where plain json would sort
            // them.
            auto out = nlohmann::ordered_json::object();
            for (const auto& [key, element] : *value.dictionary()) out[key] = toJson(element);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> jsonParse(std::string_view text) {
    JsonValueBuilder builder;
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                              /*strict=*/true);
    if (!ok) return std::nullopt;
    return std::move(builder.result);
}

std::string jsonWrite(const Value& value, bool pretty) {
    // Invalid UTF-8 in a string must not abort the write; it becomes U+FFFD.
    return toJson(value).dump(pretty ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace foundation
