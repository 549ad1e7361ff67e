#pragma once
// Where one of the user's data files lives (the address book, the calendar,
// the music library). The path is a setting of the deployment, set at
// start-up; until then it is the given file name in the user's config folder.
// Any thread may read or set it.

#include <mutex>
#include <optional>
#include <string>

namespace foundation {

class StorePathSetting {
public:
    explicit StorePathSetting(std::string defaultFileName) : defaultFileName_(std::move(defaultFileName)) {}

    void set(std::string path);
    std::string path() const;

private:
    const std::string defaultFileName_;
    mutable std::mutex mutex_;
    std::optional<std::string> path_;
};

}  // namespace foundation
