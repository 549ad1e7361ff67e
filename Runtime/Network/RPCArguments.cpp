#include "Runtime/Network/RPCArguments.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/RPCArgumentArena.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

using DeclaredParameter = ManagedParameter;

const std::vector<DeclaredParameter>& DeclaredParameters(MonoMethod* method)
{
    return GetMethodShape(method).parameters;
}

bool IsByteArray(MonoClass* arrayClass)
{
    return mono_class_get_element_class(arrayClass) == GetCommonScriptingClass(kCommonByte);
}

// Read from the method's cached shape: asking the runtime for a method's
// attributes costs more than packing a whole call.
bool HasRPCAttribute(MonoMethod* method)
{
    const std::vector<MonoClass*>& classes = GetMethodShape(method).attributeClasses;
    return std::find(classes.begin(), classes.end(), GetCommonScriptingClass(kCommonRPC)) != classes.end();
}

enum class Lookup { kFound, kAbsent, kFailed };

void LogError(const std::string& message, int contextInstanceID)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError, contextInstanceID);
}

Lookup LookUpRPCMethod(const MonoBehaviour& behaviour, const char* name, MonoMethod*& method, int contextInstanceID)
{
    method = behaviour.FindMethodByName(name);
    if (method != nullptr) {
        if (HasRPCAttribute(method))
            return Lookup::kFound;
        LogError(FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You "
                              "need to add the RPC attribute in front of the function declaration",
                              name, behaviour.GetScriptClassName().c_str()),
                 contextInstanceID);
        return Lookup::kFailed;
    }
    if (behaviour.GetScriptClass() != nullptr)
        return Lookup::kAbsent;
    LogError(FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
             contextInstanceID);
    return Lookup::kFailed;
}

// Kept by instance ID: a script run by the call may destroy any of them.
std::vector<int> ScriptInstanceIDs(GameObject& gameObject)
{
    std::vector<int> scripts;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClassID(MonoBehaviour::kClassID))
            scripts.push_back(component->GetInstanceID());
    }
    return scripts;
}

MonoBehaviour* FindScript(int instanceID)
{
    return DynamicCast<MonoBehaviour>(LookUpLoadedObject(instanceID));
}

template <typename T>
T Unboxed(MonoObject* object)
{
    T value;
    std::memcpy(&value, mono_object_unbox(object), sizeof(T));
    return value;
}

class ArgumentWriter {
public:
    ArgumentWriter(const char* name, netkit::BitStream& stream, int contextInstanceID)
        : m_Name(name), m_Packer(stream, false), m_Context(contextInstanceID)
    {
    }

    // Checks the supplied arguments against the declaration and writes them.
    bool Write(MonoMethod* method, MonoArray* arguments)
    {
        const std::vector<DeclaredParameter>& declared = DeclaredParameters(method);
        const int supplied = int(ManagedArrayLengthOrZero(arguments));
        const int count = int(declared.size());
        if (count != supplied && count != supplied + 1) {
            Fail(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                              "declaration. Expected %d but got %d parameters.",
                              m_Name, count, supplied));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (i == supplied) {
                if (declared[i].type == MONO_TYPE_VALUETYPE &&
                    IsCommonScriptingClass(declared[i].klass, kCommonNetworkMessageInfo))
                    return true;
                Fail(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match "
                                  "the RPC declaration. Expected %d but got %d parameters.",
                                  m_Name, count, supplied));
                return false;
            }
            if (!WriteArgument(declared[i], mono_array_get(arguments, MonoObject*, i), i))
                return false;
        }
        return true;
    }

