#include "Runtime/Mono/ManagedMethodShape.h"

#include <array>
#include <atomic>
#include <cstdint>
#include "Runtime/Mono/RuntimeMetadataCache.h"

namespace
{
// Shapes stay where they are until they are forgotten, so the per-thread
// front below may keep pointers to them.
RuntimeMetadataCache<MonoMethod*, ManagedMethodShape>& Shapes()
{
    static auto* shapes = new RuntimeMetadataCache<MonoMethod*, ManagedMethodShape>;
    return *shapes;
}

// Bumped when the shapes are forgotten: every thread's front is stale then.
std::atomic<std::uint32_t> gShapesGeneration{1};

// A small direct-mapped front per thread, so the methods a frame calls again
// and again cost neither the lock nor the map.
struct ThreadShapeFront
{
    static constexpr std::size_t kSize = 64;
    struct Entry
    {
        MonoMethod* method = nullptr;
        const ManagedMethodShape* shape = nullptr;
    };
    std::uint32_t generation = 0;
    std::array<Entry, kSize> entries{};

    static std::size_t SlotOf(MonoMethod* method)
    {
        // Methods are pointer-aligned records; the low bits carry nothing.
        return (reinterpret_cast<std::uintptr_t>(method) >> 4) % kSize;
    }
};

thread_local ThreadShapeFront t_ShapeFront;

ManagedMethodShape ReadShape(MonoMethod* method)
{
    ManagedMethodShape shape;
    MonoMethodSignature* signature = mono_method_signature(method);
    shape.parameterCount = static_cast<int>(mono_signature_get_param_count(signature));
    shape.isStatic = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
    void* iterator = nullptr;
    while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
        shape.parameters.push_back({mono_type_get_type(parameter), mono_class_from_mono_type(parameter)});
    if (!shape.parameters.empty())
    {
        shape.firstParameterType = shape.parameters.front().type;
        shape.firstParameterClass = shape.parameters.front().klass;
    }
    if (MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method))
    {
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
    ThreadShapeFront& front = t_ShapeFront;
    const std::uint32_t generation = gShapesGeneration.load(std::memory_order_acquire);
    if (front.generation != generation)
    {
        front.entries = {};
        front.generation = generation;
    }
    ThreadShapeFront::Entry& entry = front.entries[ThreadShapeFront::SlotOf(method)];
    if (entry.method != method)
        entry = {method, &Shapes().Get(method, ReadShape)};
    return *entry.shape;
}

void ForgetMethodShapes()
{
    gShapesGeneration.fetch_add(1, std::memory_order_acq_rel);
    Shapes().Clear();
}
