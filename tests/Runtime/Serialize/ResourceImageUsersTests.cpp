/*
 * Checks how arrays stored in resource images reach the objects read from a serialized file. The
 * fixture writes a file with one image and one object that refers to a stretch of it, then opens
 * it with the images found beside it. The tests follow the lifetime of an image that an object
 * points into, the bounds check on the stored count and offset, and what gets loaded for each kind
 * of image file.
 */
#include "Runtime/Serialize/ResourceImageUsers.h"

#include <gtest/gtest.h>

#include <numeric>

#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
class ResourceImageTest : public ::testing::Test
{
protected:
    // One object whose array of 100 bytes lies at imageOffset in image 0;
    // the image holds kImageSize bytes counting up from 0.
    std::string WriteFileWithImageArray(std::int32_t count, std::int32_t imageOffset)
    {
        SerializedFileWriter writer;
        std::vector<std::uint8_t> image(kImageSize);
        // The 256 bytes run from 0 to 255 without wrapping, so each byte equals its own offset and
        // a wrong start shows at once.
        std::iota(image.begin(), image.end(), std::uint8_t{0});
        writer.GetResourceImage(0).AppendArray(image.data(), image.size());
        auto* stored = NewTestObject<StoredImageArrayObject>();
        stored->m_StoredCount = count;
        stored->m_StoredOffset = imageOffset;
        writer.AddObject(*stored, 1);
        const std::string path = folder.file("images.assets");
        EXPECT_TRUE(writer.WriteToFile(path));
        DestroySingleObject(stored);
        return path;
    }

    static std::unique_ptr<SerializedFile> Open(const std::string& path)
    {
        ResourceImageGroup images;
        // The images have to be in the group before it is moved into the file, which owns it from
        // then on.
        images.LoadImagesBeside(path);
        auto file = std::make_unique<SerializedFile>();
        EXPECT_TRUE(file->OpenFromFile(path, std::move(images), 7168, 2, 0));
        return file;
    }

    static constexpr std::size_t kImageSize = 256;
    quorva::test::TemporaryDirectory folder;
};

TEST_F(ResourceImageTest, ImagesOutliveTheirFileWhileObjectsPointIntoThem)
{
    std::unique_ptr<SerializedFile> file = Open(WriteFileWithImageArray(100, 64));
    // A weak pointer watches the image without keeping it alive, so expiry shows when the last
    // real owner lets go.
    std::weak_ptr<ResourceImage> image = file->GetResourceImages().GetSharedImage(0);
    ASSERT_FALSE(image.expired());
    EXPECT_EQ(image.lock()->GetSize(), kImageSize);
    EXPECT_EQ(file->GetResourceImages().GetImage(1), nullptr);

    Object* object = nullptr;
    file->ReadObject(1, 0, kCreateObjectDefault, true, object);
    auto* arrays = DynamicCast<StoredImageArrayObject>(object);
    ASSERT_NE(arrays, nullptr);
    ASSERT_EQ(arrays->m_Samples.size(), 100u);
    EXPECT_EQ(arrays->m_Samples.data(), image.lock()->GetData() + 64);
    EXPECT_FALSE(arrays->m_Samples.owns_data());

    // The file and its image group go away here, yet the array still reads the image's memory:
    // element 99 is byte 64 + 99 = 163.
    file.reset();
    ASSERT_FALSE(image.expired());
    EXPECT_EQ(arrays->m_Samples[99], 64 + 99);

    DestroySingleObject(object);
    // The object must be destroyed first, since this call lets go of images whose objects are
    // gone.
    ResourceImageUsers::ReleaseImagesOfGoneObjects();
    EXPECT_TRUE(image.expired());
}

TEST_F(ResourceImageTest, ArraysOutsideTheImageAreRefused)
{
    const struct
    {
        std::int32_t count;
        std::int32_t offset;
    } cases[] = {{100, kImageSize - 50}, {1, kImageSize}, {0x7FFFFFFF, 0}};
    for (const auto& c : cases)
    {
        std::unique_ptr<SerializedFile> file = Open(WriteFileWithImageArray(c.count, c.offset));
        // Capturing starts after the file is opened, so the messages counted come from reading the
        // object.
        LogCapture log;
        Object* object = nullptr;
        file->ReadObject(1, 0, kCreateObjectDefault, true, object);
        auto* arrays = DynamicCast<StoredImageArrayObject>(object);
        ASSERT_NE(arrays, nullptr);
        EXPECT_TRUE(arrays->m_Samples.empty()) << c.offset;
        EXPECT_GT(log.Count(), 0u) << c.offset;
        DestroySingleObject(object);
    }
}

TEST_F(ResourceImageTest, StreamedImageKeepsOnlyItsPathAndEmptyImagesHaveNoBytes)
{
    const std::string base = folder.file("level");
    std::vector<std::uint8_t> bytes(10, 1);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), base + ".resS"));
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), 0, base + ".res"));
    ResourceImageGroup group;
    group.LoadImagesBeside(base);
    // No file was written for image 0, so it is null, while the empty .res file still gives an
    // image, of size 0.
    EXPECT_EQ(group.GetImage(0), nullptr);
    ASSERT_NE(group.GetImage(1), nullptr);
    EXPECT_EQ(group.GetImage(1)->GetSize(), 0u);
    ASSERT_NE(group.GetImage(2), nullptr);
    EXPECT_EQ(group.GetImage(2)->GetPath(), base + ".resS");
    EXPECT_EQ(group.GetImage(2)->GetData(), nullptr);
    EXPECT_FALSE(group.HasImageBytes());
}
} // namespace
