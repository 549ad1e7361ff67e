#pragma once

#include <string>
#include <vector>

// One host of a master server's host list, as scripts read it.
struct HostData {
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ipAddresses;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;  // decimal

    friend bool operator==(const HostData&, const HostData&) = default;
};
