#pragma once

#include <istream>
#include <string>
#include <vector>

class NetworkManager;

// One peer's side of a multiplayer test: runs the commands given one a line
// and prints what happened (trace lines) to standard output:
//   server                        start a server on a free port; "port <n>"
//   connect <port>                connect to a server on 127.0.0.1
//   debug <level>                 the manager's debug level
//   drop <share>                  drop that share of datagrams (0 to 1)
//   rpc <view> <method> <mode> <argument>...
//   rpcto <view> <method> <player> <argument>...
//   instantiate <group>           clone the prefab; "instantiated <view>..."
//   destroy <view>                Network.Destroy
//   destroy-player <player>       the player's objects
//   remove-rpcs <player> [<view>] buffered calls, every group
//   has <view>                    "has <view> yes" or "has <view> no"
//   move <view> <x,y,z>           the view's transform to a local position
//   position <view>               "position <view> <x> <y> <z>"
//   sync <view> <0|1|2>           state synchronisation, taking effect at once
//   group <view> <group>
//   scope <view> <player> <0|1>   "scope true" or "scope false"
//   wait <text>                   until a trace line holds the text (30 s)
//   quit
// Views are written s<id> (scene) or a<id> (allocated). Arguments: i:<int>,
// f:<float>, b:<0|1>, s:<text>, p:<player>, n:<view>, v:<x,y,z>,
// q:<x,y,z,w>, y:<count> (bytes 0, 1, ... of that many).
// Trace lines: "port", "event ...", "call <script call> on <game object>",
// "log <engine log line>", "instantiated", "has", "position", "scope",
// "waited", "error ...".
class PeerCommands
{
public:
    explicit PeerCommands(NetworkManager& manager) : m_Manager(manager) {}

    // False once the peer should end.
    bool Run(const std::string& line);
    // Lets the network and the scripts run once, and traces what changed.
    void Step();
    void Trace(const std::string& line);

private:
    bool RunViewCommand(const std::string& command, std::istream& words);
    void TraceEvents();
    void TraceScriptCalls();
    bool WaitFor(const std::string& text);

    NetworkManager& m_Manager;
    std::vector<std::string> m_Trace;
    int m_PeerType = 0;
    std::vector<int> m_Players;
};
