#pragma once

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Texture;
namespace Glazier
{
class TexEnv;
}

// What shader code reads of a texture object.
struct TextureFacts
{
    int textureID = 0;
    int dimension = 0;
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    float mipBias = 0.0f;
    float texelSizeX = 1.0f;
    float texelSizeY = 1.0f;
    int glWidth = 1;
    int glHeight = 1;
};

// Textures are the texture code's; property sheets and texture environments
// see textures only through this seam, which the texture code installs
// (InstalledHooks<TextureAccess>). Until then no texture is known.
class TextureAccess
{
public:
    virtual ~TextureAccess() = default;
    virtual TextureFacts GetFacts(const Texture&) const { return TextureFacts(); }
    // Links an environment into the texture's list of users, which the
    // texture updates when its UV scale or mip bias changes.
    virtual void AddTexEnvUser(Texture&, IntrusiveListNode<Glazier::TexEnv>&) {}
    virtual Texture* FindTextureByID(int) const { return nullptr; }
};
