#pragma once

#include <algorithm>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"

// Makes the built-in textures on the current device and, at the end of the
// test, destroys what it made and unbinds the defaults, so each test starts
// without them.
class ScopedBuiltinTextures
{
public:
    ScopedBuiltinTextures() { Create(); }
    ~ScopedBuiltinTextures() { Destroy(); }

    void Create()
    {
        const std::vector<int> before = TextureIDs();
        CreateBuiltinTextures();
        for (int id : TextureIDs())
            if (std::find(before.begin(), before.end(), id) == before.end())
                made.push_back(id);
    }
    void Destroy()
    {
        for (int id : made)
            if (Object* texture = LookUpLoadedObject(id))
                DestroySingleObject(texture);
        made.clear();
        for (int dimension = 0; dimension < 6; ++dimension)
            Glazier::GetDefaultTexEnv(dimension).SetTexture(nullptr, nullptr, -1);
    }

    static std::vector<int> TextureIDs()
    {
        std::vector<int> ids;
        FindObjectIDsOfType(Texture::kClassID, &ids, true);
        return ids;
    }

    std::vector<int> made;
};
