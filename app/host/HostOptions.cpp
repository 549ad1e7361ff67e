/*
 * Turns the command line into one HostOptions value, or into an error text when an argument is
 * unknown, incomplete or out of range. Options that carry a value are looked up in two tables, one
 * for text and one for whole numbers, whose rows say which field to fill; plain flags and the
 * input file are handled by the comparisons after them. Checks that involve two options or the
 * meaning of a text run once every argument is read. Locations and headings are checked here but
 * kept as text, and prepareHost converts them again.
 */
#include "app/host/HostOptions.h"

#include "Frameworks/location/Location.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace quorva {

// The whole text must be one number: "12.5" gives 12.5, while "12x" and "-1" give nullopt. There
// is no upper limit and no wrapping, so "725" comes back as 725. Leading blanks are accepted,
// because strtod skips them.
std::optional<double> HostOptions::headingDegrees(const std::string& text)
{
    char* end = nullptr;
    const double degrees = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the start, which is also the end.
    // The test for a finite value is needed because strtod reads "inf" and "nan" as numbers, and a
    // NaN would pass the comparison with 0.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(degrees) || degrees < 0)
        return std::nullopt;
    return degrees;
}

// Stops at the first mistake and writes error only then; on success error keeps whatever it held.
// A repeated option overwrites the earlier value, so "--gles 1 --gles 2" gives 2, but a second
// input file is refused.
std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    // Options followed by a value, with what to say when the value is missing.
    struct ValueOption {
        const char* name;
        // A pointer to member, so that one branch of the loop can fill whichever field the
        // matching row names.
        std::optional<std::string> HostOptions::*field;
        const char* missing;
    };
    // A new text option needs only its field and a row here to be parsed; usage() is written
    // separately and has to be extended by hand.
    static const ValueOption valueOptions[] = {
        {"--contacts", &HostOptions::contactsPath, "--contacts needs the address book's file"},
        {"--calendar", &HostOptions::calendarPath, "--calendar needs the calendar's file"},
        {"--music", &HostOptions::musicPath, "--music needs the music library's file"},
        {"--games", &HostOptions::gamesPath, "--games needs the game centre's store"},
        {"--outbox", &HostOptions::outboxPath, "--outbox needs the folder sent items are written to"},
        {"--services", &HostOptions::servicesURL, "--services needs the address of the services' server"},
        {"--voice", &HostOptions::voicePath, "--voice needs the spoken question's WAV file"},
        {"--location", &HostOptions::location, "--location needs LAT,LON"},
        {"--heading", &HostOptions::heading, "--heading needs the compass's heading in degrees"},
        {"--sensors", &HostOptions::sensorsPath, "--sensors needs the sensor script's file"},
        {"--camera-picture", &HostOptions::cameraPicturePath, "--camera-picture needs the image the camera films"},
        {"--screens", &HostOptions::screensPath, "--screens needs the folder the screens are written to"},
        {"--bundle", &HostOptions::bundlePath, "--bundle needs the engine's bundle folder"},
        {"--frames", &HostOptions::framesPath, "--frames needs the folder the frames are written to"},
    };
    // Options followed by a whole number, with the range it must lie in.
    struct NumberOption {
        const char* name;
        int HostOptions::*field;
        int lowest;
        int highest;
        const char* wrong;
    };
    static const NumberOption numberOptions[] = {
        {"--gles", &HostOptions::glesVersion, 1, 2, "--gles takes 1 (OpenGL ES 1.1) or 2 (OpenGL ES 2.0)"},
        {"--frame-every", &HostOptions::frameEvery, 1, 1 << 30, "--frame-every needs a whole number above 0"},
    };

    HostOptions options;
    // The body moves the iterator on once more for an option with a value, so that value is never
    // looked up as an option itself: "--outbox --ipad" stores "--ipad" as the folder and leaves
    // isPad false.
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const auto valueOption = std::find_if(std::begin(valueOptions), std::end(valueOptions),
                                              [&](const ValueOption& option) { return *argument == option.name; });
        const auto numberOption = std::find_if(std::begin(numberOptions), std::end(numberOptions),
                                               [&](const NumberOption& option) { return *argument == option.name; });
        if (numberOption != std::end(numberOptions)) {
            // Null marks a missing value. The iterator then stands at the end, which is why the
            // branch has to return before the loop advances it again.
            const std::string* text = ++argument == arguments.end() ? nullptr : &*argument;
            int number = 0;
            const auto parsed = text ? std::from_chars(text->data(), text->data() + text->size(), number)
                                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
            // Missing, malformed and out-of-range values all get the same message. from_chars
            // stops at the first character that does not fit, so the pointer test is what refuses
            // "2x"; a number too large for int is reported through ec.
            if (!text || parsed.ec != std::errc() || parsed.ptr != text->data() + text->size() ||
                number < numberOption->lowest || number > numberOption->highest) {
                error = numberOption->wrong;
                return std::nullopt;
            }
            options.*(numberOption->field) = number;
        } else if (valueOption != std::end(valueOptions)) {
            if (++argument == arguments.end()) {
                error = valueOption->missing;
                return std::nullopt;
            }
            options.*(valueOption->field) = *argument;
        } else if (*argument == "--online" || *argument == "--offline") {
            // online has three states: without either option it stays empty, and prepareHost then
            // leaves the network's status alone. When both are given the last one counts.
            options.online = *argument == "--online";
        } else if (*argument == "--no-calls") {
            options.canPlaceCalls = false;
        } else if (*argument == "--no-texts") {
            options.canSendTexts = false;
        } else if (*argument == "--no-mail") {
            options.canSendMail = false;
        } else if (*argument == "--no-tweets") {
            options.canSendTweets = false;
        } else if (*argument == "--sending-fails") {
            options.sendingFails = true;
        } else if (*argument == "--virtual-time") {
            options.virtualTime = true;
        } else if (*argument == "--help") {
            // Only a flag is set and parsing goes on, so a mistake elsewhere on the line still
            // makes parse fail despite --help.
            options.showUsage = true;
        } else if (*argument == "--ipad") {
            options.isPad = true;
        } else if (*argument == "--no-camera") {
            options.hasCamera = false;
        } else if (argument->starts_with("-")) {
            // Reached when no known name matched. A negative value after its option does not get
            // here, so the text after "--location" may begin with a minus sign, but an input file
            // whose name begins with a dash has to be written with a path, as "./-notes".
            error = "unknown option " + *argument;
            return std::nullopt;
        } else if (options.inputPath) {
            error = "only one input file can be read";
            return std::nullopt;
        } else {
            options.inputPath = *argument;
        }
    }
    // Tested after the loop so that --frames may come before --bundle.
    if (options.framesPath && !options.bundlePath) {
        error = "--frames needs --bundle: only the engine presents frames";
        return std::nullopt;
    }
    // prepareHost relies on this check: it converts the text again without looking for a failure.
    if (options.heading && !headingDegrees(*options.heading)) {
        error = "--heading needs a heading in degrees, not " + *options.heading;
        return std::nullopt;
    }
    if (options.location && !location::Location::fromText(*options.location)) {
        error = "--location needs LAT,LON in degrees, not " + *options.location;
        return std::nullopt;
    }
    return options;
}

