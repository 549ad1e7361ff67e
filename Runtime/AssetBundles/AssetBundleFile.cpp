/*
 * Opens an uncompressed bundle file and registers the files packed in it so that they are read in
 * place. CreateAssetBundleFromFile checks the signature, has ReadBundleFileDirectory collect names
 * and offsets, registers each packed file and then makes the bundle from the first one.
 * Registration needs only the path and offsets, so the file handle used for parsing is closed
 * beforehand. Nothing is registered until the directory has passed its checks.
 */
#include "Runtime/AssetBundles/AssetBundleFile.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Streams/FileStream.h"
#include "Runtime/Streams/WebStreamHeader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Signature through level count when the two version texts have 12
// characters together; shorter files cannot be bundles.
constexpr std::size_t kFixedHeaderSize = 43;

void LogBundleFileError(const std::string& message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}

// Returns false on a short read; bytes then still has the requested length, so its content must
// not be used.
bool ReadAt(std::ifstream& file, std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& bytes)
{
    bytes.resize(length);
    // A read that ran into the end leaves the fail bit set, and the seek and read after it would
    // fail too.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(file.gcount()) == length;
}

struct PackedBundleFile
{
    std::string name;
    // Counted from the start of the bundle file, header included.
    std::uint32_t offset;
};

// The header is parsed field by field (the version texts may have any
// length) and everything is bounded by the file's length.
bool ReadBundleFileDirectory(std::ifstream& file, std::uint64_t fileLength, std::vector<PackedBundleFile>& files)
{
    std::vector<std::uint8_t> bytes;
    MirunWebStreamHeader header;
    // The first 4096 bytes are tried first, and a second read follows only when the header reports
    // a larger size that fits in the file. A 6000-byte header in a 10000-byte file is read again
    // in full; in a 5000-byte file the first result stands and the file is refused.
    std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(fileLength, 4096));
    if (!ReadAt(file, 0, available, bytes))
        return false;
    WebStreamHeaderResult result = ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size());
    if (result == kWebStreamHeaderNeedsMoreData && header.headerSize > 0 &&
        static_cast<std::uint64_t>(header.headerSize) <= fileLength && available < std::size_t(header.headerSize))
    {
        if (!ReadAt(file, 0, static_cast<std::size_t>(header.headerSize), bytes))
            return false;
        result = ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size());
    }
    // The sign test must come before the sum, where a negative directory size would turn into a
    // huge unsigned number.
    if (result != kWebStreamHeaderComplete || header.directorySize < 0 ||
        std::uint64_t(header.headerSize) + header.directorySize > fileLength)
        return false;
    if (!ReadAt(file, static_cast<std::uint64_t>(header.headerSize), static_cast<std::size_t>(header.directorySize),
                bytes))
        return false;
    files.clear();
    // A whole file on disk: every packed file must lie within it.
    const std::int64_t dataLength = static_cast<std::int64_t>(fileLength) - header.headerSize;
    // Ends are counted from the end of the header: in a 10000-byte file with a 100-byte header, an
    // end of 9900 passes and 9901 does not.
    bool allInside = true;
    const bool parsed =
        ParseStreamDirectory(bytes.data(), header.directorySize, [&](const std::string& name, int start, int64_t end) {
            allInside = allInside && end <= dataLength;
            // The start is relative to the end of the header, so start 60 behind a 100-byte header
            // becomes offset 160.
            files.push_back({name, static_cast<std::uint32_t>(header.headerSize + start)});
        });
    return parsed && allInside;
}
} // namespace

AssetBundle* CreateAssetBundleFromFile(const std::string& path)
{
    // Opening at the end lets tellg give the file's length.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return nullptr;
    const std::uint64_t fileLength = static_cast<std::uint64_t>(file.tellg());
    std::vector<std::uint8_t> fixed;
    if (fileLength < kFixedHeaderSize || !ReadAt(file, 0, kFixedHeaderSize, fixed))
    {
        LogBundleFileError("Error while reading asset bundle header!");
        return nullptr;
    }
    // strnlen keeps the scan within the bytes read when they hold no terminator.
    const std::string signature(reinterpret_cast<const char*>(fixed.data()),
                                strnlen(reinterpret_cast<const char*>(fixed.data()), fixed.size()));
    if (signature != "MirunRaw")
    {
        LogBundleFileError(FormatString("This asset bundle was not created with UncompressedAssetBundle flag, "
                                        "expected id 'MirunRaw', got '%s'",
                                        signature.c_str()));
        return nullptr;
    }
    std::vector<PackedBundleFile> files;
    if (!ReadBundleFileDirectory(file, fileLength, files))
    {
        LogBundleFileError("Failed to parsed asset bundle header");
        return nullptr;
    }
    file.close();
    // The first file must bear a bundle name because the bundle object is looked up in it.
    if (files.empty() || !IsBundleFileName(files.front().name))
    {
        LogBundleFileError("The mirun3d file is not a valid asset bundle.");
        return nullptr;
    }
    std::vector<std::string> names;
    for (const PackedBundleFile& packed : files)
        names.push_back(packed.name);
    // The callback runs only during this call, so it can capture the local list by reference.
    const bool registered = RegisterBundleFiles(names, path, [&](size_t i) {
        return GetPersistentManager()->LoadStreamFromFile(files[i].name, path, SerializedFile::kAlwaysSetOption,
                                                          files[i].offset);
    });
    if (!registered)
        return nullptr;
    // Without a stream, GetSerializedFileNames answers from the names set here. No ID is asked
    // for, so a refused bundle is unloaded, files included, before null is returned.
    return MakeBundleFromFiles(names.front(), path, [&](AssetBundle& bundle) { bundle.SetFileNames(names); });
}
