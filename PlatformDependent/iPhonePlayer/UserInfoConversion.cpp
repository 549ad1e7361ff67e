#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "Frameworks/foundation/Date.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
// DateTime ticks (100 ns since 0001-01-01) at 2001-01-01 00:00:00 UTC, the
// platform's reference date, which lies this many seconds after 1970.
constexpr std::int64_t kTicksAtReferenceDate = 631139040000000000;
constexpr double kTicksPerSecond = 10000000.0;
constexpr double kReferenceDateSince1970 = 978307200.0;

[[noreturn]] void RaiseInvalidType()
{
    RaiseMirunException("Invalid key/value type.");
}

void CheckDepth(int depth)
{
    if (depth > kUserInfoNestingLimit)
        RaiseInvalidType();
}

MonoMethod* CorlibMethod(const char* nameSpace, const char* className, const char* methodName, int parameterCount)
{
    MonoClass* klass = FindClassInCorlib(nameSpace, className);
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameterCount) : nullptr;
}

bool IsInstanceOf(MonoObject* object, const char* nameSpace, const char* className)
{
    MonoClass* klass = FindClassInCorlib(nameSpace, className);
    return klass != nullptr && mono_object_isinst(object, klass) != nullptr;
}

bool IsOfClass(MonoObject* object, const char* nameSpace, const char* className)
{
    return mono_object_get_class(object) == FindClassInCorlib(nameSpace, className);
}

// The script's exception, raised again as the engine raises one, so that it
// reaches the script only after the native frames released what they hold.
[[noreturn]] void RaiseManagedException(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    std::string message;
    if (MonoMethod* getMessage = CorlibMethod("System", "Exception", "get_Message", 0))
    {
        MonoObject* nested = nullptr;
        MonoObject* text =
            mono_runtime_invoke(mono_object_get_virtual_method(exception, getMessage), exception, nullptr, &nested);
        if (nested == nullptr && text != nullptr)
            message = ManagedStringToStdString(reinterpret_cast<MonoString*>(text));
    }
    const auto image = mono_class_get_image(klass) == mono_get_corlib() ? ScriptingRaisedException::Image::kClassLibrary
                                                                        : ScriptingRaisedException::Image::kEngine;
    throw ScriptingRaisedException(image, mono_class_get_namespace(klass), mono_class_get_name(klass), message);
}

// Calls the method as the target's class implements it, interface members
// implemented explicitly included; a value-type target is called unboxed.
MonoObject* Invoke(MonoMethod* method, MonoObject* target, void** arguments = nullptr)
{
    if (method == nullptr)
        RaiseInvalidType();
    const bool isVirtual = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_VIRTUAL) != 0;
    MonoMethod* resolved = isVirtual ? mono_object_get_virtual_method(target, method) : method;
    void* self = mono_class_is_valuetype(mono_object_get_class(target)) ? mono_object_unbox(target) : target;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(resolved != nullptr ? resolved : method, self, arguments, &exception);
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

template <typename T>
T Unboxed(MonoObject* boxed)
{
    if (boxed == nullptr)
        RaiseInvalidType();
    T value;
    std::memcpy(&value, mono_object_unbox(boxed), sizeof value);
    return value;
}

template <typename T>
MonoObject* Boxed(MonoClass* klass, T value)
{
    return mono_value_box(mono_domain_get(), klass, &value);
}

// --- platform to managed ---

MonoObject* ToManaged(const foundation::Value& value, int depth);

MonoObject* NewCollection(const char* className)
{
    MonoClass* klass = FindClassInCorlib("System.Collections", className);
    if (klass == nullptr)
        RaiseInvalidType();
    MonoObject* collection = mono_object_new(mono_domain_get(), klass);
    MonoObject* exception = nullptr;
    CallDefaultConstructor(collection, &exception);
    if (exception != nullptr)
        RaiseManagedException(exception);
    return collection;
}

void AddToList(MonoObject* list, MonoObject* element)
{
    void* arguments[] = {element};
    Invoke(mono_class_get_method_from_name(mono_object_get_class(list), "Add", 1), list, arguments);
}

