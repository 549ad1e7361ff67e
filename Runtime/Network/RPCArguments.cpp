/*
 * Turns the arguments of a remote call into bits and back, and runs the method they are meant for.
 * On sending, PackRPCArguments checks the managed array against each script that declares the
 * method and writes it to the stream for the first of them. On arrival, InvokeRPC tries the
 * declaring scripts in turn, ReadRPCArguments builds a pointer list backed by an arena, and
 * InvokeScriptMethodAsRPC hands that list to the runtime. Writing and reading switch on the same
 * RPCValueKind, so the two cases of a kind must change together.
 */
#include "Runtime/Network/RPCArguments.h"

#include <array>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/RPCArgumentArena.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

// kAbsent is silent and lets a walk go on to the next script. kFailed has already been logged; it
// ends the packing walk but merely skips the script when a call arrives.
enum class Lookup { kFound, kAbsent, kFailed };

void LogError(const std::string& message, int contextInstanceID)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError, contextInstanceID);
}

// On kFound, method points at the cache's own description rather than a copy. It is also set when
// the attribute is missing, so callers must go by the result and not by a non-null pointer.
Lookup LookUpRPCMethod(const MonoBehaviour& behaviour, const char* name, const RPCMethod*& method,
                       int contextInstanceID)
{
    const RPCMethod& found = FindRPCMethod(behaviour, name);
    if (found.method != nullptr) {
        method = &found;
        if (found.hasRPCAttribute)
            return Lookup::kFound;
        LogError(FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You "
                              "need to add the RPC attribute in front of the function declaration",
                              name, behaviour.GetScriptClassName().c_str()),
                 contextInstanceID);
        return Lookup::kFailed;
    }
    // The class loaded, so the name is just not to be found on this script. That is no error yet,
    // as another script on the game object may declare it.
    if (behaviour.GetScriptClass() != nullptr)
        return Lookup::kAbsent;
    LogError(FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
             contextInstanceID);
    return Lookup::kFailed;
}

// Kept by instance ID: a script run by the call, or a log handler, may
// destroy any of them. A game object has a handful of components, so the IDs
// stay on the stack unless there are many.
class ScriptInstanceIDs {
public:
    explicit ScriptInstanceIDs(GameObject& gameObject)
    {
        // Counts components, not scripts, so it is an upper bound: 16 components fit in the inline
        // array, while 17 switch to the vector even if just one of them is a script.
        const int count = gameObject.GetComponentCount();
        if (count > int(m_Inline.size()))
            m_More.reserve(std::size_t(count));
        // The class ID kept beside each entry spares loading the others.
        for (int i = 0; i < count; ++i) {
            if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
                continue;
            if (Component* component = gameObject.GetComponentAtIndex(i))
                Add(component->GetInstanceID());
        }
    }
    // A vector that was reserved but got no script falls back to the inline array here; with
    // m_Count at 0 the range is still empty.
    const int* begin() const { return m_More.empty() ? m_Inline.data() : m_More.data(); }
    const int* end() const { return begin() + m_Count; }

private:
    void Add(int instanceID)
    {
        // Capacity, not size, tells which storage is in use, since the vector is still empty when
        // the first ID arrives.
        if (m_More.capacity() != 0)
            m_More.push_back(instanceID);
        else
            m_Inline[std::size_t(m_Count)] = instanceID;
        ++m_Count;
    }

    std::array<int, 16> m_Inline;
    std::vector<int> m_More;
    int m_Count = 0;
};

MonoBehaviour* FindScript(int instanceID)
{
    return DynamicCast<MonoBehaviour>(LookUpLoadedObject(instanceID));
}

// Copies sizeof(T) bytes out of the box without checking its class, so the caller must have
// matched the object to the declared parameter first.
template <typename T>
T Unboxed(MonoObject* object)
{
    T value;
    std::memcpy(&value, BoxedPayload(object), sizeof(T));
    return value;
}

// Writes one call's arguments for one declaration. Each is checked just before it is written, so a
// false result can leave the earlier arguments in the stream.
class ArgumentWriter {
public:
    ArgumentWriter(const char* name, netkit::BitStream& stream, int contextInstanceID)
        : m_Name(name), m_Packer(stream, false), m_Context(contextInstanceID)
    {
    }