private:
    bool WriteArgument(const DeclaredParameter& parameter, MonoObject* argument, int position)
    {
        if (argument == nullptr) {
            Fail(FormatString("Sending RPC failed because '%s' parameter %d was null", m_Name, position));
            return false;
        }
        MonoClass* suppliedClass = mono_object_get_class(argument);
        const int suppliedKind = mono_type_get_type(mono_class_get_type(suppliedClass));
        const bool classMatters = parameter.type == MONO_TYPE_VALUETYPE || parameter.type == MONO_TYPE_SZARRAY;
        if (suppliedKind != parameter.type || (classMatters && suppliedClass != parameter.klass)) {
            Fail(FormatString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected "
                              "'%s' but got '%s'",
                              m_Name, position, mono_class_get_name(parameter.klass),
                              mono_class_get_name(suppliedClass)));
            return false;
        }
        if (WriteValue(parameter, argument))
            return true;
        Fail(FormatString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", m_Name, position,
                          mono_class_get_name(parameter.klass)));
        return false;
    }

    bool WriteValue(const DeclaredParameter& parameter, MonoObject* argument)
    {
        switch (parameter.type) {
        case MONO_TYPE_BOOLEAN: {
            bool value = Unboxed<MonoBoolean>(argument) != 0;
            m_Packer.Serialize(value);
            return true;
        }
        case MONO_TYPE_I4: {
            auto value = Unboxed<std::int32_t>(argument);
            m_Packer.Serialize(value);
            return true;
        }
        case MONO_TYPE_R4: {
            auto value = Unboxed<float>(argument);
            m_Packer.Serialize(value, 0.0f);
            return true;
        }
        case MONO_TYPE_STRING: {
            std::string text = ManagedStringToStdString(reinterpret_cast<MonoString*>(argument));
            if (text.size() >= kRPCStringLimit)
                Fail("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            m_Packer.Serialize(text);
            return true;
        }
        case MONO_TYPE_VALUETYPE:
            return WriteStruct(parameter.klass, argument);
        case MONO_TYPE_SZARRAY: {
            if (!IsByteArray(parameter.klass))
                return false;
            auto* array = reinterpret_cast<MonoArray*>(argument);
            auto count = std::int32_t(ManagedArrayLength(array));
            m_Packer.Serialize(count);
            m_Packer.Serialize(reinterpret_cast<std::uint8_t*>(mono_array_addr_with_size(array, 1, 0)),
                               std::size_t(count));
            return true;
        }
        default:
            return false;
        }
    }

    bool WriteStruct(MonoClass* klass, MonoObject* argument)
    {
        if (IsCommonScriptingClass(klass, kCommonNetworkPlayer)) {
            auto value = Unboxed<std::int32_t>(argument);
            m_Packer.Serialize(value);
        } else if (IsCommonScriptingClass(klass, kCommonNetworkViewID)) {
            auto value = Unboxed<NetworkViewID>(argument);
            m_Packer.Serialize(value);
        } else if (IsCommonScriptingClass(klass, kCommonVector3)) {
            auto value = Unboxed<Vector3f>(argument);
            m_Packer.Serialize(value, 0.0f);
        } else if (IsCommonScriptingClass(klass, kCommonQuaternion)) {
            auto value = Unboxed<Quaternionf>(argument);
            m_Packer.Serialize(value, 0.0f);
        } else {
            return false;
        }
        return true;
    }

    void Fail(const std::string& message) const { LogError(message, m_Context); }

    const char* m_Name;
    StatePacker m_Packer;
    int m_Context;
};

// The managed string made for the last text an arriving call carried: calls
// that repeat a text (names, commands, tags) reuse it rather than make a new
// one, which costs more than reading the whole call. Managed strings are
// immutable, so scripts may share one. Main thread only, as arriving calls are.
class ArrivingStringCache {
public:
    // The managed string for the text read into Scratch(); made when the
    // cached one holds another text. Stays alive and in place while the
    // arena lives: a replaced string's handle goes to the arena.
    MonoString* Get(RPCArgumentArena& arena)
    {
        MonoDomain* domain = mono_domain_get();
        if (m_Handle != 0 && m_Domain == domain && m_Text == m_Scratch)
            return reinterpret_cast<MonoString*>(mono_gchandle_get_target(m_Handle));
        MonoString* made = NewManagedStringFromBytes(m_Scratch.data(), m_Scratch.size());
        if (m_Handle != 0)
            arena.Adopt(m_Handle);
        m_Handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(made), 1);
        m_Domain = domain;
        m_Text = m_Scratch;
        return made;
    }
    std::string& Scratch() { return m_Scratch; }

private:
    std::uint32_t m_Handle = 0;
    MonoDomain* m_Domain = nullptr;
    std::string m_Text;
    std::string m_Scratch;
};

ArrivingStringCache& ArrivingStrings()
{
    static ArrivingStringCache cache;
    return cache;
}

template <typename T>
void PushValue(RPCArgumentArena& arena, std::vector<void*>& arguments, const T& value)
{
    void* slot = arena.Allocate(sizeof(T));
    std::memcpy(slot, &value, sizeof(T));
    arguments.push_back(slot);
}

bool ReadStruct(MonoClass* klass, StatePacker& packer, const RPCMessageInfo& info, RPCArgumentArena& arena,
                std::vector<void*>& arguments)
{
    if (IsCommonScriptingClass(klass, kCommonNetworkPlayer)) {
        std::int32_t player = 0;
        packer.Serialize(player);
        PushValue(arena, arguments, player);
    } else if (IsCommonScriptingClass(klass, kCommonNetworkViewID)) {
        NetworkViewID id;
        packer.Serialize(id);
        PushValue(arena, arguments, id);
    } else if (IsCommonScriptingClass(klass, kCommonVector3)) {
        Vector3f value;
        packer.Serialize(value, 0.0f);
        PushValue(arena, arguments, value);
    } else if (IsCommonScriptingClass(klass, kCommonQuaternion)) {
        Quaternionf value;
        packer.Serialize(value, 0.0f);
        PushValue(arena, arguments, value);
    } else if (IsCommonScriptingClass(klass, kCommonNetworkMessageInfo)) {
        PushValue(arena, arguments, info);
    } else {
        return false;
    }
    return packer.IsOk();
}

