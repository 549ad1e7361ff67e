// Writes the fuzzer's seed corpus into the folder given: one file per layout
// and feature the reader knows, each behind the fuzzer's options byte.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "fuzz/SerializedFileFuzzClasses.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"

namespace
{
void WriteSeed(const std::string& folder, const std::string& name, std::uint8_t options, SerializedFileWriter& writer)
{
    std::vector<std::uint8_t> bytes{options};
    const std::vector<std::uint8_t> file = writer.Write();
    bytes.insert(bytes.end(), file.begin(), file.end());
    WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name);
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
