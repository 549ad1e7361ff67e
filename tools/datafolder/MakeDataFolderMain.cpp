#include <cstdio>
#include <string>

#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Utilities/File.h"
#include "tools/datafolder/DataFolderWriter.h"

// Writes a player's data folder: the main data with every global manager,
// two further levels and the shared-assets files. The scripting manager lists
// the script assemblies given after the folder, relative to Managed/.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: makedatafolder <folder> [assembly ...]\n");
        return 2;
    }
    const std::string folder = argv[1];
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
