/*
 * Finds managed methods by walking a class and then its bases, so an override in a derived class
 * is met before the method it replaces. The public lookups differ in the predicate they hand to
 * FindInClassOrBases, and they read static flags and parameter counts through GetMethodShape.
 */
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"

#include <string_view>

namespace
{
// The first method of the class or its bases that `matches` accepts.
template <typename Matches>
MonoMethod* FindInClassOrBases(MonoClass* klass, Matches matches)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        // Mono keeps its place in this iterator, which must start at null again for each class;
        // the inner loop ends when no method is left.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            if (matches(method))
                return method;
        }
    }
    return nullptr;
}
} // namespace

bool IsStaticMethod(MonoMethod* method)
{
    return GetMethodShape(method).isStatic;
}

int MethodParameterCount(MonoMethod* method)
{
    return GetMethodShape(method).parameterCount;
}

MonoMethod* FindInstanceMethodByName(MonoClass* klass, const char* name, bool isStatic)
{
    if (name == nullptr)
        return nullptr;
    const std::string_view wanted = name;
    return FindInClassOrBases(klass, [&](MonoMethod* method) {
        return IsStaticMethod(method) == isStatic && wanted == mono_method_get_name(method);
    });
}

MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix)
{
    if (suffix == nullptr)
        return nullptr;
    const std::string_view wanted = suffix;
    return FindInClassOrBases(klass, [&](MonoMethod* method) {
        // A suffix of MoveNext accepts System.Collections.IEnumerator.MoveNext, but also a method
        // called TryMoveNext.
        return !IsStaticMethod(method) && std::string_view(mono_method_get_name(method)).ends_with(wanted);
    });
}

MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string_view wanted = name;
    return FindInClassOrBases(klass, [&](MonoMethod* method) {
        return !IsStaticMethod(method) && MethodParameterCount(method) == 0 &&
               wanted == mono_method_get_name(method);
    });
}
