/*
 * Gives a flare its defaults and caches half a texel of its texture, with -1 marking the cache as
 * unmeasured until the next GetHalfTexel.
 */
#include "Runtime/Camera/Flare.h"

IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_HalfTexelX = -1.0f;
    m_HalfTexelY = -1.0f;
}

void Flare::GetHalfTexel(float& x, float& y)
{
    if (m_HalfTexelX == -1.0f)
    {
        const Texture* texture = m_FlareTexture.Resolve();
        // A texture 256 wide gives 0.5 / 256 = 0.001953125.
        m_HalfTexelX = texture != nullptr ? 0.5f / static_cast<float>(texture->GetGLWidth()) : 0.0f;
        m_HalfTexelY = texture != nullptr ? 0.5f / static_cast<float>(texture->GetGLHeight()) : 0.0f;
    }
    x = m_HalfTexelX;
    y = m_HalfTexelY;
}
