#pragma once
// Secrets the phone kept in its keychain (the speech service key
// "kSpeechServiceKey", the social network's "access_token"): a JSON object of
// item name to secret in an owner-only (0600) file in the user's config folder.
// Every change is written through at once, atomically. Secret values never go
// to the log or to the user defaults; log lines name only the item or file.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <map>

namespace security {

class KeyStore {
public:
    static KeyStore& shared();
    // Points the shared store at another file and reads it.
    static void setSharedPath(std::string path);
    static std::string defaultPath();

    explicit KeyStore(std::string path);
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    std::string path() const;

    std::optional<std::string> secretForItem(std::string_view item) const;
    // Both answer whether the file now holds the change; on failure the store
    // keeps its previous contents.
    bool setSecret(std::string_view item, std::string_view secret);
    bool removeSecret(std::string_view item);

private:
    using Items = std::map<std::string, std::string, std::less<>>;

    void load();
    bool save(const Items& items);

    mutable std::mutex mutex_;
    std::string path_;
    Items items_;
    // Set when the file could be neither read nor set aside.
    bool writesBlocked_ = false;
};

}  // namespace security
