/*
 * Finds resource files in one folder and reads them as bytes, text or property lists. Lookups by
 * resource name go through pathForResource, which vets the name and wants a regular file before
 * anything is opened. The Info and localized dictionaries have fixed file names and are loaded on
 * first use into caches, which mutex_ guards together with the folder path. Replacing the folder
 * resets both caches under the same lock, so no reader pairs the new path with old entries.
 */
#include "Frameworks/foundation/Bundle.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/IcuText.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PropertyList.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace foundation {

namespace {

// Any slash is refused, so resources cannot sit in subfolders either. A NUL would cut the path
// short at the C calls; the explicit length 2 keeps it in the search set.
bool isSafeResourceFileName(std::string_view fileName) {
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An installed program finds its bundle beside its own folder
// ("<prefix>/bin/quorva" reads "<prefix>/share/quorva").
std::optional<std::string> installedBundleBesideProgram() {
    std::error_code error;
    // The link names the running executable whatever the working directory is. The error_code
    // overloads report failure without throwing, and each failure just means there is no installed
    // bundle.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const std::filesystem::path candidate = program.parent_path() / QUORVA_BUNDLE_FROM_PROGRAM;
    if (!std::filesystem::is_directory(candidate, error)) return std::nullopt;
    return candidate.lexically_normal().string();
}

}  // namespace

Bundle& Bundle::main() {
    // Built once, on the first call from any thread. setMainBundlePath comes through here too, so
    // the default folder is worked out even when it is replaced at once.
    static Bundle bundle(defaultMainBundlePath());
    return bundle;
}

void Bundle::setMainBundlePath(std::string path) {
    Bundle& bundle = main();
    std::lock_guard lock(bundle.mutex_);
    bundle.path_ = std::move(path);
    bundle.info_.reset();
    bundle.localizedStrings_.reset();
}

std::string Bundle::defaultMainBundlePath() {
    // A variable set to nothing counts as unset.
    if (const char* fromEnvironment = std::getenv("QUORVA_BUNDLE_DIR"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    // A program run from its build folder reads the source tree it was built from.
    return installedBundleBesideProgram().value_or(QUORVA_SOURCE_BUNDLE_DIR);
}

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

std::string Bundle::bundlePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    std::string fileName(name);
    if (!type.empty()) fileName.append(".").append(type);
    // The joined name is checked, so a slash in the type is caught as well: "a" with type "b/c" is
    // refused as "a.b/c".
    if (!isSafeResourceFileName(fileName)) {
        APP_LOG("refused resource name that leaves the bundle: %s", fileName.c_str());
        return std::nullopt;
    }
    const std::string path = bundlePath() + "/" + fileName;
    if (!isRegularFile(path)) return std::nullopt;
    return path;
}

std::optional<Data> Bundle::dataForResource(std::string_view name, std::string_view type) const {
    const std::optional<std::string> path = pathForResource(name, type);
    if (!path) return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(*path);
    if (!bytes) return std::nullopt;
    return Data(bytes->begin(), bytes->end());
}

std::optional<std::string> Bundle::textForResource(std::string_view name, std::string_view type) const {
    const std::optional<std::string> path = pathForResource(name, type);
    if (!path) return std::nullopt;
    std::optional<std::string> text = readWholeFile(*path);
    if (!text) return std::nullopt;
    if (!isValidUtf8(*text)) {
        APP_LOG("resource %s is not UTF-8 text", path->c_str());
        return std::nullopt;
    }
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text->starts_with(byteOrderMark)) text->erase(0, byteOrderMark.size());
    return text;
}

std::optional<Value> Bundle::propertyListForResource(std::string_view name) const {
    const std::optional<std::string> path = pathForResource(name, "plist");
    if (!path) return std::nullopt;
    std::optional<Value> plist = propertyListReadFile(*path);
    if (!plist) APP_LOG("resource %s is not a property list", path->c_str());
    return plist;
}

// The caller must hold mutex_ and use the reference only while holding it. path_ is read directly
// because bundlePath() would lock the same non-recursive mutex again.
const Dictionary& Bundle::cachedDictionary(std::optional<Dictionary>& cache, std::string_view fileName) const {
    if (cache) return *cache;
    // Filled with an empty dictionary before the file is looked for, so a missing or bad file is
    // remembered as empty and not tried again until the folder is replaced.
    cache.emplace();
    const std::string path = path_ + "/" + std::string(fileName);
    if (!isRegularFile(path)) return *cache;
    std::optional<Value> plist = propertyListReadFile(path);
    if (plist && plist->dictionary()) {
        *cache = std::move(*plist->dictionary());
    } else {
        APP_LOG("%s does not hold a property list dictionary", path.c_str());
    }
    return *cache;
}

Dictionary Bundle::infoDictionary() const {
    std::lock_guard lock(mutex_);
    // The copy is made before the lock ends, since another thread may reset the cache right after.
    return cachedDictionary(info_, "Info.plist");
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cachedDictionary(info_, "Info.plist").get(key);
}

std::string Bundle::localizedString(std::string_view key, std::string_view fallback) const {
    {
        std::lock_guard lock(mutex_);
        if (const std::string* text = cachedDictionary(localizedStrings_, "Localizable.strings").get(key).string()) {
            return *text;
        }
    }
    // An empty fallback counts as none given, so a missing entry then shows its key.
    return std::string(fallback.empty() ? key : fallback);
}

}  // namespace foundation
