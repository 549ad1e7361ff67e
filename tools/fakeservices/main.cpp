// quorva-fake-services: local stand-ins for the answer services, so quorva
// can answer questions without the internet:
//
//   quorva-fake-services [--port N] [--refuse-login] [--multiplayer] &
//   quorva --services http://127.0.0.1:N --online
//
// Prints its base address on the first line of standard output once it
// listens, then serves until interrupted.

#include "tools/fakeservices/FakeMultiplayerServices.h"
#include "tools/fakeservices/FakeServices.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage(std::FILE* to, int status)
{
    std::fputs("usage: quorva-fake-services [--port N] [--refuse-login] [--multiplayer]\n"
               "Serves small stand-in replies of every outside service on 127.0.0.1\n"
               "and prints its base address; stops on SIGINT or SIGTERM.\n"
               "--refuse-login: the social network's login dialog is refused.\n"
               "--multiplayer: also the master server (port 23466), NAT facilitator\n"
               "(50005), relay proxy (10746) and connection tester (10737), on every\n"
               "interface.\n",
               to);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 0;
    bool loginApproved = true;
    bool multiplayer = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            return usage(stdout, 0);
        } else if (argument == "--refuse-login") {
            loginApproved = false;
        } else if (argument == "--multiplayer") {
            multiplayer = true;
        } else if (argument == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 65535)
                return usage(stderr, 2);
            port = static_cast<int>(value);
        } else {
            return usage(stderr, 2);
        }
    }

    // Blocked before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    quorva::fakeservices::FakeServices services;
    services.setLoginApproved(loginApproved);
    if (!services.start(port)) {
        std::fprintf(stderr, "quorva-fake-services: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    quorva::fakeservices::FakeMultiplayerServices multiplayerServices;
    if (multiplayer && !multiplayerServices.start()) {
        std::fprintf(stderr, "quorva-fake-services: cannot listen on the multiplayer services' ports\n");
        return 1;
    }
    std::printf("%s\n", services.baseURL().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    multiplayerServices.stop();
    services.stop();
    return 0;
}
