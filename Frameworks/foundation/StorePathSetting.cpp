/*
 * Guards one optional path with a mutex; path builds the default on each call, even when a set
 * path wins.
 */
#include "Frameworks/foundation/StorePathSetting.h"

#include "Frameworks/foundation/UserConfig.h"

namespace foundation {

void StorePathSetting::set(std::string path)
{
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
}

std::string StorePathSetting::path() const
{
    std::lock_guard lock(mutex_);
    return path_.value_or(userConfigDirectory() + "/" + defaultFileName_);
}

}  // namespace foundation