// The count comes from the wire: it must fit in what is left of the stream
// before anything is allocated for it.
bool ReadByteArray(netkit::BitStream& stream, StatePacker& packer, RPCArgumentArena& arena,
                   std::vector<void*>& arguments)
{
    std::int32_t count = 0;
    packer.Serialize(count);
    if (!packer.IsOk() || count < 0 || std::uint32_t(count) > stream.GetNumberOfUnreadBits() / 8)
        return false;
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonByte), std::uintptr_t(count));
    arena.Keep(reinterpret_cast<MonoObject*>(array));
    packer.Serialize(reinterpret_cast<std::uint8_t*>(mono_array_addr_with_size(array, 1, 0)), std::size_t(count));
    arguments.push_back(array);
    return packer.IsOk();
}

bool ReadArgument(const DeclaredParameter& parameter, netkit::BitStream& stream, StatePacker& packer,
                  const RPCMessageInfo& info, RPCArgumentArena& arena, std::vector<void*>& arguments)
{
    switch (parameter.type) {
    case MONO_TYPE_BOOLEAN: {
        bool value = false;
        packer.Serialize(value);
        PushValue(arena, arguments, MonoBoolean(value ? 1 : 0));
        return packer.IsOk();
    }
    case MONO_TYPE_I4: {
        std::int32_t value = 0;
        packer.Serialize(value);
        PushValue(arena, arguments, value);
        return packer.IsOk();
    }
    case MONO_TYPE_R4: {
        float value = 0.0f;
        packer.Serialize(value, 0.0f);
        PushValue(arena, arguments, value);
        return packer.IsOk();
    }
    case MONO_TYPE_STRING: {
        ArrivingStringCache& strings = ArrivingStrings();
        packer.Serialize(strings.Scratch());
        if (!packer.IsOk())
            return false;
        arguments.push_back(strings.Get(arena));
        return true;
    }
    case MONO_TYPE_VALUETYPE:
        return ReadStruct(parameter.klass, packer, info, arena, arguments);
    case MONO_TYPE_SZARRAY:
        return IsByteArray(parameter.klass) && ReadByteArray(stream, packer, arena, arguments);
    default:
        return false;
    }
}

}  // namespace

bool InvokeScriptMethodAsRPC(int scriptID, MonoMethod* method, const char* name, netkit::BitStream& stream,
                    const RPCMessageInfo& info)
{
    MonoBehaviour* script = FindScript(scriptID);
    if (script == nullptr)
        return false;
    RPCArgumentArena arena;
    std::vector<void*> arguments;
    if (!ReadRPCArguments(method, stream, info, arena, arguments)) {
        LogError(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration. '%s' of '%s'.",
                              name, script->GetScriptClassName().c_str()),
                 scriptID);
        return false;
    }
    MonoObject* instance = script->GetInstance();
    if (instance == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments.data(), &exception);
    if (exception != nullptr) {
        LogManagedException(exception, scriptID);
        return false;
    }
    // The method may have destroyed its own behaviour.
    if (MonoBehaviour* stillThere = FindScript(scriptID))
        StartCoroutineIfEnumerator(*stillThere, method, result);
    return true;
}

bool PackRPCArguments(GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments,
                      int contextInstanceID)
{
    bool found = false;
    for (const int scriptID : ScriptInstanceIDs(gameObject)) {
        MonoMethod* method = nullptr;
        const Lookup lookup = LookUpRPCMethod(*FindScript(scriptID), name, method, contextInstanceID);
        if (lookup == Lookup::kFailed)
            return false;
        if (lookup == Lookup::kAbsent)
            continue;
        // Later declarations are only checked: their bits go nowhere.
        netkit::BitStream unused;
        ArgumentWriter writer(name, found ? unused : stream, contextInstanceID);
        if (!writer.Write(method, arguments))
            return false;
        found = true;
    }
    if (!found)
        LogError(FormatString("RPC call failed because the function '%s' does not exist in the any script attached "
                              "to'%s'",
                              name, gameObject.GetName()),
                 contextInstanceID);
    return found;
}

bool ReadRPCArguments(MonoMethod* method, netkit::BitStream& stream, const RPCMessageInfo& info,
                      RPCArgumentArena& arena, std::vector<void*>& arguments)
{
    StatePacker packer(stream, true);
    for (const DeclaredParameter& parameter : DeclaredParameters(method))
        if (!ReadArgument(parameter, stream, packer, info, arena, arguments))
            return false;
    return true;
}

bool InvokeRPC(GameObject& gameObject, const char* name, netkit::BitStream& stream, const RPCMessageInfo& info)
{
    const std::string gameObjectName = gameObject.GetName();
    const std::uint32_t argumentsStart = stream.GetReadOffset();
    bool found = false;
    for (const int scriptID : ScriptInstanceIDs(gameObject)) {
        // An earlier script's call may have destroyed this one.
        MonoBehaviour* script = FindScript(scriptID);
        MonoMethod* method = nullptr;
        if (script == nullptr || LookUpRPCMethod(*script, name, method, scriptID) != Lookup::kFound)
            continue;
        found = true;
        stream.SetReadOffset(argumentsStart);
        if (InvokeScriptMethodAsRPC(scriptID, method, name, stream, info))
            return true;
    }
    if (!found)
        LogError(FormatString("RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                              name, gameObjectName.c_str()),
                 0);
    return false;
}
