/*
 * Pins down the byte layout that the streamed transfers write and read, first for single values,
 * then for a whole object, and last for corrupt counts, typeless data and arrays backed by a
 * resource image. Expected bytes are written out by hand, so a mistake made equally in reading and
 * writing still fails. A type describes itself once in Transfer, and the transfer object passed in
 * decides whether that call reads or writes; the order of the calls is the stored order. Stored
 * counts are checked against the bytes left in the range, and the tests expect an empty result and
 * a log message when they do not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

const std::string kMemoryStreamCorrupted =
    "The file 'MemoryStream' is corrupted! Remove it and launch mirun again!\n[Position out of bounds!]";

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Compares each direction with the given bytes rather than with the other direction. The size
// check also makes sure that reading consumes the padding, for without that the next field would
// start too early.
template <class T> void ExpectStreamedAs(T value, const Bytes& expected, const char* what)
{
    EXPECT_EQ(WriteTransferredBytes(value), expected) << what;
    T readBack{};
    EXPECT_EQ(ReadTransferredBytes(expected, readBack), expected.size()) << what;
    EXPECT_EQ(readBack, value) << what;
}

// Has no Align between its fields, so the int starts at offset 1 and the pair takes 5 bytes.
struct UnalignedPair
{
    static const char* GetTypeString() { return "UnalignedPair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Transfer(m_Value, "m_Value");
    }
    bool operator==(const UnalignedPair&) const = default;
    bool m_Flag = false;
    int m_Value = 0;
};

enum class SampleMode
{
    kFirst,
    kSecond,
    kThird
};

class StreamedSampleObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 19;
    static constexpr const char* kClassName = "StreamedSampleObject";
    static constexpr bool kIsAbstract = false;

    StreamedSampleObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    std::string m_Name;
    bool m_Visible = false;
    std::int16_t m_Layer = 0;
    SampleMode m_Mode = SampleMode::kFirst;
    double m_Weight = 0;
    std::uint64_t m_Stamp = 0;
    std::vector<Vector3f> m_Points;
    dynamic_array<std::uint8_t> m_Payload{kMemDefault};
    std::map<int, std::string> m_Labels;
    Quaternionf m_Rotation;
    ColorRGBAf m_Color;
    ColorRGBA32 m_Tint;
    Rectf m_Area;
    GUID m_Guid;
    PPtr<Object> m_Target;
};

template <class TransferFunction> void StreamedSampleObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Visible, "m_Visible");
    // The bool takes one byte and the 16-bit layer two, so each is followed by an Align before the
    // next field. UnalignedPair shows what happens without it. Reading and writing share this
    // function, which keeps the padding the same on both sides.
    transfer.Align();
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Align();
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Stamp, "m_Stamp");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Payload, "m_Payload");
    transfer.Transfer(m_Labels, "m_Labels");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Tint, "m_Tint");
    transfer.Transfer(m_Area, "m_Area");
    transfer.Transfer(m_Guid, "m_Guid");
    transfer.Transfer(m_Target, "m_Target");
}

// Registers the class while static variables are initialized, before any test runs.
const int kStreamedSampleRegistered = AddTestClass<StreamedSampleObject>();

// Maps instance ID 40 to the object with path ID 7 in the first external file.
class FakeFileLoader : public PersistentObjectLoader
{
public:
    Object* LoadObjectOnMainThread(int) override { return nullptr; }
    Object* LoadObjectOnLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int, int) override {}
    FileIdentifier InstanceIDToLocalIdentifier(int instanceID) override
    {
        // The two conversions are each other's inverse for this one pair, 40 and {1, 7}. Anything
        // else becomes the default identifier or instance ID 0, so a wrongly converted reference
        // cannot pass as the right one.
        return instanceID == 40 ? FileIdentifier{1, 7} : FileIdentifier{};
    }
    int LocalIdentifierToInstanceID(int fileID, int pathID) override
    {
        return fileID == 1 && pathID == 7 ? 40 : 0;
    }
};

// Reads the array of a dynamic array from resource image slot 1, the next
// array from the stream.
struct ImageBackedArrays
{
    static const char* GetTypeString() { return "ImageBackedArrays"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Only the reading transfer has a cached reader, so the branch must be decided at compile
        // time. Slot 1 has to match the slot ReadWithImage fills, and the selection covers the
        // next array only: m_Next comes from the stream again.
        if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
            transfer.GetCachedReader().SetActiveResourceImage(1);
        transfer.Transfer(m_Pixels, "m_Pixels");
        transfer.Transfer(m_Next, "m_Next");
    }
    dynamic_array<std::uint8_t> m_Pixels{kMemDefault};
    std::vector<int> m_Next;
};

// The image is put in its slot before the transfer, which selects it by number. The cache refers
// to the local buffer and both are gone on return, whereas m_Pixels may point into the image, so
// the caller must keep the image for as long as it uses the pixels.
void ReadWithImage(const Bytes& bytes, ResourceImage& image, ImageBackedArrays& arrays)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().SetResourceImage(1, &image);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    transfer.Transfer(arrays, "Base");
    transfer.GetCachedReader().End();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(StreamedSampleObject)

TEST(StreamedTransferTests, ValuesHaveTheirStoredLayout)
{
    // Strings and byte arrays start with a 4-byte count and are padded with zeros to a multiple of
    // 4: "abc" takes 4 + 3 + 1 bytes and "abcd" needs no padding. Structs and pairs get no padding
    // of their own; the 16-bit -2 is 0xFFFE, stored as FE FF.
    ExpectStreamedAs(std::string("abc"), {3, 0, 0, 0, 'a', 'b', 'c', 0}, "string pads to 4");
    ExpectStreamedAs(std::string(), {0, 0, 0, 0}, "empty string");
    ExpectStreamedAs(std::string("abcd"), {4, 0, 0, 0, 'a', 'b', 'c', 'd'}, "string already aligned");
    ExpectStreamedAs(std::vector<float>{1, 2, 3},
                     Concat({LittleEndianBytes<int>({3}), LittleEndianBytes<float>({1, 2, 3})}), "floats: no padding");
    ExpectStreamedAs(std::vector<std::uint8_t>{1, 2, 3}, {3, 0, 0, 0, 1, 2, 3, 0}, "byte array pads to 4");
    ExpectStreamedAs(UnalignedPair{true, 0x01020304}, {1, 4, 3, 2, 1}, "bool then int, unaligned");
    ExpectStreamedAs(std::pair<std::int16_t, char>{-2, 'x'}, {0xFE, 0xFF, 'x'}, "pair");
    ExpectStreamedAs(std::set<int>{5, 3}, Concat({LittleEndianBytes<int>({2, 3, 5})}), "set in order");
}

// Outside data may hold any byte where a bool is stored, in a field or in an
// array, whose elements are read one at a time.
TEST(StreamedTransferTests, AnyStoredByteButZeroReadsAsTrue)
{
    for (std::uint8_t stored : {0, 1, 2, 0x80, 0xFF})
    {
        // Starts as the opposite of the expected result, so a read that leaves the flag untouched
        // fails.
        bool flag = stored == 0;
        EXPECT_EQ(ReadTransferredBytes({stored}, flag), 1u);
        EXPECT_EQ(flag, stored != 0) << int{stored};

        dynamic_array<bool> flags(kMemDefault);
        EXPECT_EQ(ReadTransferredBytes({1, 0, 0, 0, stored}, flags), 5u);
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0], stored != 0) << int{stored};
    }
}

TEST(StreamedTransferTests, MatricesStreamRowByRow)
{
    Matrix4x4f identity;
    for (int i = 0; i < 4; ++i)
        identity.Get(i, i) = 1;
    EXPECT_EQ(WriteTransferredBytes(identity),
              LittleEndianBytes<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    Matrix4x4f translation = identity;
    // In memory the matrix is stored by columns, with row 0 of column 3 at index 12 and row 2 at
    // index 14. In the stream it goes by rows, so the same 5 becomes the fourth float.
    translation.Get(0, 3) = 5;
    translation.Get(1, 3) = 6;
    translation.Get(2, 3) = 7;
    const Bytes bytes = WriteTransferredBytes(translation);
    EXPECT_EQ(bytes, LittleEndianBytes<float>({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}));
    Matrix4x4f readBack;
    ReadTransferredBytes(bytes, readBack);
    EXPECT_EQ(readBack.m_Data[12], 5);
    EXPECT_EQ(readBack.m_Data[14], 7);
}

TEST(StreamedTransferTests, ReferencesAreInstanceIDsOrFileIdentifiers)
{
    // A null reference is eight zero bytes in both forms. The 12 set before reading back shows
    // that reading overwrites an old ID with 0.
    PPtr<Object> none;
    for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(kReferencesAsFileIdentifiers)})
    {
        const Bytes bytes = WriteTransferredBytes(none, flags);
        EXPECT_EQ(bytes, Bytes(8, 0)) << flags;
        PPtr<Object> readBack;
        readBack.SetInstanceID(12);
        ReadTransferredBytes(bytes, readBack, flags);
        EXPECT_EQ(readBack.GetInstanceID(), 0) << flags;
    }

    PPtr<Object> plain;
    // Without the flag, the instance ID itself is stored, followed by a zero, and no loader is
    // consulted.
    plain.SetInstanceID(-30);
    EXPECT_EQ(WriteTransferredBytes(plain), LittleEndianBytes<int>({-30, 0}));

    FakeFileLoader loader;
    // Needed for the file form: the loader turns 40 into file 1, path 7 when writing and back into
    // 40 when reading. It is a local variable, so the global pointer has to be cleared before the
    // test ends.
    SetPersistentObjectLoader(&loader);
    PPtr<Object> stored;
    stored.SetInstanceID(40);
    const Bytes fileBytes = WriteTransferredBytes(stored, kReferencesAsFileIdentifiers);
    EXPECT_EQ(fileBytes, LittleEndianBytes<int>({1, 7}));
    ImmediatePtr<Object> immediate;
    ReadTransferredBytes(fileBytes, immediate, kReferencesAsFileIdentifiers);
    // Reading records only the instance ID. The object is not loaded, which the fake loader could
    // not do anyway.
    EXPECT_FALSE(immediate.IsResolved());
    EXPECT_EQ(immediate.GetInstanceID(), 40);
    SetPersistentObjectLoader(nullptr);
}

TEST(StreamedTransferTests, RepeatedMapKeyKeepsItsFirstValue)
{
    // Two entries with the same key: 1 with 10, then 1 with 20. The second value is dropped but
    // its bytes are still consumed, and the old entry 9 disappears.
    const Bytes bytes = Concat({LittleEndianBytes<int>({2, 1}), LittleEndianBytes<float>({10}),
                                LittleEndianBytes<int>({1}), LittleEndianBytes<float>({20})});
    std::map<int, float> map{{9, 9.0f}};
    EXPECT_EQ(ReadTransferredBytes(bytes, map), bytes.size());
    EXPECT_EQ(map, (std::map<int, float>{{1, 10.0f}}));
}

TEST(StreamedTransferTests, ObjectsRoundTripThroughTheirTransferFunction)
{
    StreamedSampleObject* source = NewTestObject<StreamedSampleObject>();
    source->m_Name = "Arvie";
    source->m_Visible = true;
    source->m_Layer = -3;
    source->m_Mode = SampleMode::kThird;
    source->m_Weight = 0.125;
    source->m_Stamp = 0x0102030405060708ull;
    source->m_Points = {Vector3f(1, 2, 3), Vector3f(-4, 5.5f, 0)};
    const std::uint8_t payload[] = {9, 8, 7, 6, 5};
    source->m_Payload.Assign(payload, payload + 5);
    // Given out of order; the map sorts its keys, so 1 is written before 2.
    source->m_Labels = {{2, "two"}, {1, "one"}};
    source->m_Rotation = Quaternionf(0, 0.5f, 0, 0.5f);
    source->m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 1);
    source->m_Tint = ColorRGBA32(1, 2, 3, 4);
    source->m_Area = Rectf(1, 2, 30, 40);
    source->m_Guid.data[2] = 0xDEADBEEF;
    source->m_Target.SetInstanceID(-44);

    const Bytes bytes = WriteObjectBytes(*source);
    // A run of 256-byte blocks, so the object crosses block boundaries.
    StreamedSampleObject* target = NewTestObject<StreamedSampleObject>();
    EXPECT_EQ(ReadObjectBytes(*target, bytes), bytes.size());
    // Writing the copy again compares every stored field at once, including those without a check
    // of their own below, such as m_Weight and m_Rotation.
    EXPECT_EQ(WriteObjectBytes(*target), bytes);

    EXPECT_EQ(target->m_Name, "Arvie");
    EXPECT_EQ(target->m_Mode, SampleMode::kThird);
    EXPECT_EQ(target->m_Stamp, source->m_Stamp);
    EXPECT_EQ(target->m_Points.size(), 2u);
    EXPECT_EQ(target->m_Points[1].y, 5.5f);
    EXPECT_EQ(Bytes(target->m_Payload.begin(), target->m_Payload.end()), Bytes(payload, payload + 5));
    EXPECT_EQ(target->m_Labels, source->m_Labels);
    EXPECT_EQ(target->m_Tint, source->m_Tint);
    EXPECT_EQ(target->m_Guid, source->m_Guid);
    EXPECT_EQ(target->m_Target.GetInstanceID(), -44);
    DestroySingleObject(source);
    DestroySingleObject(target);
}

TEST(StreamedTransferTests, StoredCountsBeyondTheRemainingBytesReadNothing)
{
    LogCapture log;
    std::vector<int> numbers{1, 2};
    // Only the 4 bytes of the count are consumed. That many ints would need 0x1FFFFFFFC bytes,
    // which does not fit 32 bits, and just 8 bytes follow.
    EXPECT_EQ(ReadTransferredBytes(LittleEndianBytes<int>({0x7FFFFFFF, 1, 2}), numbers), 4u);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(kMemoryStreamCorrupted));

    struct Case
    {
        Bytes bytes;
        const char* what;
    };
    // A Vector3f takes 12 bytes, so three need 36. The second case leaves 8 bytes after the count
    // and the last one 35, a single byte too few, so the limit is tested exactly.
    const Case cases[] = {
        {LittleEndianBytes<int>({-1, 0}), "negative count"},
        {LittleEndianBytes<int>({3, 1, 2}), "one element short"},
        {Concat({LittleEndianBytes<int>({3}), Bytes(35, 0)}), "elements of 12 bytes need 36"},
    };
    for (const Case& c : cases)
    {
        LogCapture caseLog;
        std::vector<Vector3f> points{Vector3f(1, 1, 1)};
        ReadTransferredBytes(c.bytes, points);
        EXPECT_TRUE(points.empty()) << c.what;
        EXPECT_EQ(caseLog.Count(), 1u) << c.what;
    }

    LogCapture stringLog;
    std::string text = "kept?";
    // Claims 100 characters with 4 present. The result is empty, not the four that were there and
    // not the old text.
    ReadTransferredBytes(Concat({LittleEndianBytes<int>({100}), Bytes{'a', 'b', 'c', 'd'}}), text);
    EXPECT_EQ(text, "");
    std::map<int, int> map{{1, 1}};
    // At 8 bytes for each pair of ints this count needs 0x200000000 bytes, a size whose low 32
    // bits are 0, so a product cut to 32 bits would look as if it fitted.
    ReadTransferredBytes(LittleEndianBytes<int>({0x40000000}), map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(stringLog.Count(), 2u);

    // A count that exactly fills the range is valid data.
    std::vector<Vector3f> exact;
    ReadTransferredBytes(Concat({LittleEndianBytes<int>({1}), LittleEndianBytes<float>({1, 2, 3})}), exact);
    // Twelve bytes for one element of 12: the check refuses only what exceeds the remaining bytes.
    EXPECT_EQ(exact.size(), 1u);
}

TEST(StreamedTransferTests, TypelessDataIsSizedFirstAndBoundedByTheRange)
{
    std::uint32_t blobSize = 5;
    const std::uint8_t blobBytes[5] = {1, 2, 3, 4, 5};
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter writeCache(buffer);
    StreamedWriteTransfer writer;
    writer.GetCachedWriter().InitWrite(writeCache);
    // Typeless data goes out in two calls, the size first and then the bytes. Five bytes are
    // padded with three zeros, giving 4 + 5 + 3 = 12 in total, and the call with size 0 and a null
    // pointer adds nothing.
    writer.TransferTypeless(blobSize, "m_Blob");
    writer.TransferTypelessData(blobSize, blobBytes);
    writer.TransferTypelessData(0, nullptr);
    // Has to come before the buffer is inspected, as it completes the writing.
    ASSERT_TRUE(writer.GetCachedWriter().FinishWriting());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), (Bytes{5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));

    LogCapture log;
    buffer.SetSize(8);  // the last 4 data bytes are gone
    MemoryCacheReader readCache(buffer);
    StreamedReadTransfer reader;
    reader.GetCachedReader().InitRead(readCache, 0, buffer.size());
    std::uint32_t size = 0;
    // The stored size still says 5, but only 4 bytes are left behind it. The size is reported as
    // 0, so a caller that allocates and reads by it touches nothing.
    reader.TransferTypeless(size, "m_Blob");
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.Contains(kMemoryStreamCorrupted));
    reader.GetCachedReader().End();
}

TEST(StreamedTransferTests, ResourceImageServesExactlyOneArrayWithoutCopying)
{
    ResourceImage image("sample.resS", 256);
    for (std::uint32_t i = 0; i < image.GetSize(); ++i)
        image.GetData()[i] = static_cast<std::uint8_t>(i);

    ImageBackedArrays arrays;
    // The stream holds the count 100, the image offset 64, then the second array: count 2 with 7
    // and 8. The pixels are bytes 64 to 163 of the image, and the array points at them without
    // owning them.
    ReadWithImage(LittleEndianBytes<int>({100, 64, 2, 7, 8}), image, arrays);
    EXPECT_EQ(arrays.m_Pixels.data(), image.GetData() + 64);
    EXPECT_EQ(arrays.m_Pixels.size(), 100u);
    EXPECT_FALSE(arrays.m_Pixels.owns_data());
    EXPECT_EQ(arrays.m_Next, (std::vector<int>{7, 8}));

    // An array that would reach past the image gets nothing; the file is corrupted.
    LogCapture log;
    ImageBackedArrays outside;
    // 200 + 100 is 300, past the image's 256 bytes, though the offset alone is inside.
    ReadWithImage(LittleEndianBytes<int>({100, 200, 2, 7, 8}), image, outside);
    EXPECT_TRUE(outside.m_Pixels.empty());
    EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted! Remove it and launch mirun again!\n"
                             "[Position out of bounds!]"));

    // A failed image load leaves no bytes to point into.
    LogCapture missingLog;
    image.Drop();
    ImageBackedArrays dropped;
    // The count and offset are consumed even with no image data, so the next array still starts at
    // the right place and reads 7 and 8. The message names the missing image instead of calling
    // the file corrupted.
    ReadWithImage(LittleEndianBytes<int>({100, 64, 2, 7, 8}), image, dropped);
    EXPECT_TRUE(dropped.m_Pixels.empty());
    EXPECT_EQ(dropped.m_Next, (std::vector<int>{7, 8}));
    EXPECT_TRUE(missingLog.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
}
