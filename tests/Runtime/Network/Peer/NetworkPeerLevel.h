#pragma once

#include "tools/datafolder/DataFolderWriter.h"

// The peers' data: "Cube" with a view of scene ID 1 and "Crate" with scene
// ID 2, both carrying the RPC test scripts, and the prefab "Ship" with a
// view and the instantiation script.
inline DataFolderContents NetworkPeerData()
{
    DataFolderContents contents;
    contents.levels = {"Scenes/Arena.scn"};
    contents.assemblyNames = {"MirunEngine.dll", "Assembly-CSharp-Editor.dll", "Assembly-CSharp.dll"};
    contents.networkObjects = {{"Cube", 1, {"RPCReceiver", "RPCReentrant"}}, {"Crate", 2, {"RPCReceiver"}}};
    contents.networkPrefab = {"Ship", 0, {"NetworkSpawned", "RPCReceiver"}};
    return contents;
}
