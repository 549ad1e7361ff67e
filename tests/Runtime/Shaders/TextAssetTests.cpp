/*
 * Tests text assets: how text is filtered on setting, the exact stored layout, and the CGProgram
 * class that builds on them. Text that is valid UTF-8 is kept whole; otherwise bytes above 126 are
 * dropped, unless the caller asks for the raw bytes. Objects are created by hand here, so each
 * test destroys its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/TextAsset.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(TextAsset, TextThatIsNotUtf8KeepsOnlyItsBytesUpTo126)
{
    TextAsset* asset = NewTestObject<TextAsset>();
    // 0xff never occurs in UTF-8 and the final 0xc3 lacks its second byte, so the text is invalid.
    // Of its bytes, "~" is 126 and stays, while 0x7f, 0xff and 0xc3 go, which leaves "a~b".
    const std::string broken = std::string("a\x7e\x7f") + "\xff" + "b\xc3";
    EXPECT_TRUE(asset->SetScript(broken));
    EXPECT_EQ(asset->GetScript(), "a~b");
    // With true as the second argument the bytes are stored as given, invalid ones included.
    EXPECT_TRUE(asset->SetScript(broken, true));
    EXPECT_EQ(asset->GetScript(), broken);
    // Valid UTF-8 stays as it is, characters past 126 included.
    EXPECT_TRUE(asset->SetScript("caf\xc3\xa9\x7f"));
    EXPECT_EQ(asset->GetScript(), "caf\xc3\xa9\x7f");
    EXPECT_EQ(asset->GetScriptName(), "");
    DestroyObjectLocked(asset);
}

TEST(TextAsset, StoresNameTextAndPathAsAlignedStrings)
{
    TextAsset* asset = NewTestObject<TextAsset>();
    asset->SetName("notes");
    asset->SetScript("hello");
    asset->SetPathName("a/b.txt");
    std::vector<std::uint8_t> expected;
    // The order name, text, path is the stored format; changing it would break data already
    // written.
    AppendStreamedString(expected, "notes");
    AppendStreamedString(expected, "hello");
    AppendStreamedString(expected, "a/b.txt");
    EXPECT_EQ(WriteObjectBytes(*asset), expected);

    TextAsset* read = NewTestObject<TextAsset>();
    EXPECT_EQ(ReadObjectBytes(*read, expected), expected.size());
    EXPECT_EQ(read->GetScript(), "hello");
    EXPECT_EQ(read->GetPathName(), "a/b.txt");
    DestroyObjectLocked(asset);
    DestroyObjectLocked(read);
}

TEST(CGProgram, IsAProducibleTextAssetNamedByItsSecondString)
{
    EXPECT_EQ(GetBaseClassID(CGProgram::kClassID), TextAsset::kClassID);
    // Producing the object by class ID shows that the class is registered as one that can be
    // created, not just as a type with a base.
    Object* produced = Object::Produce(CGProgram::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(produced, nullptr);
    DestroyObjectLocked(produced);
    CGProgram* program = NewTestObject<CGProgram>();
    program->SetProgramText("body");
    program->SetProgramName("Hidden/Blit");
    // The program name is kept in a string that the base class exposes as the script name.
    EXPECT_EQ(program->GetScriptName(), "Hidden/Blit");
    DestroyObjectLocked(program);
}
} // namespace
