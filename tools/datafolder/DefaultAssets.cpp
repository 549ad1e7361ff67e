/*
 * Gathers the objects its makers return into one list, so the caller can destroy them together
 * after writing. The GUI skin is written as raw bytes and adds no object.
 */
#include "tools/datafolder/DefaultAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "tools/datafolder/DefaultDiffuseMaterial.h"
#include "tools/datafolder/DefaultGUISkin.h"
#include "tools/datafolder/DefaultMeshes.h"
#include "tools/datafolder/DefaultScripts.h"
#include "tools/datafolder/DefaultTextures.h"

std::vector<Object*> AddDefaultAssets(SerializedFileWriter& writer)
{
    std::vector<Object*> made;
    for (std::vector<Object*> (*add)(SerializedFileWriter&) :
         {&AddDefaultMeshes, &AddDefaultTextures, &AddDefaultDiffuseMaterial, &AddDefaultScripts})
    {
        std::vector<Object*> added = add(writer);
        made.insert(made.end(), added.begin(), added.end());
    }
    AddDefaultGUISkin(writer);
    return made;
}

void DestroyDefaultAssets(std::vector<Object*>& assets)
{
    // Backwards, so the diffuse material goes before the shader it was made with: its maker
    // returns {shader, material}.
    for (auto object = assets.rbegin(); object != assets.rend(); ++object)
        DestroyObjectLocked(*object);
    assets.clear();
}
