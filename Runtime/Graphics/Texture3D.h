#pragma once

#include "Runtime/Graphics/Texture2D.h"

// A volume: each depth slice is one image of the 2D texture, with a 2D mip
// chain when mipmapped. Width, height and depth are powers of two.
class Texture3D final : public Texture2D
{
public:
    using Super = Texture2D;
    static constexpr int kClassID = 117;
    static constexpr const char* kClassName = "Texture3D";
    static constexpr bool kIsAbstract = false;

    Texture3D(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override;

    // imageCount is the depth.
    bool InitTexture(int width, int height, int format, int flags, int depth) override;
    int GetDepth() const { return GetImageCount(); }

protected:
    void Upload(bool newTexture) override;
};
