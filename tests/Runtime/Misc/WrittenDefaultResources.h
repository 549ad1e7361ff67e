#pragma once

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

// The default resource file as the data tool writes it, in a folder of its
// own, read through a persistent manager and the engine's built-in table.
struct WrittenDefaultResources
{
    WrittenDefaultResources()
    {
        written = WriteDefaultResources(folder.file("resources"));
        manager.SetPathRemap(kDefaultResourcesPath, folder.file("resources"));
        table.InitializeDefaultResources();
    }

    quorva::test::TemporaryDirectory folder;
    bool written = false;
    PathNamePersistentManager manager{2};
    BuiltinResourceManager table;
};
