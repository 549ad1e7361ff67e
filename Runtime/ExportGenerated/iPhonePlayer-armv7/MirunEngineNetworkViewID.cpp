#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NetworkBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIDAllocator.h"

// The internal calls of MirunEngine.NetworkViewID. The managed value is the
// native one word for word.
static_assert(sizeof(NetworkViewID) == 12, "MirunEngine.NetworkViewID is three 32-bit words");

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NetworkViewIDBindings
{
NetworkViewID GetUnassigned()
{
    return NetworkViewID::Unassigned();
}

MonoBoolean Compare(const NetworkViewID* a, const NetworkViewID* b)
{
    return *a == *b;
}

// Straight from a stack buffer: the managed string is the only one made.
MonoString* GetString(const NetworkViewID* id)
{
    char text[NetworkViewID::kTextCapacity];
    return NewManagedStringFromBytes(text, id->Format(text));
}

int OwnerOf(const NetworkViewID& id)
{
    return RequireNetworkManager().GetViewIDAllocator().GetOwner(id);
}

MonoBoolean IsMine(const NetworkViewID* id)
{
    return OwnerOf(*id) == RequireNetworkManager().GetPlayerID();
}

void GetOwner(const NetworkViewID* id, int* player)
{
    *player = OwnerOf(*id);
}

#define VIEW_ID_CALL(name, function) RegisterBinding<"MirunEngine.NetworkViewID::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kNetworkViewIDRegistrations[] = {
    VIEW_ID_CALL(get_unassigned, &GetUnassigned),
    VIEW_ID_CALL(INTERNAL_CALL_Internal_IsMine, &IsMine),
    VIEW_ID_CALL(INTERNAL_CALL_Internal_GetOwner, &GetOwner),
    VIEW_ID_CALL(INTERNAL_CALL_Internal_GetString, &GetString),
    VIEW_ID_CALL(INTERNAL_CALL_Internal_Compare, &Compare),
};
} // namespace NetworkViewIDBindings

void InstallMirunEngineNetworkViewIDBindings()
{
    SetInternalCallRegistrations("MirunEngine.NetworkViewID", NetworkViewIDBindings::kNetworkViewIDRegistrations);
}
