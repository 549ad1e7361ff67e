#pragma once
// The terminal host's command line: what the device can do and where the
// utterances come from.

#include <optional>
#include <string>
#include <vector>

namespace quorva {

struct HostOptions {
    bool canPlaceCalls = true;
    bool canSendTexts = true;
    bool canSendMail = true;
    bool canSendTweets = true;
    // The composers' sends fail, as on a phone whose message cannot go out.
    bool sendingFails = false;
    bool isPad = false;
    // The address book (a vCard file) instead of the one in the config folder.
    std::optional<std::string> contactsPath;
    // The calendar (an iCalendar file) instead of the one in the config folder.
    std::optional<std::string> calendarPath;
    // The music library (a JSON catalogue) instead of the one in the config folder.
    std::optional<std::string> musicPath;
    // The game centre's store instead of the one in the config folder.
    std::optional<std::string> gamesPath;
    // The composers' outbox folder instead of the one in the config folder.
    std::optional<std::string> outboxPath;
    // A fixed location, "LAT,LON" in degrees, instead of the location script.
    std::optional<std::string> location;
    // The compass's magnetic heading in degrees; without it there is none.
    std::optional<std::string> heading;
    // Timed compass and accelerometer readings (a sensor script).
    std::optional<std::string> sensorsPath;
    // --no-camera: the device has none.
    bool hasCamera = true;
    // The picture the back camera films (an image file); otherwise a plain colour.
    std::optional<std::string> cameraPicturePath;
    // Whether the network counts as reachable, whatever the machine's is.
    std::optional<bool> online;
    // One server that stands in for every outside service (the fake services).
    std::optional<std::string> servicesURL;
    // A spoken question (a WAV file) that the microphone's recording reads;
    // the answers are spoken into files beside it.
    std::optional<std::string> voicePath;
    // Write the screen, after each step, as a numbered PNG into this folder.
    std::optional<std::string> screensPath;
    // The engine's bundle (the app's resources with Data/ beside them): the
    // character is drawn under the overlay. Without it no engine runs.
    std::optional<std::string> bundlePath;
    // The GL ES level the engine draws with: 2 (ES 2.0) or 1 (ES 1.1).
    int glesVersion = 2;
    // The main run loop on a virtual clock: waits and frames take no real time.
    bool virtualTime = false;
    // Every frameEvery-th presented frame is written as a PNG into this folder.
    std::optional<std::string> framesPath;
    int frameEvery = 15;
    // Read utterances from this file instead of standard input.
    std::optional<std::string> inputPath;
    // --help: print the usage and do nothing else.
    bool showUsage = false;

    // nullopt with a message in error when the arguments make no sense.
    static std::optional<HostOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
    // A compass heading in degrees (0 or more), or nullopt for other text.
    static std::optional<double> headingDegrees(const std::string& text);
};

}  // namespace quorva
