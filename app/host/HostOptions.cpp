#include "app/host/HostOptions.h"

namespace quorva {

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (*argument == "--contacts") {
            if (++argument == arguments.end()) {
                error = "--contacts needs the address book's file";
                return std::nullopt;
            }
            options.contactsPath = *argument;
        } else if (*argument == "--services") {
            if (++argument == arguments.end()) {
                error = "--services needs the address of the services' server";
                return std::nullopt;
            }
            options.servicesURL = *argument;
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
    return options;
}

const char* HostOptions::usage()
{
    return "usage: quorva [--help] [--no-calls] [--no-texts] [--no-mail] [--ipad] [--online|--offline]\n"
           "              [--contacts FILE] [--services URL] [file]\n"
           "Reads one utterance per line from the file, or from standard input,\n"
           "and shows how the assistant answers each. --contacts names the address\n"
           "book (a vCard file); --online and --offline set the network's state.\n"
           "Questions go to the services named in the user's quorva/services.json;\n"
           "--services sends them all to one server instead, such as the local\n"
           "stand-ins of quorva-fake-services (with --online when offline).\n";
}

}  // namespace quorva
