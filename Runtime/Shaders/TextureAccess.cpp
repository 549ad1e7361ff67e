/*
 * Holds the installed texture interface, with a do-nothing object in its place until one is set.
 */
#include "Runtime/Shaders/TextureAccess.h"

namespace
{
class NoTextures final : public TextureAccess
{
public:
    TextureFacts GetFacts(const Texture&) const override { return TextureFacts(); }
    void AddTexEnvUser(Texture&, IntrusiveListNode<Glazier::TexEnv>&) override {}
    Texture* FindTextureByID(int) const override { return nullptr; }
};

NoTextures gNoTextures;
TextureAccess* gTextureAccess = &gNoTextures;
} // namespace

void SetTextureAccess(TextureAccess* access)
{
    gTextureAccess = access != nullptr ? access : &gNoTextures;
}

TextureAccess& GetTextureAccess()
{
    return *gTextureAccess;
}
