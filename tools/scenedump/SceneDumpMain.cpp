#include <cstdio>
#include <string>

#include "tools/scenedump/SceneDumpEngine.h"
#include "tools/scenedump/SceneLoader.h"
#include "tools/scenedump/SceneWriter.h"

// Writes a scene and a shared asset file with the serialization writer, or
// loads them back through the persistent manager and prints the hierarchy.
// The two steps run as separate processes, so the load sees only the files.
int main(int argc, char** argv)
{
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "load")
    {
        std::fprintf(stderr, "usage: scenedump write|load <folder>\n");
        return 2;
    }
    const std::string folder = argv[2];
    StartSceneDumpEngine();
    const bool succeeded = mode == "write" ? WriteSceneFiles(folder) : LoadAndPrintScene(folder, stdout);
    StopSceneDumpEngine();
    if (!succeeded)
        std::fprintf(stderr, "scenedump %s failed in %s\n", mode.c_str(), folder.c_str());
    return succeeded ? 0 : 1;
}
