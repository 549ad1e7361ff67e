#include "Runtime/Mono/ManagedArguments.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
MonoType* FirstParameterType(MonoMethod* method)
{
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method), &iterator);
}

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

// The boxed number's value, when it is one of the types conversions start from.
bool ReadBoxedNumber(MonoObject* argument, double& value)
{
    switch (mono_type_get_type(mono_class_get_type(mono_object_get_class(argument))))
    {
        case MONO_TYPE_I4: value = *static_cast<std::int32_t*>(mono_object_unbox(argument)); return true;
        case MONO_TYPE_R4: value = *static_cast<float*>(mono_object_unbox(argument)); return true;
        case MONO_TYPE_R8: value = *static_cast<double*>(mono_object_unbox(argument)); return true;
        default: return false;
    }
}
} // namespace

void* MatchArgument(MonoMethod* method, MonoObject* argument)
{
    MonoType* parameter = FirstParameterType(method);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int typeCode = mono_type_get_type(parameter);
    if ((typeCode >= MONO_TYPE_BOOLEAN && typeCode <= MONO_TYPE_R8) || typeCode == MONO_TYPE_VALUETYPE)
        return argumentClass == parameterClass ? mono_object_unbox(argument) : nullptr;
    switch (typeCode)
    {
        case MONO_TYPE_CLASS:
            return mono_class_is_subclass_of(argumentClass, parameterClass, false) ? argument : nullptr;
        case MONO_TYPE_STRING: return argumentClass == mono_get_string_class() ? argument : nullptr;
        case MONO_TYPE_OBJECT: return argument;
        default: return nullptr;
    }
}

MonoObject* ConvertBoxedNumber(MonoMethod* method, MonoObject* argument)
{
    const int from = mono_type_get_type(mono_class_get_type(mono_object_get_class(argument)));
    const int to = mono_type_get_type(FirstParameterType(method));
    double value = 0.0;
    if (from == to || !ReadBoxedNumber(argument, value))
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
