/*
 * Lets scripts send RPCs through a network view and read or change what it observes, how it
 * synchronizes, its ID, group and scope. Calls on a view first turn the managed object into its
 * native view, then act on the view itself or pass it to the network manager, which handles RPCs,
 * ID changes and lookups by ID. The table near the end ties the managed names to these functions,
 * and the install function registers it.
 */
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NetworkBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"

// The internal calls of MirunEngine.NetworkView. A null or destroyed view
// raises before anything happens; the view and the manager log their own
// refusals (groups outside 0..31, unknown players, unknown IDs, RPCs with no
// connection).

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NetworkViewBindings
{
DEFINE_MANAGED_TO_NATIVE(NetworkView)
DEFINE_MANAGED_TO_NATIVE(Component)

NetworkView& View(MonoObject* self)
{
    // Other functions here reach their view through this one, so the check for a missing native
    // object sits in one place and they can work with a plain reference.
    return RequireNative(ManagedToNativeNetworkView(self));
}

void SendRPC(MonoObject* self, MonoString* name, int mode, MonoArray* arguments)
{
    // Resolved in its own statement so that a bad view raises before the manager is required or
    // the name converted. As arguments of one call, these steps would have no fixed order.
    NetworkView& view = View(self);
    // The temporary string lives until the end of this statement, so the character pointer is
    // valid only while SendRPC runs.
    RequireNetworkManager().SendRPC(view, ManagedStringToStdString(name).c_str(), mode, arguments);
}

void SendRPCToPlayer(MonoObject* self, MonoString* name, int player, MonoArray* arguments)
{
    NetworkView& view = View(self);
    RequireNetworkManager().SendRPCToPlayer(view, ManagedStringToStdString(name).c_str(), player, arguments);
}

MonoObject* GetObserved(MonoObject* self)
{
    return WrapNativeObject(View(self).GetObserved());
}

// A destroyed component converts to null, and null is allowed.
void SetObserved(MonoObject* self, MonoObject* observed)
{
    // The view is checked before the component is looked at, so a bad view raises whatever was
    // passed as observed.
    NetworkView& view = View(self);
    view.SetObserved(ManagedToNativeComponent(observed));
}

int GetStateSynchronization(MonoObject* self)
{
    return View(self).GetStateSynchronization();
}

void SetStateSynchronization(MonoObject* self, int mode)
{
    View(self).SetStateSynchronization(mode);
}

void GetViewID(MonoObject* self, NetworkViewID* id)
{
    *id = View(self).GetViewID();
}

void SetViewID(MonoObject* self, const NetworkViewID* id)
{
    NetworkView& view = View(self);
    // Reading the ID asks the view directly, but a change goes through the manager, which is also
    // what Find searches by ID.
    RequireNetworkManager().SetViewID(view, *id);
}

int GetGroup(MonoObject* self)
{
    return View(self).GetGroup();
}

void SetGroup(MonoObject* self, int group)
{
    View(self).SetGroup(group);
}

MonoBoolean SetScope(MonoObject* self, int player, MonoBoolean relevant)
{
    // MonoBoolean is an integer type; the comparison turns any nonzero value into true.
    return View(self).SetScope(player, relevant != 0);
}

MonoObject* Find(const NetworkViewID* id)
{
    return WrapNativeObject(RequireNetworkManager().FindNetworkView(*id));
}

// Joins the class prefix to the quoted name: VIEW_CALL(get_group, &GetGroup) registers
// "MirunEngine.NetworkView::get_group".
#define VIEW_CALL(name, function) RegisterBinding<"MirunEngine.NetworkView::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kNetworkViewRegistrations[] = {
    VIEW_CALL(Internal_RPC, &SendRPC),
    VIEW_CALL(Internal_RPC_Target, &SendRPCToPlayer),
    VIEW_CALL(get_observed, &GetObserved),
    VIEW_CALL(set_observed, &SetObserved),
    VIEW_CALL(get_stateSynchronization, &GetStateSynchronization),
    VIEW_CALL(set_stateSynchronization, &SetStateSynchronization),
    VIEW_CALL(Internal_GetViewID, &GetViewID),
    VIEW_CALL(INTERNAL_CALL_Internal_SetViewID, &SetViewID),
    VIEW_CALL(get_group, &GetGroup),
    VIEW_CALL(set_group, &SetGroup),
    VIEW_CALL(SetScope, &SetScope),
    VIEW_CALL(INTERNAL_CALL_Find, &Find),
};
} // namespace NetworkViewBindings

void InstallMirunEngineNetworkViewBindings()
{
    SetInternalCallRegistrations("MirunEngine.NetworkView", NetworkViewBindings::kNetworkViewRegistrations);
}
