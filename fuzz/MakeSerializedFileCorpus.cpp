// Writes the fuzzer's seed corpus into the folder given: one file per layout
// and feature the reader knows, each behind the fuzzer's options byte and
// resource image (see SerializedFileFuzzer.cpp), read from memory and through
// a file cache of small blocks.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "fuzz/SerializedFileFuzzClasses.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"

namespace
{
// Read from memory; through a file cache of 16-byte blocks, one cached; of
// 256-byte blocks, two cached.
constexpr std::uint8_t kReadWays[] = {0x00, 0x02 | 1 << 2, 0x02 | 3 << 2 | 1 << 5};

// Sixteen bytes; the seed object's pixels are four of them.
const std::vector<std::uint8_t> kImage = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void WriteSeed(const std::string& folder, const std::string& name, std::uint8_t options, SerializedFileWriter& writer)
{
    const std::vector<std::uint8_t> file = writer.Write();
    for (std::uint8_t way : kReadWays)
    {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(options | way),
                                        static_cast<std::uint8_t>(kImage.size()), 0};
        bytes.insert(bytes.end(), kImage.begin(), kImage.end());
        bytes.insert(bytes.end(), file.begin(), file.end());
        WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name + "-" + std::to_string(way));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    StartSerializedFileFuzzing();
    FuzzPersistentManager manager;

    auto* first = static_cast<FuzzedStoredObject*>(Object::Produce(FuzzedStoredObject::kClassID, 0, kMemBaseObject,
                                                                   kCreateObjectDefault));
    auto* second = static_cast<FuzzedStoredObject*>(Object::Produce(FuzzedStoredObject::kClassID, 0, kMemBaseObject,
                                                                    kCreateObjectDefault));
    first->m_Value = 7;
    first->m_Text = "seed";
    first->m_Other = second;
    first->m_Floats = {1.0f, 2.5f};
    first->m_Names = {"a", "bc"};
    first->m_Table = {{1, "one"}, {2, "two"}};
    first->m_Blob = {1, 2, 3, 4, 5};
    // Stored as a count of 4 and four bytes, read back as 4 image bytes at offset 8.
    const std::uint8_t pixelsAsStored[] = {8, 0, 0, 0};
    first->m_Pixels.Assign(pixelsAsStored, pixelsAsStored + 4);
    second->m_Other = first;

    const std::uint32_t versions[] = {9, 8, 7, 6, 5, 2, 0};
    for (std::uint32_t version : versions)
    {
        for (std::uint8_t endianness : {0, 1})
        {
            SerializedFileWriter::Settings settings;
            settings.version = version;
            settings.endianness = endianness;
            settings.use64BitPathIDs = version == 9 && endianness == 0;
            SerializedFileWriter writer(settings);
            writer.AddObject(*first, 1);
            writer.AddObject(*second, 2);
            writer.MapExternalObject(12345, "library/other", 3);
            writer.AddObjectBytes(3, 18, {}, 1);
            WriteSeed(folder, "v" + std::to_string(version) + (endianness ? "-big" : "-little"), 0, writer);
        }
    }
    SerializedFileWriter builtin;
    builtin.GetSettings().engineVersion = "";
    builtin.AddObject(*first, 1);
    WriteSeed(folder, "builtin", 1, builtin);

    DestroySingleObject(first);
    DestroySingleObject(second);
    return 0;
}
