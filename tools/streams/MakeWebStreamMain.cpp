#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/streams/StreamDataWriter.h"

namespace
{
constexpr const char* kUsage =
    "usage: makewebstream [--raw] [--levels=N,...] [--required=N] <output> <name>=<file> ...\n"
    "Packs the files under their names into one web stream: LZMA-compressed "
    "(\"MirunWeb\"),\nor stored (\"MirunRaw\") with --raw. Files named "
    "\"CustomAssetBundle-...\" or \"BuildPlayer-...\"\nmake the stream an asset "
    "bundle. --levels gives, per level, how many files the levels\nup to it hold "
    "(the last: all of them; default one level); --required how many levels\n"
    "must be in before the content is used (default 1).\n";

// The engine refuses these names when it writes a stream into its cache.
bool IsUsableName(const std::string& name)
{
    // The reserved names are compared whole, so "__info2" or ".hidden" pass, while a slash
    // anywhere is refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name != "__info" && name != "__lock";
}

// "1,3,4" into {1, 3, 4}; false for anything but counts.
bool ParseCounts(const std::string& text, std::vector<size_t>& counts)
{
    std::size_t at = 0;
    // The bound includes text.size() so that an empty last number is seen: "1," comes back with at
    // == 2, finds an empty number and fails, as does an empty text.
    while (at <= text.size())
    {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        // Nine digits at most keep the value below 2^31, so std::stoul cannot throw here and the
        // later cast to int in TakeOptions fits.
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        counts.push_back(static_cast<size_t>(std::stoul(number)));
        at = comma + 1;
    }
    return true;
}

// Takes the leading options; false (with a message) for one it cannot read.
bool TakeOptions(std::vector<std::string>& arguments, bool& compressed, StreamLevels& levels)
{
    while (!arguments.empty() && arguments.front().rfind("--", 0) == 0)
    {
        // Copied, not referenced, because the erase below destroys the front element.
        const std::string option = arguments.front();
        arguments.erase(arguments.begin());
        std::vector<size_t> required;
        bool understood = true;
        if (option == "--raw")
            compressed = false;
        else if (option.rfind("--levels=", 0) == 0)
            understood = ParseCounts(option.substr(9), levels.fileCounts);
        else if (option.rfind("--required=", 0) == 0)
            understood = ParseCounts(option.substr(11), required) && required.size() == 1;
        else
            understood = false;
        if (!understood)
        {
            std::fprintf(stderr, "makewebstream: cannot read the option \"%s\"\n", option.c_str());
            return false;
        }
        // Stays empty unless --required was read, so other options leave levels.required alone.
        // Zero is accepted here.
        if (!required.empty())
            levels.required = static_cast<int>(required.front());
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators take the bytes unformatted, so whitespace is kept; an empty file
    // gives an empty vector and still succeeds.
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
    StreamLevels levels;
    if (!TakeOptions(arguments, compressed, levels) || arguments.size() < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<PackedFile> files;
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // The first equals sign splits the pair: "a=b=c" packs the file "b=c" under the name "a".
        const std::size_t equals = argument.find('=');
        PackedFile file;
        file.name = argument.substr(0, equals);
        // Without an equals sign the name is the whole argument, so npos is tested on its own;
        // past this check equals + 1 is a valid start for the path.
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
        stream = WriteWebStream(files, compressed, levels);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "makewebstream: %s\n", error.what());
        return 1;
    }
    std::ofstream out(arguments.front(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    // A stream keeps its failure state, so this one test also catches a failed open or write. The
    // flush pushes out buffered bytes before success is reported.
    if (!out.flush())
    {
        std::fprintf(stderr, "makewebstream: cannot write %s\n", arguments.front().c_str());
        return 1;
    }
    return 0;
}
