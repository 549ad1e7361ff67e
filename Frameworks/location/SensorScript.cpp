/*
 * Turns lines of timed readings into three lists, for headings, accelerations and calibrations,
 * and finds the acceleration in force at a given moment. Parsing gives either a whole script or,
 * at the first bad line, an error and no script. One current script is shared behind a mutex and
 * handed out as a copy, so its users read it without holding the lock.
 */
#include "Frameworks/location/SensorScript.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/location/FiniteNumber.h"

#include <algorithm>
#include <mutex>

namespace location {

namespace {

struct CurrentScript {
    std::mutex mutex;
    std::optional<SensorScript> script;
};

CurrentScript& currentScript()
{
    static CurrentScript current;
    return current;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    // Runs of spaces split into empty pieces; dropping them lets a script line up its columns.
    for (const std::string& word : foundation::componentsSeparatedByString(line, " "))
        if (!word.empty())
            result.push_back(word);
    return result;
}

// One line into the script; false when it is not a reading.
bool addReading(const std::vector<std::string>& parts, SensorScript& script)
{
    if (parts.size() < 2)
        return false;
    const std::optional<double> at = finiteNumber(parts[0]);
    if (!at || *at < 0)
        return false;
    std::vector<double> values;
    // Values start at the third word: "0.5 accel 0 0 1" gives the time 0.5 and three values. They
    // are all checked before anything is added, so a refused line leaves the script as it was.
    for (std::size_t index = 2; index < parts.size(); ++index) {
        const std::optional<double> value = finiteNumber(parts[index]);
        if (!value)
            return false;
        values.push_back(*value);
    }
    if (parts[1] == "heading" && values.size() == 1) {
        script.headings.push_back({*at, values[0]});
        return true;
    }
    if (parts[1] == "accel" && values.size() == 3) {
        script.accelerations.push_back({*at, {values[0], values[1], values[2]}});
        return true;
    }
    if (parts[1] == "calibrate" && values.empty()) {
        script.calibrations.push_back(*at);
        return true;
    }
    return false;
}

template <class Reading>
void sortByTime(std::vector<Reading>& readings)
{
    // Stable, so that readings with the same time keep the order of their lines.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& left, const Reading& right) { return left.at < right.at; });
}

}  // namespace

std::optional<Acceleration> SensorScript::accelerationAt(double elapsed) const
{
    std::optional<Acceleration> reading;
    for (const AccelerationReading& candidate : accelerations) {
        // A reading holds until the next one: with entries at 1 and 2, an elapsed 1.9 gives the
        // first, 2 gives the second and 0.5 gives nothing. Stopping early relies on the list being
        // sorted by time, as parse leaves it.
        if (candidate.at > elapsed)
            break;
        reading = candidate.value;
    }
    return reading;
}

ParsedSensorScript SensorScript::parse(std::string_view text)
{
    SensorScript script;
    std::size_t lineNumber = 0;
    for (const std::string& rawLine : foundation::componentsSeparatedByString(std::string(text), "\n")) {
        ++lineNumber;
        std::string line = foundation::trimming(rawLine, foundation::CharacterSet::WhitespaceAndNewlines);
        // words() splits at spaces only, so tabs have to become spaces first.
        std::replace(line.begin(), line.end(), '\t', ' ');
        // Only a whole line can be a comment: "1 heading 90 # north" is refused, because "#" is
        // read as a value.
        if (line.empty() || line.starts_with("#"))
            continue;
        if (!addReading(words(line), script))
            return {std::nullopt, "line " + std::to_string(lineNumber) +
                                      ": expected \"SECONDS heading DEGREES\", \"SECONDS accel X Y Z\" or "
                                      "\"SECONDS calibrate\""};
    }
    // Lines may come in any order in the text; the lookups and timers that use these lists need
    // them ascending.
    sortByTime(script.headings);
    sortByTime(script.accelerations);
    std::stable_sort(script.calibrations.begin(), script.calibrations.end());
    return {std::move(script), {}};
}

ParsedSensorScript SensorScript::load(const std::string& path)
{
    const std::optional<std::string> text = foundation::readWholeFile(path);
    if (!text)
        return {std::nullopt, "cannot read " + path};
    ParsedSensorScript parsed = parse(*text);
    if (!parsed.script)
        parsed.error = path + ", " + parsed.error;
    return parsed;
}

void SensorScript::setCurrent(std::optional<SensorScript> script)
{
    // The script is replaced as a whole under the lock, and nullopt removes it. Copies handed out
    // earlier are unaffected.
    std::lock_guard lock(currentScript().mutex);
    currentScript().script = std::move(script);
}

std::optional<SensorScript> SensorScript::current()
{
    std::lock_guard lock(currentScript().mutex);
    return currentScript().script;
}

}  // namespace location
