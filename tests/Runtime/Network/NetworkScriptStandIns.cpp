#include "tests/Runtime/Network/NetworkScriptStandIns.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
GameObject* GameObjectOf(MonoObject* behaviour)
{
    auto* native = DynamicCast<MonoBehaviour>(GetNativeObjectOfManaged(&behaviour));
    return native != nullptr ? native->GetGameObject() : nullptr;
}

void SendFromScript(MonoObject* behaviour, MonoString* method, int mode, int value)
{
    GameObject* gameObject = GameObjectOf(behaviour);
    NetworkManager* manager = GetNetworkManager();
    NetworkView* view = gameObject != nullptr ? gameObject->QueryComponent<NetworkView>() : nullptr;
    if (view == nullptr || manager == nullptr)
        return;
    char* name = mono_string_to_utf8(method);
    MonoArray* arguments = mono_array_new(mono_domain_get(), mono_get_object_class(), 1);
    mono_array_setref(arguments, 0, mono_value_box(mono_domain_get(), mono_get_int32_class(), &value));
    manager->SendRPC(*view, name, mode, arguments);
    mono_free(name);
}

void DestroyOwnGameObject(MonoObject* behaviour)
{
    if (GameObject* gameObject = GameObjectOf(behaviour))
        DestroyObjectImmediately(gameObject);
}
} // namespace

void RegisterNetworkScriptStandIns()
{
    static const bool registered = [] {
        RegisterInternalCall<&SendFromScript>("RPCReentrant::SendFromScript");
        RegisterInternalCall<&DestroyOwnGameObject>("RPCReentrant::DestroyOwnGameObject");
        return true;
    }();
    (void)registered;
}
