/*
 * Answers questions about managed classes, methods and values through the Mono embedding API, and
 * runs an object's own parameterless constructor. Most functions are one lookup that passes its
 * result straight on. The constructor calls build on each other: the logged form calls the plain
 * one, which relies on the private search for the constructor.
 */
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ManagedTypes.h"

#include <cstring>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/SystemTypeClasses.h"

namespace
{
// Matches on name and parameter count together, since ".ctor" alone would also find constructors
// that take arguments. A static constructor is named ".cctor" and does not match.
MonoMethod* FindOwnDefaultConstructor(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 &&
            mono_signature_get_param_count(mono_method_signature(method)) == 0)
            return method;
    }
    return nullptr;
}
} // namespace

MonoClass* ClassOfSystemType(MonoReflectionType* type)
{
    return RememberedClassOfSystemType(type);
}

MonoClass* GetClassOfSystemType(MonoReflectionType* type)
{
    return ClassOfSystemType(type);
}

MonoClass* ReturnClassOfMethod(MonoMethod* method)
{
    return GetMethodShape(method).returnClass;
}

const char* GetMethodName(MonoMethod* method)
{
    return mono_method_get_name(method);
}

std::string GetClassNamespaceString(MonoClass* klass)
{
    return mono_class_get_namespace(klass);
}

std::string GetClassNameString(MonoClass* klass)
{
    return mono_class_get_name(klass);
}

bool IsNativeEngineClass(MonoClass* klass)
{
    // Without a manager or a loaded engine image nothing counts as an engine class.
    const MonoManager* manager = GetMonoManager();
    if (klass == nullptr || manager == nullptr || manager->GetEngineImage() == nullptr ||
        mono_class_get_image(klass) != manager->GetEngineImage())
        return false;
    // While the script base is not known, every class of the engine image counts as native. The 0
    // leaves interfaces out of the subclass test.
    MonoClass* scriptBase = manager->GetCommonClasses().GetClass(kCommonMonoBehaviour);
    return scriptBase == nullptr || mono_class_is_subclass_of(klass, scriptBase, 0) == 0;
}

bool MethodHasAttribute(MonoMethod* method, MonoClass* attributeClass)
{
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    if (attributes == nullptr)
        return false;
    // The answer is taken before the attribute data is freed, as it cannot be read afterwards.
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

bool IsBoxedTrue(MonoObject* object)
{
    // The class test must come before the payload is read: a boxed Int32 of 1 would otherwise pass
    // as true.
    return object != nullptr && ClassOfObject(object) == mono_get_boolean_class() &&
           *static_cast<MonoBoolean*>(BoxedPayload(object)) != 0;
}

MonoClassField* GetListItemsField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    // The image is compared as well as the names, so a List`1 that another assembly declares in
    // the same namespace is refused.
    if (mono_class_get_image(klass) != mono_get_corlib() || std::strcmp(mono_class_get_name(klass), "List`1") != 0 ||
        std::strcmp(mono_class_get_namespace(klass), "System.Collections.Generic") != 0)
        return nullptr;
    return mono_class_get_field_from_name(klass, "_items");
}

void CallDefaultConstructor(MonoObject* instance, MonoObject** exception)
{
    *exception = nullptr;
    if (MonoMethod* constructor = FindOwnDefaultConstructor(mono_object_get_class(instance)))
        mono_runtime_invoke(constructor, instance, nullptr, exception);
}

void CallDefaultConstructorLogged(MonoObject* instance)
{
    MonoObject* exception = nullptr;
    CallDefaultConstructor(instance, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}
