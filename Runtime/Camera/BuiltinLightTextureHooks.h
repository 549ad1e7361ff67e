#pragma once

class Texture2D;

// The engine's built-in textures that lights and the render settings bind:
// made once by the built-in texture code, which installs the implementation
// (InstalledHooks<BuiltinLightTextureHooks>). Until then none exists, and
// lights and settings go without them.
class BuiltinLightTextureHooks
{
public:
    virtual ~BuiltinLightTextureHooks() = default;
    virtual void CreateBuiltinTextures() {}
    // The 1024 x 1 falloff of point lights (LightAttenuationCurve across its width).
    virtual Texture2D* GetAttenuationTexture() { return nullptr; }
    // The 64 x 64 single-channel halo falloff.
    virtual Texture2D* GetHaloTexture() { return nullptr; }
};
