/*
 * Reads a method's signature, flags and attribute classes from the runtime on the first request
 * and serves later requests from a cache. ForgetMethodShapes empties it, so a returned reference
 * must not be kept across that call.
 */
#include "Runtime/Mono/ManagedMethodShape.h"

#include "Runtime/Mono/ThreadFrontedMetadataCache.h"

namespace
{
// The methods a frame calls again and again.
ThreadFrontedMetadataCache<MonoMethod*, ManagedMethodShape, 64, 4>& Shapes()
{
    // Never deleted, so it stays usable for calls made while the process shuts down.
    static auto* shapes = new ThreadFrontedMetadataCache<MonoMethod*, ManagedMethodShape, 64, 4>;
    return *shapes;
}

ManagedMethodShape ReadShape(MonoMethod* method)
{
    ManagedMethodShape shape;
    MonoMethodSignature* signature = mono_method_signature(method);
    shape.parameterCount = static_cast<int>(mono_signature_get_param_count(signature));
    shape.isStatic = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
    void* iterator = nullptr;
    // The runtime advances the iterator, which must start as null, and returns null after the last
    // parameter.
    while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
        shape.parameters.push_back({mono_type_get_type(parameter), mono_class_from_mono_type(parameter)});
    if (!shape.parameters.empty())
    {
        shape.firstParameterType = shape.parameters.front().type;
        shape.firstParameterClass = shape.parameters.front().klass;
    }
    if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method))
    {
        // An attribute's class is found through its constructor, so no attribute object is
        // created.
        for (int i = 0; i < attributes->num_attrs; ++i)
            shape.attributeClasses.push_back(mono_method_get_class(attributes->attrs[i].ctor));
        mono_custom_attrs_free(attributes);
    }
    MonoType* returned = mono_signature_get_return_type(signature);
    shape.returnClass = returned != nullptr ? mono_class_from_mono_type(returned) : nullptr;
    return shape;
}
} // namespace

const ManagedMethodShape& GetMethodShape(MonoMethod* method)
{
    return Shapes().Get(method, ReadShape);
}

void ForgetMethodShapes()
{
    Shapes().Forget();
}
