#pragma once

#include "Runtime/Graphics/Texture2D.h"

// Six square power-of-two faces, each one image of the 2D texture with its
// own mip chain. Always sampled with clamp.
class Cubemap final : public Texture2D
{
public:
    using Super = Texture2D;
    static constexpr int kClassID = 89;
    static constexpr const char* kClassName = "Cubemap";
    static constexpr bool kIsAbstract = false;

    Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override;

    // The face count is always 6; height must equal width.
    bool InitTexture(int width, int height, int format, int flags, int imageCount = 6) override;

protected:
    void Upload(bool newTexture) override;
};
