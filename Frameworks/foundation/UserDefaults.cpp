/*
 * Loads a JSON object into an in-memory dictionary, answers reads with copies from it and writes
 * it back whole on request or destruction. One mutex guards the path, the values and both flags;
 * load() and synchronizeLocked() rely on their caller holding it. The typed getters go through
 * objectForKey(), which takes the lock itself, so they must not hold it. A change only marks the
 * state dirty, and the mark is cleared by a successful write or a fresh load.
 */
#include "Frameworks/foundation/UserDefaults.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Iso8601.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/UserConfig.h"

namespace foundation {

namespace {

// Searches containers recursively, so a reference buried in a dictionary's array is found too:
// {"a": [1, object]} goes dictionary, array, object and answers true.
bool holdsObjectReference(const Value& value) {
    switch (value.type()) {
        case Value::Type::Object:
            return true;
        case Value::Type::Array:
            for (const Value& item : *value.array()) {
                if (holdsObjectReference(item)) return true;
            }
            return false;
        case Value::Type::Dictionary:
            for (const auto& [key, item] : *value.dictionary()) {
                if (holdsObjectReference(item)) return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Constructed on the first call, which reads the file; its destructor at normal program exit
    // writes pending changes.
    static UserDefaults defaults(defaultPath());
    return defaults;
}

void UserDefaults::setStandardPath(std::string path) {
    UserDefaults& defaults = standard();
    std::lock_guard lock(defaults.mutex_);
    // Must come before path_ changes: load() replaces values_ and clears dirty_, and the pending
    // changes belong to the old file.
    defaults.synchronizeLocked();
    defaults.path_ = std::move(path);
    defaults.load();
}

std::string UserDefaults::defaultPath() { return userConfigDirectory() + "/defaults.json"; }

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    load();
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    synchronizeLocked();
}

std::string UserDefaults::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// The caller holds mutex_. All state is reset first, so each path that reads no object leaves
// empty, clean defaults.
void UserDefaults::load() {
    values_ = Dictionary();
    dirty_ = false;
    writesBlocked_ = false;

    std::string readError;
    const std::optional<std::string> text = readWholeFile(path_, &readError);
    if (!text && readError.empty()) return;  // first launch: no file yet

    if (text) {
        // Valid JSON is not enough: a file holding [1, 2] parses but has no dictionary, so it is
        // moved aside like a malformed one.
        if (std::optional<Value> parsed = jsonParse(*text); parsed && parsed->dictionary()) {
            values_ = std::move(*parsed->dictionary());
            return;
        }
    }
    if (const std::optional<std::string> asideAs = setFileAside(path_)) {
        APP_LOG("user defaults in %s could not be read (%s); moved aside to %s, starting from empty defaults",
                path_.c_str(), text ? "not a JSON object" : readError.c_str(), asideAs->c_str());
    } else {
        writesBlocked_ = true;
        APP_LOG("user defaults in %s could not be read (%s) nor moved aside; changes will not be saved",
                path_.c_str(), text ? "not a JSON object" : readError.c_str());
    }
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, since a pointer into values_ could dangle after
    // another thread's change.
    if (const Value* value = values_.find(key)) return *value;
    return std::nullopt;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return values_;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const std::optional<Value> value = objectForKey(key);
    if (!value) return std::nullopt;
    switch (value->type()) {
        case Value::Type::String: return *value->string();
        // Bool shares the integer path, so true reads as "1" and false as "0".
        case Value::Type::Bool:
        case Value::Type::Integer: return std::to_string(value->integerValue());
        // Fifteen significant digits hide binary rounding noise: 0.1 gives "0.1" and 2.0 gives
        // "2".
        case Value::Type::Real: return formatString("%.15g", value->doubleValue());
        default: return std::nullopt;
    }
}

// An absent key becomes a null value, which converts to false here and to 0 in the numeric
// getters.
bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).value_or(Value()).boolValue(); }

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).value_or(Value()).integerValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).value_or(Value()).doubleValue();
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    const std::optional<Value> value = objectForKey(key);
    if (value && value->array()) return *value->array();
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    const std::optional<Value> value = objectForKey(key);
    if (value && value->dictionary()) return *value->dictionary();
    return std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(std::string_view key) const {
    const std::optional<Value> value = objectForKey(key);
    if (!value) return std::nullopt;
    if (const Date* date = value->date()) return *date;
    // A date set in this run is still a Date, but one reloaded from the file is text and has to be
    // parsed.
    if (const std::string* text = value->string()) return iso8601Date(*text);
    return std::nullopt;
}

void UserDefaults::setObject(std::string key, Value value) {
    if (value.isNull()) {
        // Called before this method locks, because removeObjectForKey() takes the same
        // non-recursive mutex.
        removeObjectForKey(key);
        return;
    }
    if (holdsObjectReference(value)) {
        APP_LOG("an object reference cannot be stored in the user defaults (key %s)", key.c_str());
        // The value already stored under the key stays as it was.
        return;
    }
    std::lock_guard lock(mutex_);
    values_.set(std::move(key), std::move(value));
    dirty_ = true;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Removing an absent key changes nothing and so causes no write.
    if (values_.remove(key)) dirty_ = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return synchronizeLocked();
}

bool UserDefaults::synchronizeLocked() {
    // Checked before writesBlocked_, so a blocked store with no changes still reports success.
    if (!dirty_) return true;
    if (writesBlocked_) return false;
    const FileResult written = writeFileAtomically(path_, jsonWrite(Value(values_), true));
    if (!written.ok) {
        APP_LOG("user defaults not saved: %s", written.error.c_str());
        // dirty_ stays set, so the next synchronize or the destructor tries again.
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace foundation