const char* HostOptions::usage()
{
    // One string literal joined from its lines, so the caller has nothing to free. The defaults
    // named in it (15 for --frame-every, ES 2.0 for drawing) repeat the initial values in
    // HostOptions and must change with them.
    return "usage: quorva [--help] [--no-calls] [--no-texts] [--no-mail] [--no-tweets] [--ipad]\n"
           "              [--online|--offline] [--contacts FILE] [--calendar FILE] [--music FILE]\n"
           "              [--games FILE] [--outbox DIR] [--sending-fails] [--services URL] [--location LAT,LON]\n"
           "              [--heading DEGREES] [--sensors FILE] [--no-camera]\n"
           "              [--camera-picture FILE] [--voice FILE] [--screens DIR]\n"
           "              [--bundle DIR [--gles 1|2] [--virtual-time] [--frames DIR [--frame-every K]]] [file]\n"
           "Runs the conversation on the phone's screen (--ipad: the tablet's,\n"
           "768x1024, which places no calls), headless, and prints what it shows:\n"
           "the character's page first, the conversation page beside it. Each\n"
           "line of the file, or of standard input, is typed into the screen;\n"
           "lines beginning with \"/\" are touches:\n"
           "  /tap NAME        a button or tab by its title or name (\"/tap Settings\",\n"
           "                   \"/tap micButton\", \"/tap robotButton\": the character),\n"
           "                   or an alert's button (\"/tap OK\")\n"
           "  /row N           row N, from 1, of the frontmost list that takes touches\n"
           "  /pin N           the callout button of pin N, from 1, of the frontmost map\n"
           "  /swipe left|right  a swipe over the screen: turns the pages\n"
           "  /rotate landscape|portrait  turns the tablet (with --ipad)\n"
           "  /touch X Y       a finger pressed and lifted at a point of the screen\n"
           "  /drag X1 Y1 X2 Y2  a finger moved from one point to another over\n"
           "                   ten frames; both reach only a view that follows\n"
           "                   fingers, as the engine's view does on the phone\n"
           "  /wait SECONDS    lets the screen (and the character's frames) run\n"
           "                   for that long\n"
           "--contacts names the address book (a vCard file), --calendar the\n"
           "calendar that alarms and reminders are written to (an iCalendar file),\n"
           "--music the music library (a JSON catalogue), --games the game centre's\n"
           "players and scores (a JSON store); --online and --offline\n"
           "set the network's state. The device's location comes from\n"
           "quorva/location.txt (one LAT,LON fix a line), or --location fixes it;\n"
           "--heading gives its compass a magnetic heading (the camera view of a\n"
           "place turns to it); --sensors FILE plays timed readings instead, one a\n"
           "line: \"SECONDS heading DEGREES\", \"SECONDS accel X Y Z\" (in g) or\n"
           "\"SECONDS calibrate\". The device has a camera (--no-camera: none) that\n"
           "films a plain colour, or the image given with --camera-picture.\n"
           "Questions go to the services named in the user's quorva/services.json;\n"
           "--services sends them all to one server instead, such as the local\n"
           "stand-ins of quorva-fake-services (with --online when offline).\n"
           "Messages, mails and tweets open their composer, ended by its buttons\n"
           "(\"/tap Send\", \"/tap Save\", \"/tap Done\", \"/tap Cancel\"); what is sent is\n"
           "written to --outbox DIR (default quorva/outbox), unless --sending-fails.\n"
           "Addresses the app opens (calls, web pages) are shown, not followed.\n"
           "--voice FILE: the recording that \"/tap micButton\" starts reads the\n"
           "question spoken in the WAV file, and every answer spoken is written\n"
           "into files beside it (q.wav gives q-answer-1.wav, ...).\n"
           "--screens DIR writes the screen after each step as DIR/0001.png,\n"
           "0002.png, ...\n"
           "--bundle DIR starts the engine on the bundle DIR (the app's resources\n"
           "and DIR/Data: main data, levels and Managed/) and draws the character\n"
           "under the overlay with OpenGL ES 2.0 (--gles 1: ES 1.1); 0001.png is\n"
           "written once the first level shows. --virtual-time runs the screen on\n"
           "a clock that moves only by frames and waits. --frames DIR writes every\n"
           "K-th presented frame (--frame-every K, default 15) as\n"
           "DIR/frame_0001.png, ... and lists each in DIR/index.txt with its frame\n"
           "number and clock time in seconds.\n";
}

}  // namespace quorva
