#pragma once

#include "External/glazier/Library/GrabPass.h"

// Grab passes take their screen copies from the temporary render-texture
// pool; installed together with the pool.
class RenderTextureGrabBuffers final : public Glazier::GrabBufferHooks
{
public:
    Texture* GetTempBuffer(int width, int height, int colorFormat) override;
    void ReleaseTempBuffer(Texture* texture) override;
    void GrabScreen(Texture& texture, const Glazier::GrabCamera& camera) override;
};