MonoObject* HashtableFrom(const foundation::Dictionary& dictionary, int depth)
{
    CheckDepth(depth);
    MonoObject* table = NewCollection("Hashtable");
    MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(table), "Add", 2);
    for (const auto& [key, value] : dictionary)
    {
        if (MonoObject* converted = ToManaged(value, depth + 1))
        {
            void* arguments[] = {StdStringToManaged(key), converted};
            Invoke(add, table, arguments);
        }
    }
    return table;
}

MonoObject* DateTimeFromTicks(std::int64_t ticks)
{
    MonoClass* klass = FindClassInCorlib("System", "DateTime");
    if (klass == nullptr)
        RaiseInvalidType();
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0 || mono_signature_get_param_count(signature) != 1)
            continue;
        void* parameters = nullptr;
        if (mono_type_get_type(mono_signature_get_params(signature, &parameters)) != MONO_TYPE_I8)
            continue;
        MonoObject* date = mono_object_new(mono_domain_get(), klass);
        void* arguments[] = {&ticks};
        Invoke(method, date, arguments);
        return date;
    }
    RaiseInvalidType();
}

// Seconds since the reference date as ticks; a date beyond what ticks can
// count is held at the edge (and refused by DateTime) instead of overflowing.
std::int64_t TicksOf(const foundation::Date& date)
{
    const double ticks = (date.timeIntervalSince1970() - kReferenceDateSince1970) * kTicksPerSecond;
    constexpr double kLimit = 9.0e18;
    if (!(std::fabs(ticks) < kLimit))
        return ticks < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(ticks) + kTicksAtReferenceDate;
}

MonoObject* NumberToManaged(const foundation::Value& number)
{
    switch (number.numberEncoding())
    {
        case 'c': return Boxed<MonoBoolean>(mono_get_boolean_class(), number.boolValue() ? 1 : 0);
        case 'd': return Boxed<double>(mono_get_double_class(), number.doubleValue());
        case 'f': return Boxed<float>(mono_get_single_class(), static_cast<float>(number.doubleValue()));
        case 'i': return Boxed<std::int32_t>(mono_get_int32_class(), static_cast<std::int32_t>(number.integerValue()));
        case 'q': return Boxed<std::int64_t>(mono_get_int64_class(), number.integerValue());
        default: return nullptr;
    }
}

MonoObject* ToManaged(const foundation::Value& value, int depth)
{
    CheckDepth(depth);
    using Type = foundation::Value::Type;
    switch (value.type())
    {
        case Type::Dictionary: return HashtableFrom(*value.dictionary(), depth);
        case Type::Array:
        {
            MonoObject* list = NewCollection("ArrayList");
            for (const foundation::Value& element : *value.array())
                if (MonoObject* converted = ToManaged(element, depth + 1))
                    AddToList(list, converted);
            return list;
        }
        case Type::String: return reinterpret_cast<MonoObject*>(StdStringToManaged(*value.string()));
        case Type::Data:
        {
            MonoObject* list = NewCollection("ArrayList");
            for (std::uint8_t byte : *value.data())
                AddToList(list, Boxed<std::uint8_t>(mono_get_byte_class(), byte));
            return list;
        }
        case Type::Date: return DateTimeFromTicks(TicksOf(*value.date()));
        case Type::Bool:
        case Type::Integer:
        case Type::Real: return NumberToManaged(value);
        default: RaiseInvalidType();
    }
}

// --- managed to platform ---

foundation::Value ToPlatform(MonoObject* object, int depth);

// Steps a managed enumerator; false when it is done.
bool MoveNext(MonoObject* enumerator)
{
    return Unboxed<MonoBoolean>(Invoke(CorlibMethod("System.Collections", "IEnumerator", "MoveNext", 0), enumerator)) != 0;
}

MonoObject* Current(MonoObject* enumerator)
{
    return Invoke(CorlibMethod("System.Collections", "IEnumerator", "get_Current", 0), enumerator);
}

foundation::Dictionary DictionaryToPlatform(MonoObject* dictionary, int depth)
{
    CheckDepth(depth);
    MonoMethod* getKey = CorlibMethod("System.Collections", "IDictionaryEnumerator", "get_Key", 0);
    MonoMethod* getValue = CorlibMethod("System.Collections", "IDictionaryEnumerator", "get_Value", 0);
    MonoObject* enumerator = Invoke(CorlibMethod("System.Collections", "IDictionary", "GetEnumerator", 0), dictionary);
    foundation::Dictionary result;
    while (enumerator != nullptr && MoveNext(enumerator))
    {
        MonoObject* key = Invoke(getKey, enumerator);
        if (key == nullptr)
            continue;
        if (mono_object_get_class(key) != mono_get_string_class())
            RaiseInvalidType();
        foundation::Value value = ToPlatform(Invoke(getValue, enumerator), depth + 1);
        if (!value.isNull())
            result.set(ManagedStringToStdString(reinterpret_cast<MonoString*>(key)), std::move(value));
    }
    return result;
}

