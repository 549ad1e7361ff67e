/*
 * Fits one managed argument to a method's first parameter. MatchArgument takes the argument
 * unchanged or refuses it; ConvertBoxedNumber covers the number pairs it refuses by making a new
 * box of the parameter's type. Both work from the method's shape and the argument's class, and
 * answer null instead of raising.
 */
#include "Runtime/Mono/ManagedArguments.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Casting a double outside the target's range is undefined in C++, so the ends are handled before
// the cast: 3e9 gives 2147483647, and -2.7 reaches the cast and gives -2. NaN has to go first
// because it fails both comparisons. Both limits are exact as doubles.
std::int32_t SaturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::lowest();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    if (value <= kLowest)
        return std::numeric_limits<std::int32_t>::lowest();
    if (value >= kHighest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

bool IsNumberType(int typeCode)
{
    return typeCode == MONO_TYPE_I4 || typeCode == MONO_TYPE_R4 || typeCode == MONO_TYPE_R8;
}

// The boxed number's value, when it is one of the types conversions start
// from. The classes are compared directly: each runtime query costs more
// than the call it prepares.
bool ReadBoxedNumber(MonoObject* argument, MonoClass* argumentClass, double& value)
{
    // Looked up on the first call and kept, so the runtime must be running by then.
    static MonoClass* const int32Class = mono_get_int32_class();
    static MonoClass* const singleClass = mono_get_single_class();
    static MonoClass* const doubleClass = mono_get_double_class();
    if (argumentClass == int32Class)
        value = *static_cast<std::int32_t*>(BoxedPayload(argument));
    else if (argumentClass == singleClass)
        value = *static_cast<float*>(BoxedPayload(argument));
    else if (argumentClass == doubleClass)
        value = *static_cast<double*>(BoxedPayload(argument));
    else
        return false;
    return true;
}
} // namespace

// The result has the form mono_runtime_invoke expects: the address of the data for a value type,
// the object itself for a reference. The data lies inside the box, so the argument must stay alive
// while the result is used.
void* MatchArgument(const ManagedMethodShape& shape, MonoObject* argument)
{
    MonoClass* parameterClass = shape.firstParameterClass;
    MonoClass* argumentClass = ClassOfObject(argument);
    const int typeCode = shape.firstParameterType;
    // Value types have no subclasses, so only the exact class fits; an Int32 for a Single
    // parameter gives null here.
    if ((typeCode >= MONO_TYPE_BOOLEAN && typeCode <= MONO_TYPE_R8) || typeCode == MONO_TYPE_VALUETYPE)
        return argumentClass == parameterClass ? BoxedPayload(argument) : nullptr;
    switch (typeCode)
    {
        // The false leaves interfaces out: an object that merely implements an interface
        // parameter's type gives null.
        case MONO_TYPE_CLASS:
            // The exact class is the common case and skips the runtime's slower walk.
            return argumentClass == parameterClass || mono_class_is_subclass_of(argumentClass, parameterClass, false)
                       ? argument
                       : nullptr;
        case MONO_TYPE_STRING: return argumentClass == mono_get_string_class() ? argument : nullptr;
        case MONO_TYPE_OBJECT: return argument;
        default: return nullptr;
    }
}

MonoObject* ConvertBoxedNumber(const ManagedMethodShape& shape, MonoObject* argument)
{
    const int to = shape.firstParameterType;
    if (!IsNumberType(to))
        return nullptr;
    MonoClass* argumentClass = ClassOfObject(argument);
    double value = 0.0;
    // An argument already of the parameter's class needs no conversion and is left to
    // MatchArgument. A double holds every Int32 and Single exactly, so reading through it loses
    // nothing.
    if (argumentClass == shape.firstParameterClass || !ReadBoxedNumber(argument, argumentClass, value))
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    switch (to)
    {
        case MONO_TYPE_I4:
        {
            std::int32_t converted = SaturatedInt32(value);
            return mono_value_box(domain, mono_get_int32_class(), &converted);
        }
        case MONO_TYPE_R4:
        {
            // Large integers round to the nearest Single: 16777217 becomes 16777216.
            float converted = static_cast<float>(value);
            return mono_value_box(domain, mono_get_single_class(), &converted);
        }
        case MONO_TYPE_R8: return mono_value_box(domain, mono_get_double_class(), &value);
        default: return nullptr;
    }
}

std::string ParameterCountFailure(MonoMethod* method, MonoClass* klass, bool withArgument)
{
    const char* name = mono_method_get_name(method);
    const int parameterCount = MethodParameterCount(method);
    const std::string calling =
        withArgument
            ? FormatString("Calling function %s with 1 parameter but the function requires %d.", name, parameterCount)
            : FormatString("Calling function %s with no parameters but the function requires %d.", name,
                           parameterCount);
    return FormatString("Failed to call function %s of class %s\n", name, mono_class_get_name(klass)) + calling;
}
