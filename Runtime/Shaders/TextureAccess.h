#pragma once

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

// Textures are the texture code's; until it installs itself property sheets
// and texture environments see textures only through this seam.
class TextureAccess
{
public:
    virtual ~TextureAccess() = default;
    virtual TextureFacts GetFacts(const Texture& texture) const = 0;
    // Links an environment into the texture's list of users, which the
    // texture updates when its UV scale or mip bias changes.
    virtual void AddTexEnvUser(Texture& texture, IntrusiveListNode<Glazier::TexEnv>& user) = 0;
    virtual Texture* FindTextureByID(int textureID) const = 0;
};

// Null restores the default, which knows no texture.
void SetTextureAccess(TextureAccess* access);
TextureAccess& GetTextureAccess();
