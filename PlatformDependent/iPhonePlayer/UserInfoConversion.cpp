#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Frameworks/foundation/Date.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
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

// Corlib's classes and members the conversions use, looked up once: corlib is
// loaded once per process and shared by every domain, and a lookup by name
// scans a class's methods.
struct CorlibMembers
{
    MonoClass* iDictionary = FindClassInCorlib("System.Collections", "IDictionary");
    MonoClass* iList = FindClassInCorlib("System.Collections", "IList");
    MonoClass* dateTime = FindClassInCorlib("System", "DateTime");
    MonoClass* hashtable = FindClassInCorlib("System.Collections", "Hashtable");
    MonoMethod* getMessage = CorlibMethod("System", "Exception", "get_Message", 0);
    MonoMethod* moveNext = CorlibMethod("System.Collections", "IEnumerator", "MoveNext", 0);
    MonoMethod* current = CorlibMethod("System.Collections", "IEnumerator", "get_Current", 0);
    MonoMethod* dictionaryEnumerator = CorlibMethod("System.Collections", "IDictionary", "GetEnumerator", 0);
    MonoMethod* key = CorlibMethod("System.Collections", "IDictionaryEnumerator", "get_Key", 0);
    MonoMethod* value = CorlibMethod("System.Collections", "IDictionaryEnumerator", "get_Value", 0);
    MonoMethod* count = CorlibMethod("System.Collections", "ICollection", "get_Count", 0);
    MonoMethod* enumerator = CorlibMethod("System.Collections", "IEnumerable", "GetEnumerator", 0);
    MonoMethod* item = CorlibMethod("System.Collections", "IList", "get_Item", 1);
    MonoMethod* toUniversalTime = CorlibMethod("System", "DateTime", "ToUniversalTime", 0);
    MonoMethod* ticks = CorlibMethod("System", "DateTime", "get_Ticks", 0);
};

const CorlibMembers& Corlib()
{
    static const CorlibMembers members;
    return members;
}

bool IsInstanceOf(MonoObject* object, MonoClass* klass)
{
    return klass != nullptr && mono_object_isinst(object, klass) != nullptr;
}

