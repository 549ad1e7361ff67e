#include <cstdio>
#include <string>

#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Utilities/File.h"
#include "tools/datafolder/DataFolderWriter.h"

// Writes a player's data folder: the main data with every global manager,
// two further levels and the shared-assets files. The scripting manager lists
// the script assemblies given after the folder, relative to Managed/.
namespace
{
int Usage(std::FILE* stream, int status)
{
    std::fprintf(stream, "usage: makedatafolder <folder> [assembly ...]\n");
    return status;
}
} // namespace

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
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "makedatafolder: cannot create %s\n", folder.c_str());
        return 1;
    }
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    DataFolderContents contents;
    contents.assemblyNames.assign(argv + 2, argv + argc);
    const bool written = WriteDataFolder(folder, contents);
    ShutdownEngineSingletons();
    if (!written)
        std::fprintf(stderr, "makedatafolder: cannot write the data folder in %s\n", folder.c_str());
    return written ? 0 : 1;
}
