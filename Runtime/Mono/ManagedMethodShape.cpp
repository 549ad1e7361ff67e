#include "Runtime/Mono/ManagedMethodShape.h"

#include <array>
#include <atomic>
#include <cstdint>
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

// Nodes stay where they are until the shapes are forgotten, so the per-thread
// front below may keep pointers to them.
std::unordered_map<MonoMethod*, ManagedMethodShape>& Shapes()
{
    static auto* shapes = new std::unordered_map<MonoMethod*, ManagedMethodShape>;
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
    if (MonoType* first = mono_signature_get_params(signature, &iterator))
    {
        shape.firstParameterType = mono_type_get_type(first);
        shape.firstParameterClass = mono_class_from_mono_type(first);
    }
    MonoType* returned = mono_signature_get_return_type(signature);
    shape.returnClass = returned != nullptr ? mono_class_from_mono_type(returned) : nullptr;
    return shape;
}

const ManagedMethodShape& LockedShape(MonoMethod* method)
{
    Mutex::AutoLock lock(ShapesMutex());
    auto found = Shapes().find(method);
    if (found == Shapes().end())
        found = Shapes().emplace(method, ReadShape(method)).first;
    return found->second;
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
        entry = {method, &LockedShape(method)};
    return *entry.shape;
}

void ForgetMethodShapes()
{
    Mutex::AutoLock lock(ShapesMutex());
    gShapesGeneration.fetch_add(1, std::memory_order_acq_rel);
    Shapes().clear();
}
