/*
 * Keeps named secrets in memory, backed by one JSON file holding a dictionary of strings. Loading
 * fills the map; each change builds a new map, writes it out whole and replaces the one in memory
 * once the write succeeds. One mutex guards path, map and write block, and load and save expect
 * the caller to hold it.
 */
#include "Frameworks/security/KeyStore.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/UserConfig.h"

#include <sys/stat.h>

namespace security {

namespace {

// A store file left readable by others (copied in by hand, say) is closed up
// before anything is read from it.
void restrictToOwner(const std::string& path) {
    struct stat info {};
    // A missing file fails stat and is left to load. Mode 0644 masked with 077 leaves 044, so it
    // is tightened; 0600 leaves 0 and is kept.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
    if (::chmod(path.c_str(), 0600) == 0) {
        APP_LOG("key store %s was readable by others; now owner-only", path.c_str());
    } else {
        APP_LOG("key store %s is readable by others and cannot be restricted", path.c_str());
    }
}

}  // namespace

KeyStore& KeyStore::shared() {
    static KeyStore store(defaultPath());
    return store;
}

void KeyStore::setSharedPath(std::string path) {
    // The first use of shared() loads the default path before this one replaces it.
    KeyStore& store = shared();
    std::lock_guard lock(store.mutex_);
    store.path_ = std::move(path);
    store.load();
}

std::string KeyStore::defaultPath() { return foundation::userConfigDirectory() + "/keystore.json"; }

KeyStore::KeyStore(std::string path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    load();
}

std::string KeyStore::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void KeyStore::load() {
    // Starts from nothing, so a reload on another path carries over neither secrets nor an earlier
    // write block.
    items_.clear();
    writesBlocked_ = false;
    restrictToOwner(path_);
    std::string readError;
    const std::optional<std::string> text = foundation::readWholeFile(path_, &readError);
    // No text and no error means an empty store, with writing allowed.
    if (!text && readError.empty()) return;

    const std::optional<foundation::Value> parsed = text ? foundation::jsonParse(*text) : std::nullopt;
    if (parsed && parsed->dictionary()) {
        for (const auto& [item, secret] : *parsed->dictionary()) {
            // Values that are not strings are passed over: {"a":"x","b":3} loads just a.
            if (const std::string* value = secret.string()) items_.emplace(item, *value);
        }
        return;
    }
    // The copy keeps the file's owner-only mode, so the secrets stay private.
    const std::optional<std::string> asideAs = foundation::setFileAside(path_);
    // A file that can be neither read nor moved aside may still hold secrets:
    // never write over it.
    writesBlocked_ = !asideAs;
    APP_LOG("key store %s could not be read; %s", path_.c_str(),
            asideAs ? ("moved aside to " + *asideAs).c_str() : "it could not be moved aside, changes will not be saved");
}

std::optional<std::string> KeyStore::secretForItem(std::string_view item) const {
    std::lock_guard lock(mutex_);
    const auto found = items_.find(item);
    if (found == items_.end()) return std::nullopt;
    return found->second;
}

bool KeyStore::setSecret(std::string_view item, std::string_view secret) {
    std::lock_guard lock(mutex_);
    // Works on a copy, so a failed save leaves the secrets in memory as they were. An existing
    // item is overwritten.
    Items changed = items_;
    changed.insert_or_assign(std::string(item), std::string(secret));
    if (!save(changed)) return false;
    items_ = std::move(changed);
    return true;
}

bool KeyStore::removeSecret(std::string_view item) {
    std::lock_guard lock(mutex_);
    const auto found = items_.find(item);
    // Removing an absent item succeeds without a write, even while writes are blocked.
    if (found == items_.end()) return true;
    Items changed = items_;
    changed.erase(std::string(item));
    if (!save(changed)) return false;
    items_ = std::move(changed);
    return true;
}

bool KeyStore::save(const Items& items) {
    // Refusing here makes setSecret, and removeSecret for a stored item, return false with the map
    // unchanged.
    if (writesBlocked_) return false;
    foundation::Dictionary contents;
    for (const auto& [item, secret] : items) contents.set(item, secret);
    const foundation::FileResult written =
        foundation::writeFileAtomically(path_, foundation::jsonWrite(foundation::Value(contents), true));
    if (!written.ok) APP_LOG("key store not saved: %s", written.error.c_str());
    return written.ok;
}

}  // namespace security
