#pragma once

#include <cstdint>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/RPCMethodCache.h"

class GameObject;
class RPCArgumentArena;

// What an arriving call tells a last NetworkMessageInfo parameter; the
// managed struct has this layout.
struct RPCMessageInfo {
    double timestamp = 0.0;
    std::int32_t sender = -1;
    NetworkViewID viewID;
};

// The longest string a call carries, in UTF-8 bytes with the terminator the
// reader adds.
inline constexpr std::uint32_t kRPCStringLimit = 4096;

// Writes the arguments of a call of `name` as the first script of the game
// object that declares the method takes them; every later script declaring it
// must take them too. False, after logging why with `contextInstanceID`,
// when none declares it or the arguments do not fit a declaration.
bool PackRPCArguments(GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments,
                      int contextInstanceID);

// Reads the method's declared parameters from the stream into `arguments`
// (a pointer for each, as the runtime's invoke takes them), the values and
// the made objects held by the arena. False when one does not read.
bool ReadRPCArguments(const RPCMethod& method, netkit::BitStream& stream, const RPCMessageInfo& info,
                      RPCArgumentArena& arena, std::vector<void*>& arguments);

// Runs an arriving call on the game object's scripts in component order:
// each script that declares it reads the arguments from the stream's read
// position and is invoked; the first invocation that neither fails to read
// nor throws ends the walk. A returned enumerator runs as a coroutine.
// False when no script ran it.
bool InvokeRPC(GameObject& gameObject, const char* name, netkit::BitStream& stream, const RPCMessageInfo& info);

// One script's try at a call: reads the method's arguments from the stream
// and invokes it on the script with that instance ID. False, logged, when the
// arguments do not read or the method throws.
bool InvokeScriptMethodAsRPC(int scriptInstanceID, const RPCMethod& method, const char* name,
                             netkit::BitStream& stream, const RPCMessageInfo& info);