    // Checks the supplied arguments against the declaration and writes them.
    bool Write(const RPCMethod& method, MonoArray* arguments)
    {
        const std::vector<RPCParameter>& declared = method.parameters;
        const int supplied = int(ManagedArrayLengthOrZero(arguments));
        const int count = int(declared.size());
        // One more declared than supplied may pass, as the last parameter can be the message info
        // the receiver fills in. For a method taking an int and a NetworkMessageInfo, one supplied
        // argument gives count 2 and supplied 1.
        if (count != supplied && count != supplied + 1) {
            Fail(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                              "declaration. Expected %d but got %d parameters.",
                              m_Name, count, supplied));
            return false;
        }
        // The elements are found once, not through the runtime per argument.
        MonoObject* const* values =
            supplied > 0 ? static_cast<MonoObject* const*>(static_cast<void*>(
                               mono_array_addr_with_size(arguments, int(sizeof(MonoObject*)), 0)))
                         : nullptr;
        for (int i = 0; i < count; ++i) {
            // Reached when one parameter is left without an argument. Returning here also keeps
            // values[i] from being read past its end, or through null when nothing was supplied.
            if (i == supplied) {
                if (declared[i].kind == RPCValueKind::kMessageInfo)
                    return true;
                Fail(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match "
                                  "the RPC declaration. Expected %d but got %d parameters.",
                                  m_Name, count, supplied));
                return false;
            }
            if (!WriteArgument(declared[i], values[i], i))
                return false;
        }
        return true;
    }

private:
    bool WriteArgument(const RPCParameter& parameter, MonoObject* argument, int position)
    {
        // A null has no class to compare, and the stream carries no mark for it, so even a null
        // string or array stops the packing.
        if (argument == nullptr) {
            Fail(FormatString("Sending RPC failed because '%s' parameter %d was null", m_Name, position));
            return false;
        }
        MonoClass* suppliedClass = ClassOfObject(argument);
        // The pointer compare settles the usual case; IsSameKind asks the runtime and is left for
        // classes that differ.
        if (suppliedClass != parameter.klass && !IsSameKind(parameter, suppliedClass)) {
            Fail(FormatString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected "
                              "'%s' but got '%s'",
                              m_Name, position, mono_class_get_name(parameter.klass),
                              mono_class_get_name(suppliedClass)));
            return false;
        }
        if (WriteValue(parameter.kind, argument))
            return true;
        Fail(FormatString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", m_Name, position,
                          mono_class_get_name(parameter.klass)));
        return false;
    }

    // Another class than the declared one still matches where only the kind
    // of value counts.
    static bool IsSameKind(const RPCParameter& parameter, MonoClass* suppliedClass)
    {
        // Every struct shares one type code, and so does every one-dimensional array. By code
        // alone a Vector3 would pass for a Quaternion, and WriteUnboxed would then copy a struct
        // of the wrong size.
        const bool classMatters = parameter.type == MONO_TYPE_VALUETYPE || parameter.type == MONO_TYPE_SZARRAY;
        return !classMatters && mono_type_get_type(mono_class_get_type(suppliedClass)) == parameter.type;
    }

    // The extra arguments go straight on to Serialize. ReadValue is given the same ones for the
    // same kind, and the two must stay equal for the bits to line up.
    template <typename T>
    void WriteUnboxed(MonoObject* argument, auto... extra)
    {
        T value = Unboxed<T>(argument);
        m_Packer.Serialize(value, extra...);
    }

    bool WriteValue(RPCValueKind kind, MonoObject* argument)
    {
        switch (kind) {
        // Read as the runtime's own boolean type and compared with 0, because copying an arbitrary
        // byte into a C++ bool is undefined.
        case RPCValueKind::kBool: {
            bool value = Unboxed<MonoBoolean>(argument) != 0;
            m_Packer.Serialize(value);
            return true;
        }
        // A player travels as one 32-bit integer, just like an int, and is read back the same way.
        case RPCValueKind::kInt:
        case RPCValueKind::kPlayer:
            WriteUnboxed<std::int32_t>(argument);
            return true;
        case RPCValueKind::kFloat:
            WriteUnboxed<float>(argument, 0.0f);
            return true;
        case RPCValueKind::kViewID:
            WriteUnboxed<NetworkViewID>(argument);
            return true;
        case RPCValueKind::kVector3:
            WriteUnboxed<Vector3f>(argument, 0.0f);
            return true;
        case RPCValueKind::kQuaternion:
            WriteUnboxed<Quaternionf>(argument, 0.0f);
            return true;
        case RPCValueKind::kString: {
            const ManagedStringView text(reinterpret_cast<MonoString*>(argument));
            if (text.View().size() >= kRPCStringLimit)
                Fail("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            m_Packer.WriteText(text.View());
            return true;
        }
        // The count goes first and the raw bytes follow, as ReadByteArray expects: a three-byte
        // array is the count 3 and then its three bytes.
        case RPCValueKind::kByteArray: {
            auto* array = reinterpret_cast<MonoArray*>(argument);
            auto count = std::int32_t(ManagedArrayLength(array));
            m_Packer.Serialize(count);
            m_Packer.Serialize(reinterpret_cast<std::uint8_t*>(mono_array_addr_with_size(array, 1, 0)),
                               std::size_t(count));
            return true;
        }
        // A sender cannot pass a message info itself, even when the counts match; false makes
        // WriteArgument report the parameter as not supported.
        case RPCValueKind::kMessageInfo:
        case RPCValueKind::kUnsupported:
            return false;
        }
        return false;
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
        // A managed string belongs to the domain it was made in, so a change of domain is a miss
        // even when the text is equal. The handle is 0 until the first string has been made.
        if (m_Handle != 0 && m_Domain == domain && m_Text == m_Scratch)
            return m_String;
        MonoString* made = NewManagedStringFromBytes(m_Scratch.data(), m_Scratch.size());
        // An earlier argument of this call may still point at the old string. For a call carrying
        // "a" and then "b", making "b" replaces "a" in the cache while the list still holds "a",
        // so its handle is passed on instead of freed.
        if (m_Handle != 0)
            arena.Adopt(m_Handle);
        m_Handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(made), 1);
        m_String = made;
        m_Domain = domain;
        m_Text = m_Scratch;
        return made;
    }
    std::string& Scratch() { return m_Scratch; }

