#pragma once
// The app's resources: a folder of plists, word lists, sounds and images, read
// by name and type. The main bundle is the folder set at start-up, else
// $QUORVA_BUNDLE_DIR, else the installed bundle beside the running program
// ("<prefix>/share/quorva" for "<prefix>/bin/quorva"), else the "data/bundle"
// of the source tree the program was built from.
//
// Resource names can come from outside text (recorded answers are
// "<answer text>.mp3"), so a name or type that could leave the folder is
// refused rather than resolved.

#include "Frameworks/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class Bundle {
public:
    static Bundle& main();
    // Replaces the main bundle's folder; cached Info and localized strings are
    // read again from the new one.
    static void setMainBundlePath(std::string path);
    static std::string defaultMainBundlePath();

    explicit Bundle(std::string path);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    std::string bundlePath() const;

    // "<name>.<type>" in the folder (just name when type is empty); nullopt
    // when there is no such regular file or the name is refused.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
    std::optional<Data> dataForResource(std::string_view name, std::string_view type) const;
    // The file as UTF-8 text, without a leading byte-order mark; nullopt when
    // missing or not valid UTF-8.
    std::optional<std::string> textForResource(std::string_view name, std::string_view type = "txt") const;
    // "<name>.plist" read as a property list.
    std::optional<Value> propertyListForResource(std::string_view name) const;

    // "Info.plist" of the bundle; empty when it is missing or unreadable.
    Dictionary infoDictionary() const;
    Value objectForInfoDictionaryKey(std::string_view key) const;

    // The entry of "Localizable.strings" (a plist dictionary); when there is
    // none, fallback, or the key itself when fallback is empty.
    std::string localizedString(std::string_view key, std::string_view fallback = {}) const;

private:
    const Dictionary& cachedDictionary(std::optional<Dictionary>& cache, std::string_view fileName) const;

    mutable std::mutex mutex_;
    std::string path_;
    mutable std::optional<Dictionary> info_;
    mutable std::optional<Dictionary> localizedStrings_;
};

}  // namespace foundation