// The script's exception, raised again as the engine raises one, so that it
// reaches the script only after the native frames released what they hold.
[[noreturn]] void RaiseManagedException(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    std::string message;
    if (MonoMethod* getMessage = Corlib().getMessage)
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

// A method as the target's class implements it (interface members
// implemented explicitly included), with the pointer the runtime calls it on:
// a value-type target is called unboxed. Made once per target, so calls per
// element ask the runtime nothing.
struct BoundMethod
{
    MonoMethod* method;
    void* self;
    // Self may point inside it: the object itself stays where the
    // collector's scan of the stack finds it.
    MonoObject* target;
};

BoundMethod Bind(MonoMethod* method, MonoObject* target)
{
    if (method == nullptr)
        RaiseInvalidType();
    const bool isVirtual = (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_VIRTUAL) != 0;
    MonoMethod* resolved = isVirtual ? mono_object_get_virtual_method(target, method) : method;
    const bool valueType = mono_class_is_valuetype(ClassOfObject(target));
    return {resolved != nullptr ? resolved : method, valueType ? BoxedPayload(target) : target, target};
}

MonoObject* Call(const BoundMethod& bound, void** arguments = nullptr)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(bound.method, bound.self, arguments, &exception);
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

MonoObject* Invoke(MonoMethod* method, MonoObject* target, void** arguments = nullptr)
{
    return Call(Bind(method, target), arguments);
}

template <typename T>
T Unboxed(MonoObject* boxed)
{
    if (boxed == nullptr)
        RaiseInvalidType();
    T value;
    std::memcpy(&value, BoxedPayload(boxed), sizeof value);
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

BoundMethod ListAdd(MonoObject* list)
{
    return Bind(mono_class_get_method_from_name(ClassOfObject(list), "Add", 1), list);
}

void AddToList(const BoundMethod& add, MonoObject* element)
{
    void* arguments[] = {element};
    Call(add, arguments);
}

MonoObject* HashtableFrom(const foundation::Dictionary& dictionary, int depth)
{
    CheckDepth(depth);
    MonoObject* table = NewCollection("Hashtable");
    const BoundMethod add = Bind(mono_class_get_method_from_name(ClassOfObject(table), "Add", 2), table);
    for (const auto& [key, value] : dictionary)
    {
        if (MonoObject* converted = ToManaged(value, depth + 1))
        {
            void* arguments[] = {StdStringToManaged(key), converted};
            Call(add, arguments);
        }
    }
    return table;
}

MonoObject* DateTimeFromTicks(std::int64_t ticks)
{
    MonoClass* klass = Corlib().dateTime;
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
            const BoundMethod add = ListAdd(list);
            for (const foundation::Value& element : *value.array())
                if (MonoObject* converted = ToManaged(element, depth + 1))
                    AddToList(add, converted);
            return list;
        }
        case Type::String: return reinterpret_cast<MonoObject*>(StdStringToManaged(*value.string()));
        case Type::Data:
        {
            MonoObject* list = NewCollection("ArrayList");
            const BoundMethod add = ListAdd(list);
            for (std::uint8_t byte : *value.data())
                AddToList(add, Boxed<std::uint8_t>(mono_get_byte_class(), byte));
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

// An enumerator's members bound once for all its steps.
struct Enumeration
{
    Enumeration(MonoObject* enumerator, bool ofDictionary)
    {
        if (enumerator == nullptr)
            return;
        const CorlibMembers& corlib = Corlib();
        moveNext = Bind(corlib.moveNext, enumerator);
        if (ofDictionary)
        {
            key = Bind(corlib.key, enumerator);
            value = Bind(corlib.value, enumerator);
        }
        else
            current = Bind(corlib.current, enumerator);
    }

    // False when it is done.
    bool MoveNext() const
    {
        return moveNext.method != nullptr && Unboxed<MonoBoolean>(Call(moveNext)) != 0;
    }
    MonoObject* Current() const { return Call(current); }
    MonoObject* Key() const { return Call(key); }
    MonoObject* Value() const { return Call(value); }

    BoundMethod moveNext{};
    BoundMethod current{};
    BoundMethod key{};
    BoundMethod value{};
};

void AddEntry(std::vector<foundation::Dictionary::Entry>& entries, MonoObject* key, MonoObject* value, int depth)
{
    if (key == nullptr)
        return;
    if (ClassOfObject(key) != mono_get_string_class())
        RaiseInvalidType();
    foundation::Value converted = ToPlatform(value, depth + 1);
    if (!converted.isNull())
        entries.emplace_back(ManagedStringToStdString(reinterpret_cast<MonoString*>(key)), std::move(converted));
}

// Where a Hashtable keeps its pairs: an array of buckets, each a key, a
// value and a hash. Found once by name; a class library without these
// fields leaves it unusable, and its tables are enumerated instead.
struct HashtableBuckets
{
    HashtableBuckets()
    {
        MonoClass* table = Corlib().hashtable;
        MonoClassField* buckets = table != nullptr ? mono_class_get_field_from_name(table, "_buckets") : nullptr;
        if (buckets == nullptr || mono_type_get_type(mono_field_get_type(buckets)) != MONO_TYPE_SZARRAY)
            return;
        MonoClass* arrayClass = mono_class_from_mono_type(mono_field_get_type(buckets));
        MonoClass* bucket = mono_class_get_element_class(arrayClass);
        MonoClassField* key = mono_class_get_field_from_name(bucket, "key");
        MonoClassField* value = mono_class_get_field_from_name(bucket, "val");
        if (!mono_class_is_valuetype(bucket) || key == nullptr || value == nullptr)
            return;
        arrayOffset = mono_field_get_offset(buckets);
        // A value type's field offsets count the header of its boxed form.
        keyOffset = mono_field_get_offset(key) - sizeof(MonoObject);
        valueOffset = mono_field_get_offset(value) - sizeof(MonoObject);
        bucketSize = static_cast<std::size_t>(mono_array_element_size(arrayClass));
        usable = true;
    }

    bool usable = false;
    std::size_t arrayOffset = 0;
    std::size_t keyOffset = 0;
    std::size_t valueOffset = 0;
    std::size_t bucketSize = 0;
};

const HashtableBuckets& Buckets()
{
    static const HashtableBuckets buckets;
    return buckets;
}

MonoObject* ObjectAt(const char* address)
{
    MonoObject* object;
    std::memcpy(&object, address, sizeof object);
    return object;
}

// One bucket's pair; a null key for an empty bucket or one whose pair was
// removed (its key is then the bucket array itself).
std::pair<MonoObject*, MonoObject*> PairAt(MonoArray* buckets, std::size_t index)
{
    const HashtableBuckets& layout = Buckets();
    const char* bucket = mono_array_addr_with_size(buckets, static_cast<int>(layout.bucketSize), index);
    MonoObject* key = ObjectAt(bucket + layout.keyOffset);
    if (key == reinterpret_cast<MonoObject*>(buckets))
        key = nullptr;
    return {key, key != nullptr ? ObjectAt(bucket + layout.valueOffset) : nullptr};
}

// The table's bucket array when its pairs can be read in place: the layout
// was found and the buckets hold as many pairs as the table counts. Held in
// a local, the array stays put while values are converted, and the pairs
// are read from it each time, never kept where the collector cannot see.
MonoArray* ReadableBuckets(MonoObject* table, std::int32_t count)
{
    const HashtableBuckets& layout = Buckets();
    if (!layout.usable)
        return nullptr;
    auto* buckets = reinterpret_cast<MonoArray*>(ObjectAt(reinterpret_cast<const char*>(table) + layout.arrayOffset));
    if (buckets == nullptr)
        return nullptr;
    std::int32_t pairs = 0;
    for (std::size_t i = 0, length = mono_array_length(buckets); i < length; ++i)
        pairs += PairAt(buckets, i).first != nullptr ? 1 : 0;
    return pairs == count ? buckets : nullptr;
}

// A Hashtable's pairs read from its buckets, in the order its enumerator
// would give them (last bucket first), without three calls per pair.
std::vector<foundation::Dictionary::Entry> BucketEntries(MonoArray* buckets, std::int32_t count, int depth)
{
    std::vector<foundation::Dictionary::Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = mono_array_length(buckets); i-- > 0;)
    {
        const auto [key, value] = PairAt(buckets, i);
        AddEntry(entries, key, value, depth);
    }
    return entries;
}

std::vector<foundation::Dictionary::Entry> EnumeratedEntries(MonoObject* dictionary, int depth)
{
    const Enumeration enumeration(Invoke(Corlib().dictionaryEnumerator, dictionary), true);
    std::vector<foundation::Dictionary::Entry> entries;
    while (enumeration.MoveNext())
        AddEntry(entries, enumeration.Key(), enumeration.Value(), depth);
    return entries;
}

foundation::Dictionary DictionaryToPlatform(MonoObject* dictionary, int depth)
{
    CheckDepth(depth);
    if (ClassOfObject(dictionary) == Corlib().hashtable)
    {
        const std::int32_t count = Unboxed<std::int32_t>(Invoke(Corlib().count, dictionary));
        if (MonoArray* buckets = ReadableBuckets(dictionary, count))
            return foundation::Dictionary(BucketEntries(buckets, count, depth));
    }
    return foundation::Dictionary(EnumeratedEntries(dictionary, depth));
}

bool IsByte(MonoObject* object)
{
    return object != nullptr && ClassOfObject(object) == mono_get_byte_class();
}

foundation::Value ListToPlatform(MonoObject* list, int depth)
{
    CheckDepth(depth);
    const int count = Unboxed<std::int32_t>(Invoke(Corlib().count, list));
    const Enumeration enumeration(Invoke(Corlib().enumerator, list), false);
    std::int32_t first = 0;
    void* firstIndex[] = {&first};
    if (count > 0 && IsByte(Invoke(Corlib().item, list, firstIndex)))
    {
        // The count sizes the data; an enumeration that yields more than it
        // promised must not write past it, and one that yields fewer leaves zeros.
        foundation::Data data(static_cast<std::size_t>(count));
        for (std::size_t filled = 0; filled < data.size() && enumeration.MoveNext(); ++filled)
        {
            MonoObject* element = enumeration.Current();
            if (!IsByte(element))
                RaiseInvalidType();
            data[filled] = Unboxed<std::uint8_t>(element);
        }
        return data;
    }
    foundation::Array array;
    while (enumeration.MoveNext())
    {
        foundation::Value element = ToPlatform(enumeration.Current(), depth + 1);
        if (!element.isNull())
            array.push_back(std::move(element));
    }
    return array;
}

foundation::Date DateFromDateTime(MonoObject* dateTime)
{
    MonoObject* universal = Invoke(Corlib().toUniversalTime, dateTime);
    const auto ticks = Unboxed<std::int64_t>(Invoke(Corlib().ticks, universal));
    const double seconds = static_cast<double>(ticks - kTicksAtReferenceDate) / kTicksPerSecond;
    return foundation::Date::withTimeIntervalSince1970(seconds + kReferenceDateSince1970);
}

foundation::Value ToPlatform(MonoObject* object, int depth)
{
    if (object == nullptr)
        return {};
    CheckDepth(depth);
    // Exact classes first: none of them is a dictionary or a list, and they
    // are what most entries hold.
    const CorlibMembers& corlib = Corlib();
    MonoClass* klass = ClassOfObject(object);
    if (klass == mono_get_string_class())
        return ManagedStringToStdString(reinterpret_cast<MonoString*>(object));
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
    if (klass == corlib.dateTime)
        return DateFromDateTime(object);
    if (IsInstanceOf(object, corlib.iDictionary))
        return DictionaryToPlatform(object, depth);
    if (IsInstanceOf(object, corlib.iList))
        return ListToPlatform(object, depth);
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