private:
    std::uint32_t m_Handle = 0;
    // Pinned by the handle, so it neither moves nor goes.
    MonoString* m_String = nullptr;
    MonoDomain* m_Domain = nullptr;
    std::string m_Text;
    std::string m_Scratch;
};

ArrivingStringCache& ArrivingStrings()
{
    static ArrivingStringCache cache;
    return cache;
}

// The runtime's invoke takes a value type as a pointer to its raw bytes, hence the copy in the
// arena. Strings and arrays are passed as the object pointer itself and go into the list directly.
template <typename T>
void PushValue(RPCArgumentArena& arena, std::vector<void*>& arguments, const T& value)
{
    arguments.push_back(arena.Copy(&value, sizeof(T)));
}

// The value is pushed even when the read failed; the false result tells the caller to drop the
// list.
template <typename T>
bool ReadValue(StatePacker& packer, RPCArgumentArena& arena, std::vector<void*>& arguments, auto... extra)
{
    T value{};
    packer.Serialize(value, extra...);
    PushValue(arena, arguments, value);
    return packer.IsOk();
}

// The count comes from the wire: it must fit in what is left of the stream
// before anything is allocated for it.
bool ReadByteArray(netkit::BitStream& stream, StatePacker& packer, MonoClass* byteClass, RPCArgumentArena& arena,
                   std::vector<void*>& arguments)
{
    std::int32_t count = 0;
    packer.Serialize(count);
    // The division rounds down to whole bytes: with 85 unread bits a count of 10 passes and 11 is
    // refused. The sign is tested first, so the cast to unsigned sees no negative count.
    if (!packer.IsOk() || count < 0 || std::uint32_t(count) > stream.GetNumberOfUnreadBits() / 8)
        return false;
    MonoArray* array = mono_array_new(mono_domain_get(), byteClass, std::uintptr_t(count));
    // Pinned before the bytes are read into it, since from here on the array is reached through
    // raw pointers in native memory.
    arena.Keep(reinterpret_cast<MonoObject*>(array));
    packer.Serialize(reinterpret_cast<std::uint8_t*>(mono_array_addr_with_size(array, 1, 0)), std::size_t(count));
    arguments.push_back(array);
    return packer.IsOk();
}

// Must take from the stream exactly what WriteValue put there for the same kind, or every later
// argument is read from the wrong place.
bool ReadArgument(RPCValueKind kind, netkit::BitStream& stream, StatePacker& packer, const RPCMessageInfo& info,
                  RPCArgumentArena& arena, std::vector<void*>& arguments)
{
    switch (kind) {
    case RPCValueKind::kBool: {
        bool value = false;
        packer.Serialize(value);
        // Stored as MonoBoolean, not as the C++ bool, because the runtime reads the argument at
        // that type's width.
        PushValue(arena, arguments, MonoBoolean(value ? 1 : 0));
        return packer.IsOk();
    }
    case RPCValueKind::kInt:
    case RPCValueKind::kPlayer:
        return ReadValue<std::int32_t>(packer, arena, arguments);
    case RPCValueKind::kFloat:
        return ReadValue<float>(packer, arena, arguments, 0.0f);
    case RPCValueKind::kViewID:
        return ReadValue<NetworkViewID>(packer, arena, arguments);
    case RPCValueKind::kVector3:
        return ReadValue<Vector3f>(packer, arena, arguments, 0.0f);
    case RPCValueKind::kQuaternion:
        return ReadValue<Quaternionf>(packer, arena, arguments, 0.0f);
    // Takes no bits from the stream: the method gets its own copy of info, matching the sender,
    // which wrote nothing for this parameter.
    case RPCValueKind::kMessageInfo:
        PushValue(arena, arguments, info);
        return packer.IsOk();
    case RPCValueKind::kString: {
        ArrivingStringCache& strings = ArrivingStrings();
        // The scratch text is shared by all string arguments, so Get has to turn it into a managed
        // string before the next one is read.
        packer.Serialize(strings.Scratch());
        if (!packer.IsOk())
            return false;
        arguments.push_back(strings.Get(arena));
        return true;
    }
    case RPCValueKind::kByteArray:
        return ReadByteArray(stream, packer, GetCommonScriptingClass(kCommonByte), arena, arguments);
    case RPCValueKind::kUnsupported:
        return false;
    }
    return false;
}

}  // namespace

