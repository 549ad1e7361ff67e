/*
 * Keeps one process-wide set of class names to add to, remove from and query, each call locking
 * the set's mutex so that threads can share it.
 */
#include "Frameworks/foundation/ClassLookup.h"

#include <mutex>
#include <set>
#include <string>

namespace foundation {

namespace {

struct ClassNames {
    std::mutex mutex;
    // std::less<> lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> names;
};

ClassNames& classNames()
{
    // Made on first use, so static initialisers elsewhere can already register names.
    static ClassNames names;
    return names;
}

}  // namespace

void registerClassName(std::string_view name)
{
    ClassNames& registry = classNames();
    const std::lock_guard lock(registry.mutex);
    registry.names.emplace(name);
}

void removeClassName(std::string_view name)
{
    ClassNames& registry = classNames();
    const std::lock_guard lock(registry.mutex);
    if (const auto found = registry.names.find(name); found != registry.names.end())
        registry.names.erase(found);
}

bool classNamed(std::string_view name)
{
    ClassNames& registry = classNames();
    const std::lock_guard lock(registry.mutex);
    return registry.names.contains(name);
}

}  // namespace foundation
