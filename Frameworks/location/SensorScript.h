#pragma once
// The compass and the accelerometer for a device that has neither: a timed
// script of readings. One reading a line, its time in seconds counted from
// the moment the sensor starts reporting:
//   "SECONDS heading DEGREES"   a magnetic heading
//   "SECONDS accel X Y Z"       an acceleration in g
//   "SECONDS calibrate"         the compass asks to be calibrated
// Blank lines and lines starting with "#" are skipped. A script with a bad
// line is refused as a whole, with the line named, so a typo never plays half
// a scene.

#include "Frameworks/location/Acceleration.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace location {

struct ParsedSensorScript;

struct SensorScript {
    struct HeadingReading {
        double at = 0;
        double degrees = 0;
    };
    struct AccelerationReading {
        double at = 0;
        Acceleration value;
    };

    // In time order (equal times keep the script's order).
    std::vector<HeadingReading> headings;
    std::vector<AccelerationReading> accelerations;
    std::vector<double> calibrations;

    // The acceleration the device feels `elapsed` seconds after the start:
    // the latest reading due by then; nothing before the first.
    std::optional<Acceleration> accelerationAt(double elapsed) const;

    static ParsedSensorScript parse(std::string_view text);
    static ParsedSensorScript load(const std::string& path);

    // The script the sensors follow; nullopt: none.
    static void setCurrent(std::optional<SensorScript> script);
    static std::optional<SensorScript> current();
};

// A script, or what is wrong with it ("line N: ...", after the file's path
// when read from a file).
struct ParsedSensorScript {
    std::optional<SensorScript> script;
    std::string error;
};

}  // namespace location
