/*
 * Describes managed methods for remote calls and keeps the descriptions in a hash table keyed by
 * script class and name. FindRPCMethod asks one shared cache, which on a miss calls back to find
 * the method by name and describe it, then stores the answer through Add and Place. A change in
 * the assembly reload count empties the table through Forget before the next search.
 */
#include "Runtime/Network/RPCMethodCache.h"

#include <algorithm>
#include <utility>

#include "Runtime/Mono/AssemblyReloadCount.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"

namespace {

RPCValueKind StructKind(MonoClass* klass, const CommonScriptingClasses& classes)
{
    if (klass == classes.GetClass(kCommonNetworkPlayer))
        return RPCValueKind::kPlayer;
    if (klass == classes.GetClass(kCommonNetworkViewID))
        return RPCValueKind::kViewID;
    if (klass == classes.GetClass(kCommonVector3))
        return RPCValueKind::kVector3;
    if (klass == classes.GetClass(kCommonQuaternion))
        return RPCValueKind::kQuaternion;
    if (klass == classes.GetClass(kCommonNetworkMessageInfo))
        return RPCValueKind::kMessageInfo;
    return RPCValueKind::kUnsupported;
}

// Just the listed widths are carried, so a long or a double parameter comes out as unsupported.
RPCValueKind KindOf(const ManagedParameter& parameter, const CommonScriptingClasses& classes)
{
    switch (parameter.type) {
    case MONO_TYPE_BOOLEAN:
        return RPCValueKind::kBool;
    case MONO_TYPE_I4:
        return RPCValueKind::kInt;
    case MONO_TYPE_R4:
        return RPCValueKind::kFloat;
    case MONO_TYPE_STRING:
        return RPCValueKind::kString;
    case MONO_TYPE_VALUETYPE:
        return StructKind(parameter.klass, classes);
    case MONO_TYPE_SZARRAY:
        return mono_class_get_element_class(parameter.klass) == classes.GetClass(kCommonByte)
                   ? RPCValueKind::kByteArray
                   : RPCValueKind::kUnsupported;
    default:
        return RPCValueKind::kUnsupported;
    }
}

RPCMethodCache& ScriptClassMethods()
{
    static RPCMethodCache cache;
    return cache;
}

}  // namespace

// m_Last points into an entry the slots own, so it has to be reset along with them.
void RPCMethodCache::Forget(std::uint32_t reloadCount)
{
    m_Slots.clear();
    m_Mask = 0;
    m_Count = 0;
    m_Last = nullptr;
    m_ReloadCount = reloadCount;
}

const RPCMethod& RPCMethodCache::Add(MonoClass* scriptClass, std::string name, std::uint32_t hash, RPCMethod method)
{
    // Keeps at least half the slots empty, so that probing always meets a null and stops. The
    // first entry makes 16 slots; the ninth gives 18 > 16 and doubles them to 32. The mask changes
    // with the size, so each entry is placed anew, but its address stays the same.
    if (2 * (m_Count + 1) > m_Slots.size()) {
        std::vector<std::unique_ptr<Entry>> old = std::move(m_Slots);
        m_Slots.resize(std::max<std::size_t>(16, 2 * old.size()));
        m_Mask = m_Slots.size() - 1;
        for (std::unique_ptr<Entry>& entry : old)
            if (entry != nullptr)
                Place(std::move(entry));
    }
    auto entry = std::make_unique<Entry>(Entry{scriptClass, hash, std::move(name), std::move(method)});
    m_Last = entry.get();
    Place(std::move(entry));
    ++m_Count;
    return m_Last->method;
}

// Does not look for a duplicate, as Find has already missed. With 16 slots, an entry that finds
// slot 15 taken wraps round to slot 0.
void RPCMethodCache::Place(std::unique_ptr<Entry> entry)
{
    std::size_t i = entry->hash & m_Mask;
    while (m_Slots[i] != nullptr)
        i = (i + 1) & m_Mask;
    m_Slots[i] = std::move(entry);
}

RPCMethod DescribeRPCMethod(MonoMethod* method)
{
    RPCMethod described;
    described.method = method;
    const MonoManager* manager = GetMonoManager();
    const ManagedMethodShape& shape = GetMethodShape(method);
    for (const ManagedParameter& parameter : shape.parameters) {
        const RPCValueKind kind =
            manager != nullptr ? KindOf(parameter, manager->GetCommonClasses()) : RPCValueKind::kUnsupported;
        described.parameters.push_back({parameter.type, parameter.klass, kind});
    }
    if (manager != nullptr) {
        const std::vector<MonoClass*>& attributes = shape.attributeClasses;
        described.hasRPCAttribute = std::find(attributes.begin(), attributes.end(),
                                              manager->GetCommonClasses().GetClass(kCommonRPC)) != attributes.end();
    }
    return described;
}

const RPCMethod& FindRPCMethod(const MonoBehaviour& behaviour, const char* name)
{
    static const RPCMethod kNone;
    // This answer is not cached, so the same class and name can still be found once an instance
    // exists. A name the class lacks is cached, as a description with a null method.
    if (behaviour.GetInstance() == nullptr || name == nullptr)
        return kNone;
    return ScriptClassMethods().Find(behaviour.GetScriptClass(), name, GetAssemblyReloadCount(), [&] {
        MonoMethod* method = behaviour.FindMethodByName(name);
        return method != nullptr ? DescribeRPCMethod(method) : RPCMethod();
    });
}
