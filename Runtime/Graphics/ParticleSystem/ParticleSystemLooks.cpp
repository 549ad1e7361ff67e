/*
 * Works out the colours, sizes and frames to draw: stored values are copied first, then the
 * enabled modules adjust the copies in a fixed order, so the particles themselves stay unchanged.
 */
#include <algorithm>
#include <cstddef>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

void ParticleSystem::UpdateLooks(const ParticleSystemParticles& particles, ParticleSystemLooks& looks) const
{
    const std::size_t count = particles.GetParticleCount();
    std::copy(particles.color.begin(), particles.color.begin() + count, looks.color);
    std::copy(particles.size.begin(), particles.size.begin() + count, looks.size);
    if (m_ColorModule->GetEnabled())
        m_ColorModule->UpdateLooks(particles, looks.color);
    if (m_ColorBySpeedModule->GetEnabled())
        m_ColorBySpeedModule->UpdateLooks(particles, looks.color);
    if (m_SizeModule->GetEnabled())
        m_SizeModule->UpdateLooks(particles, looks.size);
    if (m_SizeBySpeedModule->GetEnabled())
        m_SizeBySpeedModule->UpdateLooks(particles, looks.size);
    // Frames have no stored value to copy, so a disabled module leaves looks.frame unwritten.
    if (m_UVModule->GetEnabled())
        m_UVModule->UpdateLooks(particles, looks.frame);
}
