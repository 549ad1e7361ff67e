/*
 * Answers script calls about network players and about this machine's own addresses, ports and
 * GUID. Except for the local IP and the null view, each answer is asked of the network manager at
 * the time of the call, so nothing is cached here; text is turned into a managed string on the way
 * out. The two tables pair managed method names with these functions, and the install function at
 * the end hands them over, one table per managed class.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NetworkBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkUtility.h"

// The internal calls of MirunEngine.NetworkPlayer (a player travels as its
// index) and MirunEngine.NetworkMessageInfo.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NetworkPlayerBindings
{
int GetPlayerIndex()
{
    return RequireNetworkManager().GetPlayerID();
}

MonoString* GetIPAddress(int player)
{
    return StdStringToManaged(RequireNetworkManager().GetIPAddress(player));
}

int GetPort(int player)
{
    return RequireNetworkManager().GetPort(player);
}

MonoString* GetGUID(int player)
{
    return StdStringToManaged(RequireNetworkManager().GetGUID(player));
}

MonoString* GetLocalIP()
{
    // The leading :: picks the global function; a bare GetLocalIP() would find this binding
    // itself. The network manager is not asked, so this call does not depend on one.
    return StdStringToManaged(::GetLocalIP());
}

int GetLocalPort()
{
    return RequireNetworkManager().GetInternalPort();
}

MonoString* GetExternalIP()
{
    return StdStringToManaged(RequireNetworkManager().GetExternalIP());
}

int GetExternalPort()
{
    return RequireNetworkManager().GetExternalPort();
}

MonoString* GetLocalGUID()
{
    return StdStringToManaged(RequireNetworkManager().GetOwnGUID());
}

MonoObject* NullNetworkView()
{
    return nullptr;
}

// The # operator quotes the name and adjacent literals join, so PLAYER_CALL(Internal_GetPort,
// &GetPort) registers "MirunEngine.NetworkPlayer::Internal_GetPort".
#define PLAYER_CALL(name, function) RegisterBinding<"MirunEngine.NetworkPlayer::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kNetworkPlayerRegistrations[] = {
    PLAYER_CALL(Internal_GetIPAddress, &GetIPAddress),
    PLAYER_CALL(Internal_GetPort, &GetPort),
    PLAYER_CALL(Internal_GetExternalIP, &GetExternalIP),
    PLAYER_CALL(Internal_GetExternalPort, &GetExternalPort),
    PLAYER_CALL(Internal_GetLocalIP, &GetLocalIP),
    PLAYER_CALL(Internal_GetLocalPort, &GetLocalPort),
    PLAYER_CALL(Internal_GetPlayerIndex, &GetPlayerIndex),
    PLAYER_CALL(Internal_GetGUID, &GetGUID),
    PLAYER_CALL(Internal_GetLocalGUID, &GetLocalGUID),
};

constexpr InternalCallRegistration kNetworkMessageInfoRegistrations[] = {
    RegisterBinding<"MirunEngine.NetworkMessageInfo::NullNetworkView", &NullNetworkView>,
};
} // namespace NetworkPlayerBindings

void InstallMirunEngineNetworkPlayerBindings()
{
    SetInternalCallRegistrations("MirunEngine.NetworkPlayer", NetworkPlayerBindings::kNetworkPlayerRegistrations);
    // A separate table, because the class given here matches the prefix of the names inside it.
    SetInternalCallRegistrations("MirunEngine.NetworkMessageInfo",
                                 NetworkPlayerBindings::kNetworkMessageInfoRegistrations);
}
