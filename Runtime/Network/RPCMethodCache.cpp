#include "Runtime/Network/RPCMethodCache.h"

#include <algorithm>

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
    if (behaviour.GetInstance() == nullptr || name == nullptr)
        return kNone;
    return ScriptClassMethods().Find(behaviour.GetScriptClass(), name, GetAssemblyReloadCount(), [&] {
        MonoMethod* method = behaviour.FindMethodByName(name);
        return method != nullptr ? DescribeRPCMethod(method) : RPCMethod();
    });
}
