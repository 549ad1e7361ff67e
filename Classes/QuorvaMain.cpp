// quorva: the assistant on the phone's screen in a terminal; with --bundle,
// the engine draws the character under the screen's overlay.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Classes/HostedShell.h"
#include "app/host/HostOptions.h"
#include "app/host/HostProgram.h"

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<quorva::HostOptions> options =
        quorva::HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "quorva: %s\n%s", error.c_str(), quorva::HostOptions::usage());
        return 2;
    }
    if (options->showUsage)
    {
        std::fputs(quorva::HostOptions::usage(), stdout);
        return 0;
    }
    if (const int status = quorva::prepareHost(*options); status != 0)
        return status;
    return options->bundlePath ? RunHostedShell(*options, argc, argv) : quorva::converseOnScreen(*options);
}
