#include "Frameworks/location/LocationManager.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/StorePathSetting.h"
#include "Frameworks/foundation/StringUtils.h"

#include <mutex>

namespace location {

namespace {

constexpr foundation::TimeInterval kFixInterval = 1.0;

foundation::StorePathSetting& storePathSetting()
{
    static foundation::StorePathSetting setting("location.txt");
    return setting;
}

struct FixedLocation {
    std::mutex mutex;
    std::optional<Location> fix;
    std::optional<double> heading;
};

FixedLocation& fixedLocation()
{
    static FixedLocation fixed;
    return fixed;
}

}  // namespace

void LocationManager::setStorePath(std::string path)
{
    storePathSetting().set(std::move(path));
}

std::string LocationManager::storePath()
{
    return storePathSetting().path();
}

void LocationManager::setFixedLocation(std::optional<Location> fix)
{
    std::lock_guard lock(fixedLocation().mutex);
    fixedLocation().fix = fix;
}

void LocationManager::setFixedHeading(std::optional<double> degrees)
{
    std::lock_guard lock(fixedLocation().mutex);
    fixedLocation().heading = degrees;
}

std::optional<double> LocationManager::fixedHeading()
{
    std::lock_guard lock(fixedLocation().mutex);
    return fixedLocation().heading;
}

std::vector<Location> LocationManager::scriptedFixes()
{
    {
        std::lock_guard lock(fixedLocation().mutex);
        if (fixedLocation().fix)
            return {*fixedLocation().fix};
    }
    const std::string path = storePath();
    const std::optional<std::string> script = foundation::readWholeFile(path);
    if (!script)
        return {};
    std::vector<Location> fixes;
    std::size_t lineNumber = 0;
    for (const std::string& rawLine : foundation::componentsSeparatedByString(*script, "\n")) {
        ++lineNumber;
        const std::string line = foundation::trimming(rawLine, foundation::CharacterSet::WhitespaceAndNewlines);
        if (line.empty() || line.starts_with("#"))
            continue;
        if (const std::optional<Location> fix = Location::fromText(line))
            fixes.push_back(*fix);
        else
            APP_LOG("Skipping line %zu of %s: not a position", lineNumber, path.c_str());
    }
    return fixes;
}

void LocationManager::startUpdatingLocation(UpdateHandler handler)
{
    stopUpdatingLocation();
    handler_ = std::move(handler);
    fixes_ = scriptedFixes();
    if (!fixes_.empty())
        timer_ = foundation::RunLoop::main().performAfterDelay(0, [this] { deliver(0); });
}

void LocationManager::stopUpdatingLocation()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void LocationManager::startUpdatingHeading(HeadingHandler handler)
{
    stopUpdatingHeading();
    const std::optional<double> heading = fixedHeading();
    if (heading && handler)
        headingTimer_ = foundation::RunLoop::main().performAfterDelay(0, [handler = std::move(handler), heading] {
            handler(*heading);
        });
}

void LocationManager::stopUpdatingHeading()
{
    if (headingTimer_)
        headingTimer_->invalidate();
    headingTimer_.reset();
}

void LocationManager::deliver(std::size_t index)
{
    location_ = fixes_[index];
    if (index + 1 < fixes_.size())
        timer_ = foundation::RunLoop::main().performAfterDelay(kFixInterval, [this, index] { deliver(index + 1); });
    else
        timer_.reset();
    if (handler_)
        handler_(*location_);
}

}  // namespace location
