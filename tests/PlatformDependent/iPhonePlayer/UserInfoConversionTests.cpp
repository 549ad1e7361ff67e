/*
 * Checks the conversion of notification user info between platform values and managed objects, in
 * both directions, against a running script runtime. The helpers call managed methods and unbox
 * their results, and sample objects come from static methods of the script class UserInfoSamples.
 * Scalars keep their type across a round trip, while collections settle on Hashtable and
 * ArrayList. What cannot be converted raises a scripting exception, and the last test follows user
 * info through the notification records.
 */
#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "Frameworks/foundation/Date.h"
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

namespace
{
class UserInfoConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripts' bundle, as the test runtime's start-up set it: other tests of this program change it.
        SetHostFolderQueries(&MonoTestBundlePath, nullptr);
        GetTestMonoManager();
    }
};

std::string ClassName(MonoObject* object)
{
    MonoClass* klass = mono_object_get_class(object);
    return std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass);
}

// Finds the method by name and argument count alone. Arguments follow the runtime's convention: a
// pointer to the value for value types, the object itself for reference types. A value-type result
// comes back boxed, which is why callers pass it to Unbox.
MonoObject* Call(MonoObject* target, const char* methodName, void** arguments = nullptr, int count = 0)
{
    MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(target), methodName, count);
    EXPECT_NE(method, nullptr) << methodName;
    // The runtime calls a value type's method on the unboxed value.
    void* self = mono_class_is_valuetype(mono_object_get_class(target)) ? mono_object_unbox(target) : target;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, self, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << methodName;
    return result;
}

// Copies as many bytes as T has out of the box without checking the type, so T must match the
// boxed class.
template <typename T>
T Unbox(MonoObject* boxed)
{
    T value;
    std::memcpy(&value, mono_object_unbox(boxed), sizeof value);
    return value;
}

int Count(MonoObject* collection)
{
    return Unbox<int>(Call(collection, "get_Count"));
}

MonoObject* Item(MonoObject* table, const char* key)
{
    // The key is a reference type, so the string object itself goes into the array; Element below
    // passes the address of its int instead.
    void* arguments[] = {StdStringToManaged(key)};
    return Call(table, "get_Item", arguments, 1);
}

MonoObject* Element(MonoObject* list, int index)
{
    void* arguments[] = {&index};
    return Call(list, "get_Item", arguments, 1);
}

std::string Text(MonoObject* text)
{
    return ManagedStringToStdString(reinterpret_cast<MonoString*>(text));
}