bool IsByte(MonoObject* object)
{
    return object != nullptr && mono_object_get_class(object) == mono_get_byte_class();
}

foundation::Value ListToPlatform(MonoObject* list, int depth)
{
    CheckDepth(depth);
    const int count = Unboxed<std::int32_t>(Invoke(CorlibMethod("System.Collections", "ICollection", "get_Count", 0), list));
    MonoObject* enumerator = Invoke(CorlibMethod("System.Collections", "IEnumerable", "GetEnumerator", 0), list);
    std::int32_t first = 0;
    void* firstIndex[] = {&first};
    if (count > 0 && IsByte(Invoke(CorlibMethod("System.Collections", "IList", "get_Item", 1), list, firstIndex)))
    {
        // The count sizes the data; an enumeration that yields more than it
        // promised must not write past it, and one that yields fewer leaves zeros.
        foundation::Data data(static_cast<std::size_t>(count));
        for (std::size_t filled = 0; filled < data.size() && enumerator != nullptr && MoveNext(enumerator); ++filled)
        {
            MonoObject* element = Current(enumerator);
            if (!IsByte(element))
                RaiseInvalidType();
            data[filled] = Unboxed<std::uint8_t>(element);
        }
        return data;
    }
    foundation::Array array;
    while (enumerator != nullptr && MoveNext(enumerator))
    {
        foundation::Value element = ToPlatform(Current(enumerator), depth + 1);
        if (!element.isNull())
            array.push_back(std::move(element));
    }
    return array;
}

foundation::Date DateFromDateTime(MonoObject* dateTime)
{
    MonoObject* universal = Invoke(CorlibMethod("System", "DateTime", "ToUniversalTime", 0), dateTime);
    const auto ticks = Unboxed<std::int64_t>(Invoke(CorlibMethod("System", "DateTime", "get_Ticks", 0), universal));
    const double seconds = static_cast<double>(ticks - kTicksAtReferenceDate) / kTicksPerSecond;
    return foundation::Date::withTimeIntervalSince1970(seconds + kReferenceDateSince1970);
}

foundation::Value ToPlatform(MonoObject* object, int depth)
{
    if (object == nullptr)
        return {};
    CheckDepth(depth);
    if (IsInstanceOf(object, "System.Collections", "IDictionary"))
        return DictionaryToPlatform(object, depth);
    if (IsInstanceOf(object, "System.Collections", "IList"))
        return ListToPlatform(object, depth);
    MonoClass* klass = mono_object_get_class(object);
    if (klass == mono_get_string_class())
        return ManagedStringToStdString(reinterpret_cast<MonoString*>(object));
    if (IsOfClass(object, "System", "DateTime"))
        return DateFromDateTime(object);
    if (klass == mono_get_int32_class())
        return Unboxed<std::int32_t>(object);
    if (klass == mono_get_int64_class())
        return static_cast<long long>(Unboxed<std::int64_t>(object));
    if (klass == mono_get_single_class())
        return Unboxed<float>(object);
    if (klass == mono_get_double_class())
        return Unboxed<double>(object);
    if (klass == mono_get_boolean_class())
        return Unboxed<MonoBoolean>(object) != 0;
    RaiseInvalidType();
}
}  // namespace

MonoObject* ConvertPlatformToManaged(const foundation::Value& value)
{
    return ToManaged(value, 0);
}

MonoObject* ConvertPlatformDictionaryToHashtable(const foundation::Dictionary& dictionary)
{
    return HashtableFrom(dictionary, 0);
}

foundation::Value ConvertManagedToPlatform(MonoObject* object)
{
    return ToPlatform(object, 0);
}

foundation::Dictionary ConvertManagedDictionaryToPlatform(MonoObject* dictionary)
{
    return DictionaryToPlatform(dictionary, 0);
}
