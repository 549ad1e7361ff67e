/*
 * Lets scripts set up the master-server interface, register a game as a host and read the list of
 * hosts. Each call fetches the interface through Interface() and forwards to it, turning managed
 * strings into std::string on the way in and back on the way out. RequestHostList returns nothing
 * itself; the hosts are read with PollHostList, which builds a managed record for each through
 * NewHostData and SetField. No state is kept here between calls.
 */
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/HostData.h"
#include "Runtime/Network/MasterServerInterface.h"

// The internal calls of MirunEngine.MasterServer: plain settings of the
// master-server interface and its operations, which log their own refusals.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace MasterServerBindings
{
// Looked up again for each call, so no binding holds a reference longer than its own call.
MasterServerInterface& Interface()
{
    return RequireNative(GetMasterServerInterface());
}

MonoString* GetIPAddress()
{
    return StdStringToManaged(Interface().GetAddressText());
}

// A text that names no host leaves the address as it was.
void SetIPAddress(MonoString* text)
{
    Interface().SetAddressText(ManagedStringToStdString(text));
}

int GetPort()
{
    return Interface().GetPort();
}

void SetPort(int port)
{
    Interface().SetPort(port);
}

int GetUpdateRate()
{
    return Interface().GetUpdateRate();
}

void SetUpdateRate(int seconds)
{
    Interface().SetUpdateRate(seconds);
}

MonoBoolean GetDedicatedServer()
{
    return Interface().GetDedicatedServer();
}

void SetDedicatedServer(MonoBoolean dedicated)
{
    Interface().SetDedicatedServer(dedicated != 0);
}

void RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    Interface().RegisterHost(ManagedStringToStdString(gameType), ManagedStringToStdString(gameName),
                             ManagedStringToStdString(comment));
}

void UnregisterHost()
{
    Interface().UnregisterHost();
}

void RequestHostList(MonoString* gameType)
{
    Interface().QueryHostList(ManagedStringToStdString(gameType));
}

void ClearHostList()
{
    Interface().ClearHostList();
}

// mono_field_set_value takes the address of the value for a value-type field, but the object
// pointer itself for a reference field. Callers must follow this: the ints are passed as &port,
// the strings and the array as they are. The name must be a field that klass has.
void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    mono_field_set_value(object, mono_class_get_field_from_name(klass, name), value);
}

MonoObject* NewHostData(MonoClass* klass, const HostData& host)
{
    MonoObject* record = mono_object_new(mono_domain_get(), klass);
    // Mono copies as many bytes as the field's type takes from the address it gets, so each number
    // has an int of its own to point at, and the password flag is widened to 1 or 0.
    int useNat = host.useNat;
    int connected = host.connectedPlayers;
    int limit = host.playerLimit;
    int port = host.port;
    int passwordProtected = host.passwordProtected ? 1 : 0;
    SetField(record, klass, "m_Nat", &useNat);
    SetField(record, klass, "m_GameType", StdStringToManaged(host.gameType));
    SetField(record, klass, "m_GameName", StdStringToManaged(host.gameName));
    SetField(record, klass, "m_ConnectedPlayers", &connected);
    SetField(record, klass, "m_PlayerLimit", &limit);
    SetField(record, klass, "m_IP", NewManagedStringArray(host.ipAddresses));
    SetField(record, klass, "m_Port", &port);
    SetField(record, klass, "m_PasswordProtected", &passwordProtected);
    SetField(record, klass, "m_Comment", StdStringToManaged(host.comment));
    SetField(record, klass, "m_GUID", StdStringToManaged(host.guid));
    return record;
}

// A fresh array of fresh records, in list order: scripts may change them
// without touching the interface's list.
MonoArray* PollHostList()
{
    // Held as a local copy, so the array's length and the loop below work from the same list.
    const std::vector<HostData> hosts = Interface().PollHostList();
    MonoClass* klass = GetMonoManager()->GetEngineClass("HostData");
    MonoArray* array = mono_array_new(mono_domain_get(), klass, hosts.size());
    // mono_array_setref stores the reference with the collector's write barrier, which a plain
    // write would skip. With no hosts the loop does nothing and the script gets an array of length
    // 0, not null.
    for (std::size_t i = 0; i < hosts.size(); ++i)
        mono_array_setref(array, i, NewHostData(klass, hosts[i]));
    return array;
}

// The two literals are joined by the compiler, so get_port registers as
// MirunEngine.MasterServer::get_port.
#define MASTER_CALL(name, function) RegisterBinding<"MirunEngine.MasterServer::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kMasterServerRegistrations[] = {
    MASTER_CALL(get_ipAddress, &GetIPAddress),
    MASTER_CALL(set_ipAddress, &SetIPAddress),
    MASTER_CALL(get_port, &GetPort),
    MASTER_CALL(set_port, &SetPort),
    MASTER_CALL(RequestHostList, &RequestHostList),
    MASTER_CALL(PollHostList, &PollHostList),
    MASTER_CALL(RegisterHost, &RegisterHost),
    MASTER_CALL(UnregisterHost, &UnregisterHost),
    MASTER_CALL(ClearHostList, &ClearHostList),
    MASTER_CALL(get_updateRate, &GetUpdateRate),
    MASTER_CALL(set_updateRate, &SetUpdateRate),
    MASTER_CALL(get_dedicatedServer, &GetDedicatedServer),
    MASTER_CALL(set_dedicatedServer, &SetDedicatedServer),
};
} // namespace MasterServerBindings

void InstallMirunEngineMasterServerBindings()
{
    SetInternalCallRegistrations("MirunEngine.MasterServer", MasterServerBindings::kMasterServerRegistrations);
}
