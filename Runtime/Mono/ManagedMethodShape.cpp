#include "Runtime/Mono/ManagedMethodShape.h"

#include <unordered_map>

#include "Runtime/Threads/Mutex.h"

namespace
{
// Attached threads (audio filters) call scripts too.
Mutex& ShapesMutex()
{
    static Mutex* mutex = new Mutex;
    return *mutex;
}

std::unordered_map<MonoMethod*, ManagedMethodShape>& Shapes()
{
    static auto* shapes = new std::unordered_map<MonoMethod*, ManagedMethodShape>;
    return *shapes;
}

ManagedMethodShape ReadShape(MonoMethod* method)
{
    ManagedMethodShape shape;
    MonoMethodSignature* signature = mono_method_signature(method);
    shape.parameterCount = static_cast<int>(mono_signature_get_param_count(signature));
    shape.isStatic = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
    void* iterator = nullptr;
    if (MonoType* first = mono_signature_get_params(signature, &iterator))
    {
        shape.firstParameterType = mono_type_get_type(first);
        shape.firstParameterClass = mono_class_from_mono_type(first);
    }
    MonoType* returned = mono_signature_get_return_type(signature);
    shape.returnClass = returned != nullptr ? mono_class_from_mono_type(returned) : nullptr;
    return shape;
}
} // namespace

const ManagedMethodShape& GetMethodShape(MonoMethod* method)
{
    Mutex::AutoLock lock(ShapesMutex());
    auto found = Shapes().find(method);
    if (found == Shapes().end())
        found = Shapes().emplace(method, ReadShape(method)).first;
    return found->second;
}

void ForgetMethodShapes()
{
    Mutex::AutoLock lock(ShapesMutex());
    Shapes().clear();
}
