/*
 * Makes one script object per row of a small table and writes it under the row's file ID.
 */
#include "tools/datafolder/DefaultScripts.h"

#include "Runtime/Mono/MonoScript.h"
#include "tools/datafolder/DataFolderWriter.h"
#include "tools/serialize/SerializedFileWriter.h"

std::vector<Object*> AddDefaultScripts(SerializedFileWriter& writer)
{
    struct Row
    {
        std::int32_t fileID;
        const char* className;
    };
    // The GUISkin ID is the shared constant because the skin's stored bytes refer to this script
    // by the same number.
    constexpr Row kRows[] = {{11999, "UserAuthorizationDialog"}, {12000, "Terrain"}, {kGUISkinScriptFileID, "GUISkin"}};
    std::vector<Object*> made;
    for (const Row& row : kRows)
    {
        MonoScript& script = MakeDataFolderScript(row.className, "MirunEngine", "MirunEngine.dll");
        writer.AddObject(script, row.fileID);
        made.push_back(&script);
    }
    return made;
}
