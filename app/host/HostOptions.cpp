#include "app/host/HostOptions.h"

#include "Frameworks/location/Location.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace quorva {

std::optional<double> HostOptions::headingDegrees(const std::string& text)
{
    char* end = nullptr;
    const double degrees = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(degrees) || degrees < 0)
        return std::nullopt;
    return degrees;
}

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    // Options followed by a value, with what to say when the value is missing.
    struct ValueOption {
        const char* name;
        std::optional<std::string> HostOptions::*field;
        const char* missing;
    };
    static const ValueOption valueOptions[] = {
        {"--contacts", &HostOptions::contactsPath, "--contacts needs the address book's file"},
        {"--calendar", &HostOptions::calendarPath, "--calendar needs the calendar's file"},
        {"--music", &HostOptions::musicPath, "--music needs the music library's file"},
        {"--services", &HostOptions::servicesURL, "--services needs the address of the services' server"},
        {"--voice", &HostOptions::voicePath, "--voice needs the spoken question's WAV file"},
        {"--location", &HostOptions::location, "--location needs LAT,LON"},
        {"--heading", &HostOptions::heading, "--heading needs the compass's heading in degrees"},
        {"--screens", &HostOptions::screensPath, "--screens needs the folder the screens are written to"},
    };

    HostOptions options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const auto valueOption = std::find_if(std::begin(valueOptions), std::end(valueOptions),
                                              [&](const ValueOption& option) { return *argument == option.name; });
        if (valueOption != std::end(valueOptions)) {
            if (++argument == arguments.end()) {
                error = valueOption->missing;
                return std::nullopt;
            }
            options.*(valueOption->field) = *argument;
        } else if (*argument == "--online" || *argument == "--offline") {
            options.online = *argument == "--online";
        } else if (*argument == "--no-calls") {
            options.canPlaceCalls = false;
        } else if (*argument == "--no-texts") {
            options.canSendTexts = false;
        } else if (*argument == "--no-mail") {
            options.canSendMail = false;
        } else if (*argument == "--help") {
            options.showUsage = true;
        } else if (*argument == "--ipad") {
            options.isPad = true;
        } else if (argument->starts_with("-")) {
            error = "unknown option " + *argument;
            return std::nullopt;
        } else if (options.inputPath) {
            error = "only one input file can be read";
            return std::nullopt;
        } else {
            options.inputPath = *argument;
        }
    }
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
    return "usage: quorva [--help] [--no-calls] [--no-texts] [--no-mail] [--ipad] [--online|--offline]\n"
           "              [--contacts FILE] [--calendar FILE] [--music FILE]\n"
           "              [--services URL] [--location LAT,LON] [--heading DEGREES] [--voice FILE]\n"
           "              [--screens DIR] [file]\n"
           "Reads one utterance per line from the file, or from standard input,\n"
           "and shows how the assistant answers each. --contacts names the address\n"
           "book (a vCard file), --calendar the calendar that alarms and reminders\n"
           "are written to (an iCalendar file), --music the music library (a JSON\n"
           "catalogue); --online and --offline set the network's state. The\n"
           "device's location comes from quorva/location.txt (one LAT,LON fix a\n"
           "line), or --location fixes it; --heading gives its compass a magnetic\n"
           "heading (the camera view of a place turns to it).\n"
           "Questions go to the services named in the user's quorva/services.json;\n"
           "--services sends them all to one server instead, such as the local\n"
           "stand-ins of quorva-fake-services (with --online when offline).\n"
           "--voice recognises the question spoken in a WAV file, answers it and\n"
           "speaks the answers into files beside it (q.wav gives q-answer-1.wav, ...).\n"
           "--screens DIR runs the conversation on the phone's screen and writes it\n"
           "after each step as DIR/0001.png, 0002.png, ...; a typed line is then\n"
           "typed into the screen, and lines beginning with \"/\" are touches:\n"
           "  /tap NAME        a button or tab by its title or name (\"/tap Settings\",\n"
           "                   \"/tap micButton\"), or an alert's button (\"/tap OK\")\n"
           "  /row N           row N, from 1, of the frontmost list that takes touches\n"
           "  /pin N           the callout button of pin N, from 1, of the frontmost map\n"
           "  /swipe left|right  a swipe over the conversation\n"
           "With --voice FILE as well, the recording that \"/tap micButton\" starts\n"
           "reads the WAV file.\n";
}

}  // namespace quorva
