#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/streams/StreamDataWriter.h"

namespace
{
constexpr const char* kUsage = "usage: makewebstream [--raw] <output> <name>=<file> ...\n"
                               "Packs the files under their names into one web stream: LZMA-compressed "
                               "(\"MirunWeb\"),\nor stored (\"MirunRaw\") with --raw. Files named "
                               "\"CustomAssetBundle-...\" or \"BuildPlayer-...\"\nmake the stream an asset "
                               "bundle.\n";

// The engine refuses these names when it writes a stream into its cache.
bool IsUsableName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name != "__info" && name != "__lock";
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}
} // namespace

// Writes a web stream of the given files, for test fixtures and the engine's
// own downloadable data.
int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool compressed = true;
    if (!arguments.empty() && arguments.front() == "--raw")
    {
        compressed = false;
        arguments.erase(arguments.begin());
    }
    if (arguments.size() < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<PackedFile> files;
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const std::size_t equals = argument.find('=');
        PackedFile file;
        file.name = argument.substr(0, equals);
        if (equals == std::string::npos || !IsUsableName(file.name))
        {
            std::fprintf(stderr, "makewebstream: \"%s\" is not <name>=<file> with a plain file name\n",
                         argument.c_str());
            return 2;
        }
        const std::string path = argument.substr(equals + 1);
        if (!ReadWholeFile(path, file.bytes))
        {
            std::fprintf(stderr, "makewebstream: cannot read %s\n", path.c_str());
            return 1;
        }
        files.push_back(std::move(file));
    }
    std::vector<uint8_t> stream;
    try
    {
        stream = WriteWebStream(files, compressed);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "makewebstream: %s\n", error.what());
        return 1;
    }
    std::ofstream out(arguments.front(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    if (!out.flush())
    {
        std::fprintf(stderr, "makewebstream: cannot write %s\n", arguments.front().c_str());
        return 1;
    }
    return 0;
}
