// quorva: the assistant in a terminal. Each line typed (or read from a file or
// pipe) is one utterance; the conversation is shown as it unfolds.

#include "app/dialog/ContextHandler.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/host/ActionPrinter.h"
#include "app/host/AppController.h"
#include "app/host/ConversationPrinter.h"
#include "app/host/HostDeviceCapabilities.h"
#include "app/host/HostOptions.h"
#include "Frameworks/contacts/AddressBook.h"
#include "Frameworks/network/Reachability.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int converse(std::istream& input, bool interactive)
{
    // The app model lives for the whole run, made before anything of the
    // dialog engine runs, as at an app's launch.
    const auto model = std::make_shared<quorva::Model>();
    quorva::AppController::shared().setTheModel(model);
    quorva::ConversationPrinter printer(stdout);
    const quorva::ActionPrinter actions(stdout);
    model->createContextHandlerWithDelegate(&printer);
    const std::shared_ptr<quorva::ContextHandler> handler = model->contextHandler();
    printer.showIdleCharacter();

    std::string line;
    for (;;) {
        if (interactive) {
            std::fputs("> ", stdout);
            std::fflush(stdout);
        }
        if (!std::getline(input, line))
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        printer.converse(*handler, line);
    }
    if (interactive)
        std::fputs("\n", stdout);
    handler->setDelegate(nullptr);
    quorva::AppController::shared().setTheModel(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<quorva::HostOptions> options =
        quorva::HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "quorva: %s\n%s", error.c_str(), quorva::HostOptions::usage());
        return 2;
    }
    quorva::IDeviceCapabilities::install(std::make_shared<quorva::HostDeviceCapabilities>(*options));
    if (options->contactsPath)
        contacts::AddressBook::setStorePath(*options->contactsPath);
    if (options->online) {
        network::Reachability::setStatusOverride(*options->online ? network::NetworkStatus::ReachableViaWiFi
                                                                  : network::NetworkStatus::NotReachable);
    }

    if (options->inputPath) {
        std::ifstream file(*options->inputPath);
        if (!file) {
            std::fprintf(stderr, "quorva: cannot read %s\n", options->inputPath->c_str());
            return 1;
        }
        return converse(file, false);
    }
    return converse(std::cin, isatty(STDIN_FILENO) != 0);
}
