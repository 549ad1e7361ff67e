/*
 * Carries script calls on the network class to the network manager, fetched anew through Manager()
 * for each call. Plain values pass through the Get and Set templates and texts through GetText and
 * SetText, instantiated in the table with a member pointer; flags and operations have functions of
 * their own. Those convert managed strings, arrays and flags, and hand the manager's result codes
 * back unchanged. The time, view IDs, positions and rotations cross by pointer. The public address
 * check alone bypasses the manager.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/Guid.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NetworkBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkViewID.h"

// The internal calls of MirunEngine.Network: the network manager's settings,
// read and written without checks, and its operations, which log their own
// refusals and return their error values.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NetworkBindings
{
NetworkManager& Manager()
{
    return RequireNetworkManager();
}

// Taking the member pointer as a template argument makes each getter a separate plain function
// without parameters, whose address the table can hold. The auto return drops a reference, so
// scripts receive a value.
template <auto Getter>
auto Get()
{
    return (Manager().*Getter)();
}

// Value cannot be deduced from Setter, so the table has to name it: NETWORK_VALUE uses the type
// that the matching Get returns, and the SetLevelPrefix entry spells out int.
template <auto Setter, class Value>
void Set(Value value)
{
    (Manager().*Setter)(value);
}

// Flags do not go through Get and Set: written out, their signatures carry MonoBoolean whatever
// type the manager uses, and the setters turn any nonzero value into true, so 2 counts as true.
MonoBoolean GetUseProxy()
{
    return Manager().GetUseProxy();
}

void SetUseProxy(MonoBoolean useProxy)
{
    Manager().SetUseProxy(useProxy != 0);
}

MonoBoolean GetUseNat()
{
    return Manager().GetUseNat();
}

void SetUseNat(MonoBoolean useNat)
{
    Manager().SetUseNat(useNat != 0);
}

MonoBoolean GetMessageQueueRunning()
{
    return Manager().GetMessageQueueRunning();
}

void SetMessageQueueRunning(MonoBoolean running)
{
    Manager().SetMessageQueueRunning(running != 0);
}

template <auto Getter>
MonoString* GetText()
{
    return StdStringToManaged((Manager().*Getter)());
}

// A text that is no address leaves the setting as it was.
template <auto Setter>
void SetText(MonoString* text)
{
    (Manager().*Setter)(ManagedStringToStdString(text));
}

// The manager hands out this address as an object rather than text, so GetText does not fit and it
// is formatted here; the setter in the table is still a SetText.
MonoString* GetFacilitatorIP()
{
    return StdStringToManaged(Manager().GetFacilitatorAddress().ToString(false));
}

MonoBoolean IsServer()
{
    return Manager().IsServer();
}

MonoBoolean IsClient()
{
    return Manager().IsClient();
}

int InitializeServer(int connections, int listenPort, MonoBoolean useNat)
{
    return Manager().InitializeServer(connections, listenPort, useNat != 0);
}

// Takes no NAT flag from the script and always passes false, the same as InitializeServer with
// useNat 0.
int InitializeServerDeprecated(int connections, int listenPort)
{
    return Manager().InitializeServer(connections, listenPort, false);
}

int ConnectToSingleIP(MonoString* address, int remotePort, int localPort, MonoString* password)
{
    return Manager().Connect(ManagedStringToStdString(address), remotePort, localPort,
                             ManagedStringToStdString(password));
}

int ConnectToIPs(MonoArray* addresses, int remotePort, int localPort, MonoString* password)
{
    std::vector<std::string> list;
    // A null array counts as empty, since mono_array_length would read through the null pointer.
    // The manager then gets an empty list, and its return value is what the script sees.
    const std::size_t count = addresses != nullptr ? mono_array_length(addresses) : 0;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(ManagedStringToStdString(mono_array_get(addresses, MonoString*, i)));
    return Manager().ConnectToAddressList(list, remotePort, localPort, ManagedStringToStdString(password));
}

// A text that is no GUID reaches the manager as the unassigned GUID, which
// no server answers to: the connect fails the way an unknown GUID does.
int ConnectToGuid(MonoString* guidText, MonoString* password)
{
    const netkit::Guid guid = netkit::Guid::Parse(ManagedStringToStdString(guidText)).value_or(netkit::Guid {});
    return Manager().ConnectToGuid(guid, 0, ManagedStringToStdString(password));
}

// Resets security as well: a script's next server starts plain unless it
// asks for security again.
void Disconnect(int timeoutMs)
{
    Manager().Disconnect(timeoutMs, true);
}

void CloseConnection(int player, MonoBoolean sendNotification)
{
    Manager().CloseConnection(player, sendNotification != 0);
}

void InitializeSecurity()
{
    Manager().InitializeSecurity();
}

// A NetworkPlayer is its index, so the array's elements are the indices.
MonoArray* GetConnections()
{
    const std::vector<int> players = Manager().GetConnectedPlayers();
    MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("NetworkPlayer"),
                                      players.size());
    // Elements of a value type lie inline in a managed array. With one int32 each, players 3 and 7
    // are written side by side as 3 and 7, and no write barrier is needed because they hold no
    // references. Another field in the managed type would change the stride and break this copy.
    std::copy(players.begin(), players.end(), ManagedArrayElements<std::int32_t>(array));
    return array;
}

int GetAveragePing(int player)
{
    return Manager().GetAveragePing(player);
}

int GetLastPing(int player)
{
    return Manager().GetLastPing(player);
}

// The result goes out through the caller's pointer, which must be valid; AllocateViewID does the
// same.
void GetTime(double* seconds)
{
    *seconds = Manager().GetTime();
}

// Has no player argument and so picks the two-argument overload; SetSendingSpecific names a player
// and picks the three-argument one.
void SetSendingGlobal(int group, MonoBoolean enabled)
{
    Manager().SetSendingEnabled(group, enabled != 0);
}

void SetSendingSpecific(int player, int group, MonoBoolean enabled)
{
    Manager().SetSendingEnabled(player, group, enabled != 0);
}

void SetReceivingEnabled(int player, int group, MonoBoolean enabled)
{
    Manager().SetReceivingEnabled(player, group, enabled != 0);
}

void AllocateViewID(NetworkViewID* id)
{
    *id = Manager().AllocateViewID();
}

MonoObject* Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation, int group)
{
    // The prefab has to resolve to a native object before the manager is reached. The position and
    // rotation pointers are read without a check, so neither may be null.
    Object& native = RequireNative(GetNativeObjectOfManaged(&prefab));
    return WrapNativeObject(Manager().NetworkInstantiate(native, *position, *rotation, group));
}

void Destroy(const NetworkViewID* id)
{
    Manager().NetworkDestroy(*id);
}

void DestroyPlayerObjects(int player)
{
    Manager().DestroyPlayerObjects(player);
}

void RemoveRPCs(int player, const NetworkViewID* id, std::uint32_t groupMask)
{
    Manager().RemoveRPCs(player, *id, groupMask);
}

// Differs from TestConnectionNAT only in the second argument, false here and true there; force is
// passed alike.
int TestConnection(MonoBoolean force)
{
    return Manager().TestConnection(force != 0, false);
}

int TestConnectionNAT(MonoBoolean force)
{
    return Manager().TestConnection(force != 0, true);
}

// Needs no network manager. The name differs from HavePublicAddress because a function of that
// name in this namespace would hide the outer one and call itself.
MonoBoolean MachineHasPublicAddress()
{
    return HavePublicAddress();
}

// A function argument with a comma in its template list must be wrapped in parentheses, as in the
// SetLevelPrefix entry, or the preprocessor takes it for an extra macro argument.
#define NETWORK_CALL(name, function) RegisterBinding<"MirunEngine.Network::" #name, function>
// One use makes two entries: sendRate gives get_sendRate and set_sendRate. Deriving the setter's
// parameter from the getter's return type keeps the two signatures in step if the manager's type
// changes.
#define NETWORK_VALUE(name, Getter, Setter)                                                                       \
    NETWORK_CALL(get_##name, &Get<&NetworkManager::Getter>),                                                      \
        NETWORK_CALL(set_##name, (&Set<&NetworkManager::Setter, decltype(Get<&NetworkManager::Getter>())>))
#define NETWORK_TEXT(name, Getter, Setter)                                                                        \
    NETWORK_CALL(get_##name, &GetText<&NetworkManager::Getter>),                                                  \
        NETWORK_CALL(set_##name, &SetText<&NetworkManager::Setter>)

// In the managed class's declaration order.
constexpr InternalCallRegistration kNetworkRegistrations[] = {
    NETWORK_CALL(InitializeServer, &InitializeServer),
    NETWORK_CALL(Internal_InitializeServerDeprecated, &InitializeServerDeprecated),
    NETWORK_TEXT(incomingPassword, GetIncomingPassword, SetIncomingPassword),
    NETWORK_VALUE(logLevel, GetDebugLevel, SetDebugLevel),
    NETWORK_CALL(InitializeSecurity, &InitializeSecurity),
    NETWORK_CALL(Internal_ConnectToSingleIP, &ConnectToSingleIP),
    NETWORK_CALL(Internal_ConnectToGuid, &ConnectToGuid),
    NETWORK_CALL(Internal_ConnectToIPs, &ConnectToIPs),
    NETWORK_CALL(Disconnect, &Disconnect),
    NETWORK_CALL(CloseConnection, &CloseConnection),
    NETWORK_CALL(get_connections, &GetConnections),
    NETWORK_CALL(Internal_GetPlayer, &Get<&NetworkManager::GetPlayerID>),
    NETWORK_CALL(Internal_AllocateViewID, &AllocateViewID),
    NETWORK_CALL(INTERNAL_CALL_Instantiate, &Instantiate),
    NETWORK_CALL(INTERNAL_CALL_Destroy, &Destroy),
    NETWORK_CALL(DestroyPlayerObjects, &DestroyPlayerObjects),
    NETWORK_CALL(INTERNAL_CALL_Internal_RemoveRPCs, &RemoveRPCs),
    NETWORK_CALL(get_isClient, &IsClient),
    NETWORK_CALL(get_isServer, &IsServer),
    NETWORK_CALL(get_peerType, &Get<&NetworkManager::GetPeerType>),
    NETWORK_CALL(SetLevelPrefix, (&Set<&NetworkManager::SetLevelPrefix, int>)),
    NETWORK_CALL(GetLastPing, &GetLastPing),
    NETWORK_CALL(GetAveragePing, &GetAveragePing),
    NETWORK_VALUE(sendRate, GetSendRate, SetSendRate),
    NETWORK_CALL(get_isMessageQueueRunning, &GetMessageQueueRunning),
    NETWORK_CALL(set_isMessageQueueRunning, &SetMessageQueueRunning),
    NETWORK_CALL(SetReceivingEnabled, &SetReceivingEnabled),
    NETWORK_CALL(Internal_SetSendingGlobal, &SetSendingGlobal),
    NETWORK_CALL(Internal_SetSendingSpecific, &SetSendingSpecific),
    NETWORK_CALL(Internal_GetTime, &GetTime),
    NETWORK_VALUE(minimumAllocatableViewIDs, GetMinimumAllocatableViewIDs, SetMinimumAllocatableViewIDs),
    NETWORK_CALL(get_useNat, &GetUseNat),
    NETWORK_CALL(set_useNat, &SetUseNat),
    NETWORK_CALL(get_natFacilitatorIP, &GetFacilitatorIP),
    NETWORK_CALL(set_natFacilitatorIP, &SetText<&NetworkManager::SetFacilitatorText>),
    NETWORK_VALUE(natFacilitatorPort, GetFacilitatorPort, SetFacilitatorPort),
    NETWORK_CALL(TestConnection, &TestConnection),
    NETWORK_CALL(TestConnectionNAT, &TestConnectionNAT),
    NETWORK_TEXT(connectionTesterIP, GetTesterIP, SetTesterIP),
    NETWORK_VALUE(connectionTesterPort, GetTesterPort, SetTesterPort),
    NETWORK_CALL(HavePublicAddress, &MachineHasPublicAddress),
    NETWORK_VALUE(maxConnections, GetMaxConnections, SetMaxConnections),
    NETWORK_TEXT(proxyIP, GetProxyIP, SetProxyIP),
    NETWORK_VALUE(proxyPort, GetProxyPort, SetProxyPort),
    NETWORK_CALL(get_useProxy, &GetUseProxy),
    NETWORK_CALL(set_useProxy, &SetUseProxy),
    NETWORK_CALL(get_proxyPassword, &GetText<&NetworkManager::GetProxyPassword>),
    NETWORK_CALL(set_proxyPassword, &SetText<&NetworkManager::SetProxyPassword>),
};
} // namespace NetworkBindings

// The table is a constexpr array at namespace scope, so it outlives this call.
void InstallMirunEngineNetworkBindings()
{
    SetInternalCallRegistrations("MirunEngine.Network", NetworkBindings::kNetworkRegistrations);
}
