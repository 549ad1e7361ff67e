#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Utilities/File.h"
#include "app/speech/AnimationProvider.h"
#include "tools/characterscene/CharacterScene.h"

// Writes the character's data folder and, with a second path, what the scene
// looks like (camera and the character's box at rest) for checks of pictures.
// The clips are named by the app's list of character messages, from the
// app's bundle; "stopAllAnimations" stops them and names none.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: makecharacterscene <Data folder> [layout file]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "makecharacterscene: cannot create %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> clipNames;
    for (const std::string& name : quorva::AnimationProvider::allCharacterMessageNames())
        if (name != "stopAllAnimations")
            clipNames.push_back(name);
    if (clipNames.empty())
    {
        std::fprintf(stderr, "makecharacterscene: the app's bundle names no character messages\n");
        return 1;
    }
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    CharacterSceneLayout layout;
    const bool written = WriteCharacterDataFolder(folder, clipNames, layout);
    ShutdownEngineSingletons();
    if (!written)
    {
        std::fprintf(stderr, "makecharacterscene: cannot write the data folder in %s\n", folder.c_str());
        return 1;
    }
    if (argc == 3 && !(std::ofstream(argv[2]) << DescribeLayout(layout)))
    {
        std::fprintf(stderr, "makecharacterscene: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
