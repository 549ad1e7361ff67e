/*
 * Gives the network test scripts the native functions they call. One group acts on the behaviour's
 * game object: it sends an RPC through its network view, or destroys that object or a chosen
 * neighbour in the middle of a callback. The other group backs the managed BitStream by reaching
 * the native StatePacker whose pointer the stream object holds. RegisterNetworkScriptStandIns
 * binds them all by name and has to run before a script calls one.
 */
#include "tests/Runtime/Network/NetworkScriptStandIns.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include <string>
#include <utility>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
// Gives null when no native MonoBehaviour stands behind the managed object, so callers have to
// check.
GameObject* GameObjectOf(MonoObject* behaviour)
{
    auto* native = DynamicCast<MonoBehaviour>(GetNativeObjectOfManaged(&behaviour));
    return native != nullptr ? native->GetGameObject() : nullptr;
}

// Without a network view or a manager the call does nothing and the script is not told.
void SendFromScript(MonoObject* behaviour, MonoString* method, int mode, int value)
{
    GameObject* gameObject = GameObjectOf(behaviour);
    NetworkManager* manager = GetNetworkManager();
    NetworkView* view = gameObject != nullptr ? gameObject->QueryComponent<NetworkView>() : nullptr;
    if (view == nullptr || manager == nullptr)
        return;
    char* name = mono_string_to_utf8(method);
    MonoArray* arguments = mono_array_new(mono_domain_get(), mono_get_object_class(), 1);
    // The argument array holds objects, so the integer is boxed first.
    mono_array_setref(arguments, 0, mono_value_box(mono_domain_get(), mono_get_int32_class(), &value));
    manager->SendRPC(*view, name, mode, arguments);
    // The converted name is memory the caller must free, and SendRPC needs it until it returns.
    mono_free(name);
}

// The object is gone when this returns, including the behaviour whose script is still running.
// Engine code that called the script must therefore look its objects up again before using them.
void DestroyOwnGameObject(MonoObject* behaviour)
{
    if (GameObject* gameObject = GameObjectOf(behaviour))
        DestroyObjectImmediately(gameObject);
}

GameObject* gNeighbour = nullptr;

void DestroyNeighbour()
{
    // The pointer is cleared before the object is destroyed, so each setting destroys at most one
    // object, even if the destruction leads back here.
    if (GameObject* neighbour = std::exchange(gNeighbour, nullptr))
        DestroyObjectImmediately(neighbour);
}
// The packer behind a managed stream; a stream the engine is done with raises.
StatePacker& PackerOf(MonoObject* stream)
{
    // The managed stream keeps the native pointer in this field. A null stream skips the read and
    // ends in the same exception as a stream whose field is null.
    MonoClassField* field = mono_class_get_field_from_name(GetCommonScriptingClass(kCommonBitStream), "packer");
    StatePacker* packer = nullptr;
    if (stream != nullptr)
        mono_field_get_value(stream, field, &packer);
    if (packer == nullptr)
        RaiseNullReferenceException();
    return *packer;
}

bool IsWriting(MonoObject* stream)
{
    return PackerOf(stream).IsWriting();
}

void SerializeInt(MonoObject* stream, std::int32_t* value)
{
    PackerOf(stream).Serialize(*value);
}

void SerializeVector3(MonoObject* stream, Vector3f* value)
{
    // A move of less than this maximum delta does not count as a change, so under delta
    // compression it is not sent.
    PackerOf(stream).Serialize(*value, 0.00001f);
}

void SerializeString(MonoObject* stream, MonoString** value)
{
    StatePacker& packer = PackerOf(stream);
    std::string text;
    // A null string is written as an empty one, so the receiver gets an empty string and never
    // null.
    if (packer.IsWriting() && *value != nullptr) {
        char* utf8 = mono_string_to_utf8(*value);
        text = utf8;
        mono_free(utf8);
    }
    packer.Serialize(text);
    if (packer.IsReading())
        *value = mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size()));
}
} // namespace

void SetNeighbourToDestroy(GameObject* neighbour)
{
    gNeighbour = neighbour;
}

void RegisterNetworkScriptStandIns()
{
    // The initializer of a static local runs once, so any number of fixtures may call this and the
    // functions are still registered a single time.
    static const bool registered = [] {
        RegisterInternalCall<&SendFromScript>("RPCReentrant::SendFromScript");
        RegisterInternalCall<&DestroyOwnGameObject>("RPCReentrant::DestroyOwnGameObject");
        RegisterInternalCall<&DestroyOwnGameObject>("StateSelfDestroyer::DestroyOwnGameObject");
        RegisterInternalCall<&DestroyNeighbour>("StateNeighbourDestroyer::DestroyNeighbour");
        RegisterInternalCall<&IsWriting>("MirunEngine.BitStream::IsWriting");
        RegisterInternalCall<&SerializeInt>("MirunEngine.BitStream::SerializeInt");
        RegisterInternalCall<&SerializeVector3>("MirunEngine.BitStream::SerializeVector3");
        RegisterInternalCall<&SerializeString>("MirunEngine.BitStream::SerializeString");
        return true;
    }();
    (void)registered;
}
