#pragma once
// The one variant value of the app: parsed JSON and plists, notification user
// info, user defaults and dictionaries all use it. Dictionaries keep insertion
// (file) order, so iteration and ties are deterministic.

#include "Frameworks/foundation/Date.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

// Base of app objects that travel inside a Value (a context in user info, a
// place record under "YelpResult"): the platform's "any object" reference.
class AnyObject {
public:
    virtual ~AnyObject() = default;
};

class Value;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    // As set() for each entry in turn, but without a search per entry when
    // the keys are all different (the usual case: keys read from a map).
    explicit Dictionary(std::vector<Entry> entries);

    // Defined below Value: clang instantiates them where they are written,
    // and an entry needs the complete Value.
    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value under key, or a null value when absent.
    const Value& get(std::string_view key) const;
    // Replaces the value in place when the key exists, else appends it.
    void set(std::string key, Value value);
    bool remove(std::string_view key);
    std::vector<std::string> keys() const;

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const Dictionary& other) const;

private:
    std::vector<Entry> entries_;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    // Out of line: GCC 12 inlining the variant's moves beside the encoding
    // reports a false maybe-uninitialized.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();
    Value(bool b) : v_(b), numberEncoding_('c') {}
    Value(int i) : v_(std::int64_t{i}), numberEncoding_('i') {}
    Value(long i) : v_(std::int64_t{i}), numberEncoding_('q') {}
    Value(long long i) : v_(std::int64_t{i}), numberEncoding_('q') {}
    Value(unsigned i) : v_(std::int64_t{i}), numberEncoding_('q') {}
    Value(double d) : v_(d), numberEncoding_('d') {}
    Value(float f) : v_(double{f}), numberEncoding_('f') {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(foundation::Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}
    template <class T>
        requires std::is_base_of_v<AnyObject, T>
    Value(std::shared_ptr<T> o) : v_(std::shared_ptr<AnyObject>(std::move(o))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // The platform's number conversions: bools and numbers convert between each
    // other; a string converts by its leading number ("3rd" -> 3); anything else is 0.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;

    // Typed views; nullptr when the value holds another type.
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const foundation::Data* data() const { return std::get_if<foundation::Data>(&v_); }
    const foundation::Date* date() const { return std::get_if<foundation::Date>(&v_); }
    const foundation::Array* array() const { return std::get_if<foundation::Array>(&v_); }
    foundation::Array* array() { return std::get_if<foundation::Array>(&v_); }
    const foundation::Dictionary* dictionary() const { return std::get_if<foundation::Dictionary>(&v_); }
    foundation::Dictionary* dictionary() { return std::get_if<foundation::Dictionary>(&v_); }
    // The string, or fallback when the value holds no string.
    std::string stringOr(std::string_view fallback = {}) const;

    std::shared_ptr<AnyObject> object() const;
    template <class T>
    std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    // The type the number was made from, as the platform's one-character code:
    // 'c' bool, 'i' int, 'q' other integers, 'f' float, 'd' double; 0 for a
    // value that is no number. Equality and the writers ignore it.
    char numberEncoding() const { return numberEncoding_; }

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, foundation::Data, foundation::Date,
                 foundation::Array, foundation::Dictionary, std::shared_ptr<AnyObject>>
        v_;
    char numberEncoding_ = 0;
};

inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return entries_.end(); }

}  // namespace foundation
