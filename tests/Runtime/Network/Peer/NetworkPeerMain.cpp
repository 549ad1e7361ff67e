/*
 * Runs one peer process, or writes the data folder that peers run on. StartPlayer brings up
 * scripting, then the engine, and loads the first level; RunPeer then passes input lines to
 * PeerCommands and steps it between reads. The log callback takes no context argument, so
 * gCommands connects it to the running PeerCommands.
 */
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/Runtime/Network/NetworkScriptStandIns.h"
#include "tests/Runtime/Network/Peer/NetworkPeerLevel.h"
#include "tests/Runtime/Network/Peer/PeerCommands.h"

// A player engine without graphics for the multiplayer tests, one process per
// peer on 127.0.0.1:
//   network_peer --write-data <folder>   writes the peers' data into <folder>/Data
//   network_peer <folder>                runs a peer on it: commands on standard
//                                        input, trace on standard output
namespace
{
// Points at a local of RunPeer and is null outside its loop and shutdown; TraceLog drops messages
// while it is null.
PeerCommands* gCommands = nullptr;

void TraceLog(const char* message, const char*, LogType)
{
    if (gCommands != nullptr)
        gCommands->Trace(std::string("log ") + message);
}

std::string BundlePath()
{
    return QUORVA_MONO_TEST_BUNDLE;
}

int WriteData(const std::string& folder)
{
    const std::string data = AppendPathName(folder, "Data");
    if (!IsDirectory(data) && !CreateDirectoryRecursive(data))
        return 1;
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    // Written as a tool writes it: the scripts are resolved by the players.
    SetPlayingFlag(false);
    // The result is kept so that the engine is shut down whether or not writing succeeded.
    const bool written = WriteDataFolder(data, NetworkPeerData());
    ShutdownEngineSingletons();
    return written ? 0 : 1;
}

bool StartPlayer(const std::string& folder)
{
    // The last argument 0 keeps a value already present in the environment. Mono reads the
    // variable, so it is set before the runtime starts.
    setenv("MONO_DEBUG", "no-gdb-backtrace", 0);
    SetHostFolderQueries(BundlePath, nullptr);
    RegisterScriptModules();
    const std::string managed = BundlePath() + "/Data/Managed";
    if (InitializeScriptingRuntime({managed}, managed) == 0)
        return false;
    RegisterNetworkScriptStandIns();
    SetPlayingFlag(true);
    if (!PlayerInitEngineNoGraphics(AppendPathName(folder, "Data"), folder) || !PlayerInitEngineGraphics())
        return false;
    InstallMonoComponentScriptingHooks();
    InstallMonoRuntimeAccess();
    LoadFirstLevel();
    // RunPeer dereferences the manager without a check of its own, so a missing one counts as a
    // failed start.
    return GetNetworkManager() != nullptr;
}

// Commands are read as they come while the network keeps running.
int RunPeer(const std::string& folder)
{
    if (!StartPlayer(folder)) {
        std::printf("error the player did not start\n");
        return 1;
    }
    PeerCommands commands(*GetNetworkManager());
    gCommands = &commands;
    SetLogCallback(TraceLog, false);
    std::string pending;
    for (bool running = true; running;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // Waits at most 2 ms, so Step keeps running when no command arrives. A poll error is
        // treated like no input.
        if (poll(&input, 1, 2) > 0) {
            char bytes[512];
            const ssize_t count = read(STDIN_FILENO, bytes, sizeof(bytes));
            // Zero means the input was closed, which ends the peer just as a stopping command
            // does; a read error does the same.
            if (count <= 0)
                break;
            pending.append(bytes, std::size_t(count));
            // A read may end in the middle of a line. After "a\nb" the command "a" runs and "b"
            // waits in pending for its newline. Lines behind a stopping command are not run.
            for (std::size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
                running = commands.Run(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        commands.Step();
    }
    // Disconnecting comes first, while the callback still works, so its messages reach the trace.
    // The callback and pointer are then cleared before commands goes out of scope.
    GetNetworkManager()->Disconnect(100, true);
    SetLogCallback(nullptr, false);
    gCommands = nullptr;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-data")
        return WriteData(argv[2]);
    if (argc == 2)
        return RunPeer(argv[1]);
    std::fprintf(stderr, "usage: network_peer --write-data <folder> | network_peer <folder>\n");
    return 2;
}
