#pragma once
// The app's stored settings and small state: a dictionary of values kept in a
// JSON file in the user's config folder ("quorva/defaults.json"). Changes live
// in memory until synchronize() (or destruction) writes the whole file
// atomically, so the file on disk is always one complete synchronized state.
//
// A file that cannot be read as a JSON object is reported once, renamed aside
// (never deleted) and the defaults start empty. JSON has no date type: a date
// is stored as its UTC timestamp text and dateForKey() reads either form.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Points the standard defaults at another file, writing pending changes to
    // the old one first and then reading the new one.
    static void setStandardPath(std::string path);
    static std::string defaultPath();

    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::string path() const;

    // "Present" means any stored value: nullopt only when the key is absent.
    std::optional<Value> objectForKey(std::string_view key) const;
    // A string, or a number as its text; nullopt otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // The platform's conversions; false or 0 when absent.
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    std::optional<Date> dateForKey(std::string_view key) const;
    // Every stored key with its value, in the order the keys were first set.
    Dictionary dictionaryRepresentation() const;

    // A null value removes the key. Object references cannot be stored and are
    // refused with a log line.
    void setObject(std::string key, Value value);
    void setBool(std::string key, bool value) { setObject(std::move(key), Value(value)); }
    void setInteger(std::string key, std::int64_t value) { setObject(std::move(key), Value(value)); }
    void setDouble(std::string key, double value) { setObject(std::move(key), Value(value)); }
    void removeObjectForKey(std::string_view key);

    // Writes pending changes; answers whether the file now holds them.
    bool synchronize();

private:
    void load();
    bool synchronizeLocked();

    mutable std::mutex mutex_;
    std::string path_;
    Dictionary values_;
    bool dirty_ = false;
    // Set when an unreadable file could not be moved aside: writing would
    // destroy whatever it holds, so changes then stay in memory.
    bool writesBlocked_ = false;
};

}  // namespace foundation
