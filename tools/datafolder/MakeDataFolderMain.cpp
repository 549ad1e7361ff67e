#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Utilities/File.h"
#include "tools/datafolder/DataFolderWriter.h"
#include "tools/datafolder/ResourceFile.h"

namespace
{
int Usage(std::FILE* stream, int status)
{
    std::fputs("usage: makedatafolder <folder> [--resource PATH=FILE ...] [assembly ...]\n", stream);
    return status;
}

// "--resource" arguments as (resource path, file); the rest are assemblies.
bool ParseArguments(int argc, char** argv, std::vector<std::pair<std::string, std::string>>& resources,
                    std::vector<std::string>& assemblies)
{
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument != "--resource")
        {
            assemblies.push_back(argument);
            continue;
        }
        const std::string pair = i + 1 < argc ? argv[++i] : "";
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size())
        {
            std::fprintf(stderr, "makedatafolder: --resource wants PATH=FILE, not \"%s\"\n", pair.c_str());
            return false;
        }
        resources.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return true;
}

// Every named file as a resource; false (with the reason printed) at the
// first that cannot be made.
bool MakeResources(const std::vector<std::pair<std::string, std::string>>& files, DataFolderContents& contents)
{
    for (const auto& [path, file] : files)
    {
        std::string error;
        Object* asset = MakeResourceFromFile(file, error);
        if (asset == nullptr)
        {
            std::fprintf(stderr, "makedatafolder: %s: %s\n", file.c_str(), error.c_str());
            return false;
        }
        contents.resources.push_back({path, asset, {}});
    }
    return true;
}
} // namespace

// Writes a player's data folder: the main data with every global manager,
// two further levels and the shared-assets files. Each "--resource PATH=FILE"
// stores the file (a PNG or JPEG picture as a texture, anything else as a
// text asset) for scripts to load by PATH. The scripting manager lists the
// script assemblies given otherwise, relative to Managed/.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage(stderr, 2);
    const std::string folder = argv[1];
    if (folder == "--help" || folder == "-h")
        return Usage(stdout, 0);
    // An option is never taken for a folder to write.
    if (folder.starts_with('-'))
    {
        std::fprintf(stderr, "makedatafolder: unknown option %s\n", folder.c_str());
        return Usage(stderr, 2);
    }
    std::vector<std::pair<std::string, std::string>> resourceFiles;
    DataFolderContents contents;
    if (!ParseArguments(argc, argv, resourceFiles, contents.assemblyNames))
        return Usage(stderr, 2);
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "makedatafolder: cannot create %s\n", folder.c_str());
        return 1;
    }
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    const bool made = MakeResources(resourceFiles, contents);
    const bool written = made && WriteDataFolder(folder, contents);
    for (const DataFolderResource& resource : contents.resources)
        DestroyObjectLocked(resource.object);
    ShutdownEngineSingletons();
    if (made && !written)
        std::fprintf(stderr, "makedatafolder: cannot write the data folder in %s\n", folder.c_str());
    return written ? 0 : 1;
}
