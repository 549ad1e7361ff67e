#include "app/host/HostOptions.h"

namespace quorva {

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--no-calls") {
            options.canPlaceCalls = false;
        } else if (argument == "--no-texts") {
            options.canSendTexts = false;
        } else if (argument == "--no-mail") {
            options.canSendMail = false;
        } else if (argument == "--ipad") {
            options.isPad = true;
        } else if (argument.starts_with("-")) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.inputPath) {
            error = "only one input file can be read";
            return std::nullopt;
        } else {
            options.inputPath = argument;
        }
    }
    return options;
}

const char* HostOptions::usage()
{
    return "usage: quorva [--no-calls] [--no-texts] [--no-mail] [--ipad] [file]\n"
           "Reads one utterance per line from the file, or from standard input,\n"
           "and shows how the assistant answers each.\n";
}

}  // namespace quorva
