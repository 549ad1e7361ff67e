/*
 * Checks text conversion between managed UTF-16 strings and UTF-8, in both directions. Expected
 * values come from the runtime's own converter or from the UTF-8 the string was made of. The
 * inputs sit on both sides of the points where the conversion changes its method: string size,
 * units outside ASCII, and steps of four units or eight bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedStrings.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

namespace
{
// The reference conversion. mono_string_to_utf8 allocates its result, so the text is copied before
// mono_free gives the buffer back.
std::string RuntimeUtf8(MonoString* text)
{
    if (text == nullptr)
        return {};
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

MonoString* FromUtf8(const std::string& text)
{
    return mono_string_new_len(mono_domain_get(), text.data(), static_cast<unsigned>(text.size()));
}
} // namespace

TEST(ManagedStrings, EveryLengthAndContentConvertsAsTheRuntimeWould)
{
    const std::string cases[] = {
        std::string(256, 'a'),            // past the short-string size
        std::string(3, 'b'),              // within it
        std::string(255, 'c') + "\xC3\xA9", // one unit outside ASCII
        "\xE2\x82\xAC and \xF0\x9F\x98\x80", // three-byte and surrogate-pair text
        "",
    };
    for (const std::string& text : cases)
    {
        MonoString* managed = FromUtf8(text);
        EXPECT_EQ(ManagedStringToStdString(managed), RuntimeUtf8(managed)) << text.size();
        EXPECT_EQ(ManagedStringToStdStringCopy(managed), text) << text.size();
    }
    EXPECT_EQ(ManagedStringToStdString(nullptr), "");
}

TEST(ManagedStrings, ViewReadsTheSameTextAsTheConversion)
{
    std::vector<std::string> cases = {
        std::string(64, 'a'),             // the longest narrowed in place
        std::string(65, 'b'),             // the shortest copied
        "caf\xC3\xA9",                    // outside ASCII: converted
        "\xC4\x80" "bcdefg",               // a unit whose high byte alone is set
        "\xE2\x82\xAC and \xF0\x9F\x98\x80",
    };
    // Every length around the four-unit steps, and a non-ASCII unit at each place.
    for (std::size_t length = 0; length <= 9; ++length)
    {
        // For length 3 this adds "Hor", and the next line adds "Hor", U+0080 and "izonta". U+0080
        // is the lowest code point outside ASCII; it moves through places 0 to 8, so it meets both
        // full groups of four units and the remainder after them.
        cases.push_back(std::string("Horizontal").substr(0, length));
        if (length < 9)
            cases.push_back(std::string("Horizonta").insert(length, "\xC2\x80"));
    }
    for (const std::string& text : cases)
    {
        MonoString* managed = FromUtf8(text);
        const ManagedStringView view(managed);
        EXPECT_EQ(view.View(), ManagedStringToStdString(managed)) << text;
        EXPECT_EQ(view.View(), text);
    }
    EXPECT_EQ(ManagedStringView(nullptr).View(), "");
}

TEST(ManagedStrings, NullOrInvalidTextGivesANewEmptyString)
{
    // The byte 0xFF can't occur in UTF-8, so the second text is invalid, and the result is wholly
    // empty and does not keep the readable tail.
    for (const char* text : {static_cast<const char*>(nullptr), "\xFF\xFE broken"})
    {
        MonoString* managed = NewManagedString(text);
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(mono_string_length(managed), 0);
    }
    EXPECT_EQ(RuntimeUtf8(CStringToManaged("caf\xC3\xA9")), "caf\xC3\xA9");
    EXPECT_EQ(RuntimeUtf8(StdStringToManaged("tag")), "tag");
    // Every byte of the engine string is kept, a zero too.
    EXPECT_EQ(mono_string_length(StdStringToManaged(std::string("a\0b", 3))), 3);
}

TEST(ManagedStrings, BytesNeedNoTerminatorAndArraysKeepTheirOrder)
{
    const char bytes[] = {'n', 'a', 'm', 'e', 'X'};
    // Four of the five bytes are passed, so the X must not show.
    EXPECT_EQ(RuntimeUtf8(NewManagedStringFromBytes(bytes, 4)), "name");
    const std::string accented = "h\xC3\xA9llo!";
    // The accented letter takes two bytes, so six bytes cover five characters and stop before the
    // exclamation mark.
    EXPECT_EQ(RuntimeUtf8(NewManagedStringFromBytes(accented.data(), 6)), "h\xC3\xA9llo") << "UTF-8 beside ASCII";
    // Past the first eight bytes, where the ASCII test reads whole words.
    for (const std::string text : {"SceneID: 5 Level Prefix: 2", "AllocatedID: 1234\xC3\xA9", "0123456789abcdef"})
        EXPECT_EQ(RuntimeUtf8(NewManagedStringFromBytes(text.data(), text.size())), text);

    MonoArray* array = NewManagedStringArray({"first", "", "third"});
    ASSERT_EQ(mono_array_length(array), 3u);
    // Reading the elements would work on an object array too, so the array's class is compared
    // with the runtime's own string array class.
    EXPECT_EQ(mono_object_get_class(reinterpret_cast<MonoObject*>(array)),
              mono_array_class_get(mono_get_string_class(), 1));
    EXPECT_EQ(RuntimeUtf8(mono_array_get(array, MonoString*, 0)), "first");
    EXPECT_EQ(RuntimeUtf8(mono_array_get(array, MonoString*, 1)), "");
    EXPECT_EQ(RuntimeUtf8(mono_array_get(array, MonoString*, 2)), "third");
}
