#pragma once

// A texture's sampler settings, stored with the texture.
struct TextureSettings
{
    int m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int m_Aniso = 1;      // requested anisotropy; 0 is off
    float m_MipBias = 0.0f;
    int m_WrapMode = 0; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset();
    // Brings stored values back into range: filter 0..2, wrap 0..1.
    void CheckConsistency();
    // The anisotropy sent to the device: 1 when off or point-filtered, else
    // the requested level within the engine-wide limits.
    int EffectiveAnisoLevel() const;
    // Sends the settings for one device texture.
    void Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const;

    // The engine-wide range the effective anisotropy is clamped to (1..16 at start).
    static void SetAnisotropyLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& outMinimum, int& outMaximum);
};

template <class TransferFunction> void TextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}
