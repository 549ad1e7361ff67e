/*
 * Plays a list of positions and a list of compass events to handlers and a delegate, as chains of
 * delayed calls on the main run loop. Starting takes a snapshot of the source, and each delivery
 * arms the next one before it calls out. The fixed position, the fixed heading and the services
 * switch are shared by all managers behind one mutex, while the lists, timers and last values
 * belong to each manager. Positions and headings run independently, each with its own timer.
 */
#include "Frameworks/location/LocationManager.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/StorePathSetting.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/location/SensorScript.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace location {

namespace {

constexpr foundation::TimeInterval kFixInterval = 1.0;

foundation::StorePathSetting& storePathSetting()
{
    static foundation::StorePathSetting setting("location.txt");
    return setting;
}

// The settings shared by all managers; each access holds the mutex, so they may be set from a
// thread other than the run loop's.
struct FixedLocation {
    std::mutex mutex;
    std::optional<Location> fix;
    std::optional<double> heading;
    bool servicesEnabled = true;
};

FixedLocation& fixedLocation()
{
    static FixedLocation fixed;
    return fixed;
}

// The smaller angle between two headings, in degrees.
double headingChange(double from, double to)
{
    // From 350 to 10 the plain difference is 340, which becomes 20 the short way round through
    // north.
    const double change = std::fmod(std::fabs(to - from), 360.0);
    return std::min(change, 360.0 - change);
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

// Updates already running keep the fixes they started with; a change here counts from the next
// start.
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

void LocationManager::setLocationServicesEnabled(bool enabled)
{
    std::lock_guard lock(fixedLocation().mutex);
    fixedLocation().servicesEnabled = enabled;
}

bool LocationManager::locationServicesEnabled()
{
    std::lock_guard lock(fixedLocation().mutex);
    return fixedLocation().servicesEnabled;
}

bool LocationManager::headingAvailable()
{
    if (fixedHeading())
        return true;
    const std::optional<SensorScript> script = SensorScript::current();
    return script && !script->headings.empty();
}

std::vector<Location> LocationManager::scriptedFixes()
{
    {
        // The lock covers only this look at the setting and is released before the file is read.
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
        // Blank lines and comments are counted too, so the number logged is the line's place in
        // the file.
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
    // Cancels a delivery still armed by an earlier start, which would otherwise run alongside the
    // new one and index into the replaced list.
    stopUpdatingLocation();
    handler_ = std::move(handler);
    fixes_ = scriptedFixes();
    // Even with a delay of 0 the first fix or the failure comes from the run loop, after this call
    // has returned. The failure goes to the delegate alone, as the handler has no way to receive
    // it.
    timer_ = foundation::RunLoop::main().performAfterDelay(0, [this] {
        if (!fixes_.empty())
            deliver(0);
        else if (delegate_)
            delegate_->locationManagerDidFailWithError(*this, kLocationUnknown);
    });
}

void LocationManager::stopUpdatingLocation()
{
    // Only the pending delivery is dropped: location_ stays, so the newest fix can still be read
    // after a stop.
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void LocationManager::startUpdatingHeading(HeadingHandler handler)
{
    stopUpdatingHeading();
    headingHandler_ = std::move(handler);
    // With no last heading to compare against, the first heading after a start passes whatever the
    // filter is.
    lastHeading_.reset();
    compassEvents_.clear();
    if (const std::optional<double> heading = fixedHeading()) {
        compassEvents_.push_back({0, heading});
    } else if (const std::optional<SensorScript> script = SensorScript::current()) {
        for (const SensorScript::HeadingReading& reading : script->headings)
            compassEvents_.push_back({reading.at, reading.degrees});
        for (const double at : script->calibrations)
            compassEvents_.push_back({at, std::nullopt});
        // The two kinds were added one after the other and need merging by time. At equal times
        // the stable sort keeps headings ahead of calibrations.
        std::stable_sort(compassEvents_.begin(), compassEvents_.end(),
                         [](const CompassEvent& left, const CompassEvent& right) { return left.at < right.at; });
    }
    if (!compassEvents_.empty())
        headingTimer_ =
            foundation::RunLoop::main().performAfterDelay(compassEvents_[0].at, [this] { deliverCompassEvent(0); });
}

void LocationManager::deliverCompassEvent(std::size_t index)
{
    const CompassEvent event = compassEvents_[index];
    // Script times count from the start of updates but a delay counts from now, hence the
    // difference: events at 2 and 5 seconds wait 2 and then 3 seconds. The next event is armed
    // before the callbacks below, so that stopping from inside one cancels it.
    if (index + 1 < compassEvents_.size())
        headingTimer_ = foundation::RunLoop::main().performAfterDelay(
            compassEvents_[index + 1].at - event.at, [this, index] { deliverCompassEvent(index + 1); });
    else
        headingTimer_.reset();
    if (event.degrees)
        reportHeading(*event.degrees);
    else if (delegate_ && delegate_->locationManagerShouldDisplayHeadingCalibration(*this))
        ++headingCalibrationsShown_;
}

void LocationManager::reportHeading(double degrees)
{
    // With a filter of 5 and 358 last reported, 1 is dropped (3 degrees away) and 3 passes
    // (exactly 5). A dropped heading does not become the new reference, so a slow drift adds up
    // until it is reported.
    if (lastHeading_ && headingFilter_ >= 0 && headingChange(*lastHeading_, degrees) < headingFilter_)
        return;
    lastHeading_ = degrees;
    if (headingHandler_)
        headingHandler_(degrees);
    if (delegate_)
        delegate_->locationManagerDidUpdateHeading(*this, degrees);
}

void LocationManager::stopUpdatingHeading()
{
    if (headingTimer_)
        headingTimer_->invalidate();
    headingTimer_.reset();
}

void LocationManager::deliver(std::size_t index)
{
    // Must be read before location_ is overwritten. It is empty only until this manager's first
    // fix, since a stop or a new start does not clear location_.
    const std::optional<Location> previous = location_;
    location_ = fixes_[index];
    // Armed before the callbacks: if it came after them, a callback that stops the updates would
    // find them running again.
    if (index + 1 < fixes_.size())
        timer_ = foundation::RunLoop::main().performAfterDelay(kFixInterval, [this, index] { deliver(index + 1); });
    else
        timer_.reset();
    const Location fix = *location_;
    if (handler_)
        handler_(fix);
    if (delegate_)
        delegate_->locationManagerDidUpdateToLocationFromLocation(*this, fix, previous);
}

}  // namespace location