foundation::Value NestedArrays(int levels)
{
    // The innermost array is not counted as a level: 0 gives one empty array, and 2 gives three
    // arrays, one inside the other.
    foundation::Value value = foundation::Array{};
    for (int level = 0; level < levels; ++level)
    {
        foundation::Array outer;
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

// A value made by the test scripts' UserInfoSamples.
MonoObject* Sample(const char* name)
{
    MonoClass* samples = FindClassInLoadedAssemblies("", "UserInfoSamples");
    EXPECT_NE(samples, nullptr);
    MonoObject* exception = nullptr;
    MonoObject* value = CallStaticMethodByName(samples, name, nullptr, &exception);
    EXPECT_EQ(exception, nullptr) << name;
    return value;
}

MonoObject* SampleOf(const char* name, MonoObject* argument)
{
    MonoObject* exception = nullptr;
    void* arguments[] = {argument};
    MonoObject* value =
        CallStaticMethodByName(FindClassInLoadedAssemblies("", "UserInfoSamples"), name, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << name;
    return value;
}

// Goes to the platform and back, so a difference in the result may come from either direction.
MonoObject* RoundTrip(const char* sampleName)
{
    return ConvertPlatformToManaged(ConvertManagedToPlatform(Sample(sampleName)));
}

// Runs convert and expects the exception raised for unsupported keys and values; another exception
// type is not caught here. Reaching the line after the call means nothing was thrown and is
// recorded as a failure.
void ExpectInvalidType(auto&& convert)
{
    try
    {
        convert();
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptingRaisedException& raised)
    {
        EXPECT_EQ(raised.GetMessage(), "Invalid key/value type.");
        EXPECT_EQ(raised.GetClassName(), "MirunException");
    }
}
} // namespace

TEST_F(UserInfoConversion, PlatformNumbersBecomeTheManagedTypeTheyWereMadeFrom)
{
    MonoObject* int32 = ConvertPlatformToManaged(foundation::Value(5));
    EXPECT_EQ(ClassName(int32), "System.Int32");
    EXPECT_EQ(Unbox<std::int32_t>(int32), 5);
    // 2 to the power 40 does not fit in 32 bits, so a conversion through a 32-bit int would lose
    // it.
    MonoObject* int64 = ConvertPlatformToManaged(foundation::Value(1LL << 40));
    EXPECT_EQ(ClassName(int64), "System.Int64");
    EXPECT_EQ(Unbox<std::int64_t>(int64), 1LL << 40);
    MonoObject* single = ConvertPlatformToManaged(foundation::Value(1.5f));
    EXPECT_EQ(ClassName(single), "System.Single");
    EXPECT_EQ(Unbox<float>(single), 1.5f);
    MonoObject* real = ConvertPlatformToManaged(foundation::Value(2.5));
    EXPECT_EQ(ClassName(real), "System.Double");
    EXPECT_EQ(Unbox<double>(real), 2.5);
    MonoObject* boolean = ConvertPlatformToManaged(foundation::Value(true));
    EXPECT_EQ(ClassName(boolean), "System.Boolean");
    EXPECT_EQ(Unbox<MonoBoolean>(boolean), 1);
}

TEST_F(UserInfoConversion, PlatformCollectionsBecomeHashtablesAndArrayLists)
{
    const foundation::Dictionary info{{"s", "x"},
                                      {"d", foundation::Data{1, 2, 3}},
                                      {"a", foundation::Array{1, "y"}},
                                      {"n", foundation::Dictionary{{"k", 2.5}}}};
    MonoObject* table = ConvertPlatformDictionaryToHashtable(info);
    ASSERT_EQ(ClassName(table), "System.Collections.Hashtable");
    EXPECT_EQ(Count(table), 4);
    EXPECT_EQ(Text(Item(table, "s")), "x");

    // Raw data arrives as a list with one boxed byte per element, not as a byte array.
    MonoObject* bytes = Item(table, "d");
    ASSERT_EQ(ClassName(bytes), "System.Collections.ArrayList");
    ASSERT_EQ(Count(bytes), 3);
    EXPECT_EQ(ClassName(Element(bytes, 2)), "System.Byte");
    EXPECT_EQ(Unbox<std::uint8_t>(Element(bytes, 2)), 3);

    MonoObject* list = Item(table, "a");
    ASSERT_EQ(Count(list), 2);
    EXPECT_EQ(Unbox<std::int32_t>(Element(list, 0)), 1);
    EXPECT_EQ(Text(Element(list, 1)), "y");

    MonoObject* nested = Item(table, "n");
    ASSERT_EQ(ClassName(nested), "System.Collections.Hashtable");
    EXPECT_EQ(Unbox<double>(Item(nested, "k")), 2.5);
}

TEST_F(UserInfoConversion, PlatformDatesBecomeDateTimesCountedFromTheReferenceDate)
{
    // Ticks are units of 100 nanoseconds counted from year 1, and the reference date is the start
    // of 2001. 1.5 seconds therefore adds 15000000 ticks, and a day earlier takes 864000000000
    // off.
    const struct
    {
        double secondsSinceReference;
        std::int64_t ticks;
    } cases[] = {{0, 631139040000000000}, {1.5, 631139040015000000}, {-86400, 631138176000000000}};
    for (const auto& c : cases)
    {
        // 978307200 is the number of seconds from 1970 to the reference date.
        const auto date = foundation::Date::withTimeIntervalSince1970(978307200.0 + c.secondsSinceReference);
        MonoObject* managed = ConvertPlatformToManaged(date);
        ASSERT_EQ(ClassName(managed), "System.DateTime");
        EXPECT_EQ(Unbox<std::int64_t>(Call(managed, "get_Ticks")), c.ticks) << c.secondsSinceReference;
    }
}

TEST_F(UserInfoConversion, PlatformValuesScriptsCannotHoldAreRefused)
{
    // An empty value is refused by itself, as a dictionary value and as an array element, so one
    // bad item fails the whole conversion.
    ExpectInvalidType([] { ConvertPlatformToManaged(foundation::Value()); });
    ExpectInvalidType([] { ConvertPlatformDictionaryToHashtable({{"k", foundation::Value()}}); });
    ExpectInvalidType([] { ConvertPlatformToManaged(foundation::Array{1, foundation::Value()}); });
}

TEST_F(UserInfoConversion, PlatformNestingPastTheLimitIsRefusedInsteadOfOverflowingTheStack)
{
    // The limit itself still converts and one level more is refused, which pins the boundary
    // exactly.
    EXPECT_NE(ConvertPlatformToManaged(NestedArrays(kUserInfoNestingLimit)), nullptr);
    ExpectInvalidType([] { ConvertPlatformToManaged(NestedArrays(kUserInfoNestingLimit + 1)); });
}

TEST_F(UserInfoConversion, ManagedScalarsComeBackAsTheSameTypeAndValue)
{
    EXPECT_EQ(ClassName(RoundTrip("Int32Five")), "System.Int32");
    EXPECT_EQ(Unbox<std::int32_t>(RoundTrip("Int32Five")), 5);
    EXPECT_EQ(ClassName(RoundTrip("Int64Big")), "System.Int64");
    EXPECT_EQ(Unbox<std::int64_t>(RoundTrip("Int64Big")), 1LL << 40);
    EXPECT_EQ(ClassName(RoundTrip("SingleOneAndHalf")), "System.Single");
    EXPECT_EQ(Unbox<float>(RoundTrip("SingleOneAndHalf")), 1.5f);
    EXPECT_EQ(ClassName(RoundTrip("DoubleTwoAndHalf")), "System.Double");
    EXPECT_EQ(Unbox<double>(RoundTrip("DoubleTwoAndHalf")), 2.5);
    EXPECT_EQ(Unbox<MonoBoolean>(RoundTrip("BooleanTrue")), 1);
    EXPECT_EQ(Text(RoundTrip("StringX")), "x");
}

TEST_F(UserInfoConversion, ManagedDatesTravelAsTheSameInstant)
{
    const foundation::Value date = ConvertManagedToPlatform(Sample("LocalDate"));
    ASSERT_NE(date.date(), nullptr);
    MonoObject* back = ConvertPlatformToManaged(date);
    // The date that comes back carries universal ticks, so it is compared with those of the
    // sample; its local ticks would differ by the time zone's offset.
    EXPECT_EQ(Unbox<std::int64_t>(Call(back, "get_Ticks")), Unbox<std::int64_t>(Sample("UniversalTicksOfLocalDate")));
}

TEST_F(UserInfoConversion, ManagedCollectionsTravelAsPlatformCollections)
{
    EXPECT_EQ(ConvertManagedToPlatform(Sample("Bytes")), foundation::Value(foundation::Data{1, 2, 3}));
    MonoObject* bytes = RoundTrip("Bytes");
    ASSERT_EQ(ClassName(bytes), "System.Collections.ArrayList");
    ASSERT_EQ(Count(bytes), 3);
    EXPECT_EQ(ClassName(Element(bytes, 0)), "System.Byte");

    EXPECT_EQ(ConvertManagedToPlatform(Sample("MixedArrayList")), foundation::Value(foundation::Array{1, "y"}));
    // A generic list converts like an ArrayList, but its generic type is not restored on the way
    // back.
    EXPECT_EQ(ConvertManagedToPlatform(Sample("GenericList")), foundation::Value(foundation::Array{4, 5}));
    EXPECT_EQ(ClassName(RoundTrip("GenericList")), "System.Collections.ArrayList");
    EXPECT_EQ(ConvertManagedDictionaryToPlatform(Sample("GenericDictionary")), (foundation::Dictionary{{"a", 1}}));
    EXPECT_EQ(ClassName(RoundTrip("GenericDictionary")), "System.Collections.Hashtable");

    MonoObject* nested = RoundTrip("NestedHashtable");
    EXPECT_EQ(Text(Item(Item(nested, "inner"), "k")), "v");
    // Nulls from scripts are dropped, leaving one list with one text, whereas an empty platform
    // value is refused in the other direction.
    EXPECT_EQ(ConvertManagedToPlatform(Sample("NullsSkipped")),
              foundation::Value(foundation::Dictionary{{"list", foundation::Array{"kept"}}}));
}

TEST_F(UserInfoConversion, HashtablePairsComeInEnumerationOrderWithRemovedPairsLeftOut)
{
    MonoObject* table = Sample("HashtableAfterRemovals");
    const foundation::Dictionary converted = ConvertManagedDictionaryToPlatform(table);
    MonoObject* order = SampleOf("EnumerationOrderOf", table);
    ASSERT_EQ(converted.size(), 100u);
    ASSERT_EQ(Count(order), 100);
    // The keys must come in the order the table itself enumerates them. Each key is one character
    // followed by a number, the value is that same number, and an even number would mean that a
    // removed pair has come back.
    int index = 0;
    for (const auto& [key, value] : converted)
    {
        EXPECT_EQ(key, Text(Element(order, index++)));
        const int number = std::stoi(key.substr(1));
        EXPECT_EQ(number % 2, 1) << key;
        EXPECT_EQ(value, foundation::Value(number)) << key;
    }
}

TEST_F(UserInfoConversion, ByteListsFillAtMostTheirCount)
{
    // The list's count fixes the length of the data: at 2 the surplus bytes are dropped, and at 4
    // the two missing bytes stay zero.
    EXPECT_EQ(ConvertManagedToPlatform(Sample("ByteListLongerThanItsCount")), foundation::Value(foundation::Data{7, 8}));
    EXPECT_EQ(ConvertManagedToPlatform(Sample("ByteListShorterThanItsCount")),
              foundation::Value(foundation::Data{7, 8, 0, 0}));
}

TEST_F(UserInfoConversion, ManagedValuesThePlatformCannotHoldAreRefused)
{
    for (const char* sample : {"IntKey", "VectorValue", "BytesThenInt"})
    {
        SCOPED_TRACE(sample);
        ExpectInvalidType([&] { ConvertManagedToPlatform(Sample(sample)); });
    }
}

TEST_F(UserInfoConversion, ManagedNestingPastTheLimitIsRefused)
{
    // The deepest value one direction accepts must also pass in the other and come back equal.
    MonoObject* table = ConvertPlatformToManaged(NestedArrays(kUserInfoNestingLimit));
    EXPECT_EQ(ConvertManagedToPlatform(table), NestedArrays(kUserInfoNestingLimit));
    for (int level = 0; level < 2; ++level)
    {
        MonoObject* outer = ConvertPlatformToManaged(foundation::Array{});
        void* arguments[] = {table};
        // Wraps the list in one more list, twice in all, which takes the depth past the limit.
        Call(outer, "Add", arguments, 1);
        table = outer;
    }
    ExpectInvalidType([&] { ConvertManagedToPlatform(table); });
}

TEST_F(UserInfoConversion, AScriptCollectionThatThrowsPassesItsExceptionOn)
{
    try
    {
        ConvertManagedToPlatform(Sample("ThrowingList"));
        ADD_FAILURE() << "no exception";
    }
    catch (const ScriptingRaisedException& raised)
    {
        // The script's own exception arrives with its class and message, not turned into the
        // invalid type error.
        EXPECT_EQ(raised.GetClassName(), "InvalidOperationException");
        EXPECT_EQ(raised.GetMessage(), "enumeration broke");
    }
}

TEST_F(UserInfoConversion, RecordsHandOutTheirUserInfoAsHashtables)
{
    // A payload with nothing but "aps" still gives scripts an empty table, not null.
    MonoObject* none = RemoteNotificationImpl::FromPayload(foundation::Dictionary{{"aps", foundation::Dictionary{}}}).GetUserInfo();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ClassName(none), "System.Collections.Hashtable");
    EXPECT_EQ(Count(none), 0);
    MonoObject* remote = RemoteNotificationImpl::FromPayload(foundation::Dictionary{{"k", 1}}).GetUserInfo();
    EXPECT_EQ(Count(remote), 1);

    LocalNotificationImpl local = LocalNotificationImpl::Create();
    EXPECT_EQ(Count(local.GetUserInfo()), 0);
    local.SetUserInfo(Sample("GenericDictionary"));
    // The notification holds the platform form, so reading it through GetUserInfo below converts
    // it back.
    ASSERT_TRUE(local.GetNotification()->userInfo);
    EXPECT_EQ(*local.GetNotification()->userInfo, (foundation::Dictionary{{"a", 1}}));
    EXPECT_EQ(Unbox<std::int32_t>(Item(local.GetUserInfo(), "a")), 1);
    // Null clears the stored user info instead of being converted.
    local.SetUserInfo(nullptr);
    EXPECT_FALSE(local.GetNotification()->userInfo);

    // A record not made by Create drops what is set and reads back null, unlike the empty table of
    // a created one.
    LocalNotificationImpl without;
    without.SetUserInfo(Sample("GenericDictionary"));
    EXPECT_EQ(without.GetUserInfo(), nullptr);
}
