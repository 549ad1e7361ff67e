#include <cstddef>
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NetworkBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/PingRecord.h"

// The internal calls of MirunEngine.Ping. The managed object holds one
// reference to its ping record in its first field; the network manager's
// worker holds another while the ping runs, so either may let go first.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace PingBindings
{
struct ManagedPingMirror
{
    MonoObject header;
    PingRecord* record;
};
static_assert(offsetof(ManagedPingMirror, record) == 16);

PingRecord* RecordOf(MonoObject* self)
{
    return __atomic_load_n(&reinterpret_cast<ManagedPingMirror*>(self)->record, __ATOMIC_ACQUIRE);
}

void Construct(MonoObject* self, MonoString* address)
{
    NetworkManager& manager = RequireNetworkManager();
    PingRecord* record = PingRecord::Create(ManagedStringToStdString(address));
    __atomic_store_n(&reinterpret_cast<ManagedPingMirror*>(self)->record, record, __ATOMIC_RELEASE);
    manager.StartPing(*record);
}

// The finalizer's thread and a script's call may meet here: whichever takes
// the record first releases it, the other finds nothing.
void DestroyPing(MonoObject* self)
{
    PingRecord* record =
        __atomic_exchange_n(&reinterpret_cast<ManagedPingMirror*>(self)->record, nullptr, __ATOMIC_ACQ_REL);
    if (record != nullptr)
        record->Release();
}

MonoBoolean IsDone(MonoObject* self)
{
    PingRecord* record = RecordOf(self);
    return record != nullptr && record->IsDone();
}

int GetTime(MonoObject* self)
{
    PingRecord* record = RecordOf(self);
    return record != nullptr ? record->GetTime() : -1;
}

MonoString* GetIP(MonoObject* self)
{
    PingRecord* record = RecordOf(self);
    return StdStringToManaged(record != nullptr ? record->GetAddress() : std::string());
}

#define PING_CALL(name, function) RegisterBinding<"MirunEngine.Ping::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kPingRegistrations[] = {
    PING_CALL(.ctor, &Construct),
    PING_CALL(DestroyPing, &DestroyPing),
    PING_CALL(get_isDone, &IsDone),
    PING_CALL(get_time, &GetTime),
    PING_CALL(get_ip, &GetIP),
};
} // namespace PingBindings

void InstallMirunEnginePingBindings()
{
    SetInternalCallRegistrations("MirunEngine.Ping", PingBindings::kPingRegistrations);
}
