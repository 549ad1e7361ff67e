/*
 * Calls static managed methods through Mono's embedding API and turns failures into text, and
 * counts calls that managed code makes to native functions. CallManagedStatic returns an empty
 * string on success, or else the reason. For counting, a new name takes the next free slot, and
 * its index ties together gCountedNames, gCounts and a CountCall instance.
 */
#include "tests/support/managed/ManagedTestHarness.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/ManagedStrings.h"

namespace
{
std::string DescribeException(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    MonoProperty* messageProperty = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
    MonoObject* message = mono_property_get_value(messageProperty, exception, nullptr, nullptr);
    return std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) + ": " +
           ManagedStringToStdString(reinterpret_cast<MonoString*>(message));
}

constexpr std::size_t kCountingSlots = 8;
std::array<std::atomic<int>, kCountingSlots> gCounts;
std::vector<std::string> gCountedNames;

// A registered function is not told which name was called, so each slot needs a function of its
// own.
template <std::size_t Slot>
void CountCall()
{
    ++gCounts[Slot];
}

template <std::size_t... Slots>
constexpr std::array<const void*, kCountingSlots> CountingFunctions(std::index_sequence<Slots...>)
{
    return {reinterpret_cast<const void*>(&CountCall<Slots>)...};
}
} // namespace

std::string CallManagedStatic(MonoClass* klass, const char* method, std::initializer_list<void*> arguments,
                              MonoObject** result)
{
    *result = nullptr;
    if (klass == nullptr)
        return std::string("no class for ") + method;
    // Looked up by name and argument count alone, not by parameter types.
    MonoMethod* found = mono_class_get_method_from_name(klass, method, static_cast<int>(arguments.size()));
    if (found == nullptr)
        return std::string("no method ") + mono_class_get_name(klass) + "." + method;
    // mono_runtime_invoke takes a mutable array, while an initializer_list holds const elements.
    std::vector<void*> values(arguments);
    MonoObject* exception = nullptr;
    *result = mono_runtime_invoke(found, nullptr, values.data(), &exception);
    return exception != nullptr ? DescribeException(exception) : "";
}

std::string RunManagedCase(MonoClass* klass, const char* method, std::initializer_list<void*> arguments)
{
    MonoObject* ignored = nullptr;
    return CallManagedStatic(klass, method, arguments, &ignored);
}

void RegisterCountingInternalCall(const char* name)
{
    static const std::array<const void*, kCountingSlots> functions =
        CountingFunctions(std::make_index_sequence<kCountingSlots>());
    // A name registered again keeps its slot and its count.
    for (const std::string& counted : gCountedNames)
    {
        if (counted == name)
            return;
    }
    if (gCountedNames.size() == kCountingSlots)
        return;
    // The size before the append is the free index: the third name gets functions[2] and counts in
    // gCounts[2].
    mono_add_internal_call(name, functions[gCountedNames.size()]);
    gCountedNames.emplace_back(name);
}

int CountOfInternalCall(const char* name)
{
    for (std::size_t i = 0; i < gCountedNames.size(); ++i)
    {
        if (gCountedNames[i] == name)
            return gCounts[i].load();
    }
    // Tells a name that holds no slot from one with 0 calls.
    return -1;
}

void ResetInternalCallCounts()
{
    for (std::atomic<int>& count : gCounts)
        count = 0;
}