// Reads the arguments, invokes the method, then starts a coroutine if one was returned. A script
// that is gone or has no managed instance gives false without a log.
bool InvokeScriptMethodAsRPC(int scriptID, const RPCMethod& method, const char* name, netkit::BitStream& stream,
                             const RPCMessageInfo& info)
{
    MonoBehaviour* script = FindScript(scriptID);
    if (script == nullptr)
        return false;
    // The argument list holds pointers into this arena's memory, so the arena has to outlive the
    // invocation.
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
    // Copied out first, so the method description is not read again once script code has run.
    MonoMethod* invoked = method.method;
    MonoObject* exception = nullptr;
    // Given a place for the exception, the runtime hands a managed throw back here instead of
    // treating it as unhandled. The result is used just when nothing was thrown.
    MonoObject* result = mono_runtime_invoke(invoked, instance, arguments.data(), &exception);
    if (exception != nullptr) {
        LogManagedException(exception, scriptID);
        return false;
    }
    // The method may have destroyed its own behaviour.
    if (MonoBehaviour* stillThere = FindScript(scriptID))
        StartCoroutineIfEnumerator(*stillThere, invoked, result);
    return true;
}

// A receiver may run the call on any script that declares it, so one set of bits has to suit them
// all. If two scripts both take an int, the first puts it in the stream and the second writes to a
// throwaway one as a check. A later script that fails makes the whole call fail, though the first
// has already been written.
bool PackRPCArguments(GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments,
                      int contextInstanceID)
{
    bool found = false;
    for (const int scriptID : ScriptInstanceIDs(gameObject)) {
        const RPCMethod* method = nullptr;
        const Lookup lookup = LookUpRPCMethod(*FindScript(scriptID), name, method, contextInstanceID);
        if (lookup == Lookup::kFailed)
            return false;
        if (lookup == Lookup::kAbsent)
            continue;
        // Later declarations are only checked: their bits go nowhere.
        netkit::BitStream unused;
        ArgumentWriter writer(name, found ? unused : stream, contextInstanceID);
        if (!writer.Write(*method, arguments))
            return false;
        found = true;
    }
    // The absent lookups logged nothing, so a name that no script declares is reported once, here.
    if (!found)
        LogError(FormatString("RPC call failed because the function '%s' does not exist in the any script attached "
                              "to'%s'",
                              name, gameObject.GetName()),
                 contextInstanceID);
    return found;
}

// No types or argument count travel with the call, so the declaration alone decides how the bits
// are cut up. Bits left after the last parameter are not looked at. On false the list may be
// partly filled and must not be used.
bool ReadRPCArguments(const RPCMethod& method, netkit::BitStream& stream, const RPCMessageInfo& info,
                      RPCArgumentArena& arena, std::vector<void*>& arguments)
{
    StatePacker packer(stream, true);
    for (const RPCParameter& parameter : method.parameters)
        if (!ReadArgument(parameter.kind, stream, packer, info, arena, arguments))
            return false;
    return true;
}

bool InvokeRPC(GameObject& gameObject, const char* name, netkit::BitStream& stream, const RPCMessageInfo& info)
{
    // Copied before the walk, because a script or log handler may destroy the game object before
    // the name is needed in the last message.
    const std::string gameObjectName = gameObject.GetName();
    const std::uint32_t argumentsStart = stream.GetReadOffset();
    bool found = false;
    // The IDs are gathered once before the first script runs, so a component added by the call is
    // not visited.
    for (const int scriptID : ScriptInstanceIDs(gameObject)) {
        // An earlier script's call may have destroyed this one.
        MonoBehaviour* script = FindScript(scriptID);
        const RPCMethod* method = nullptr;
        if (script == nullptr || LookUpRPCMethod(*script, name, method, scriptID) != Lookup::kFound)
            continue;
        // Set before the try, so a script that fails to read or throws does not also cause the
        // message that the function does not exist.
        found = true;
        // A failed try leaves the read position somewhere inside the arguments. If they start at
        // offset 96 and the first script stopped at 130, the second must begin at 96 again.
        stream.SetReadOffset(argumentsStart);
        if (InvokeScriptMethodAsRPC(scriptID, *method, name, stream, info))
            return true;
    }
    if (!found)
        LogError(FormatString("RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                              name, gameObjectName.c_str()),
                 0);
    return false;
}
