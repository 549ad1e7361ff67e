#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// Sort keys are integers so that sorting compares integers.
constexpr float kSortKeyScale = 40000.0f;

struct SortPair
{
    std::int32_t index;
    std::int32_t key;
};

bool HasOwnRenderer(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObject();
    return gameObject != nullptr && gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr;
}

// A sub-emitter chain may lead back to a system already on it: that system
// is skipped, so the walk ends.
void EnableAxisOnTree(ParticleSystem& system, bool isRoot, std::vector<const ParticleSystem*>& onChain)
{
    if (!isRoot && HasOwnRenderer(system))
        return;
    system.GetParticleBuffer().SetUsesAxisOfRotation();
    onChain.push_back(&system);
    ParticleSystem* children[kSubEmitterSlotCount];
    system.GetSubEmitters(children);
    SubModule::RemoveDuplicateSubEmitters(children);
    for (ParticleSystem* child : children)
        if (child != nullptr && std::find(onChain.begin(), onChain.end(), child) == onChain.end())
            EnableAxisOnTree(*child, false, onChain);
    onChain.pop_back();
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle)
{
    SetVisible(false);
}

void ParticleSystemRenderer::Render(int, const ChannelBindings&) {}

void ParticleSystemRenderer::SetWorldAABB(const AABB& bounds)
{
    m_Bounds = bounds;
    SetUpdateListMembership(true);
}

void ParticleSystemRenderer::EnableAxisOfRotationForMeshMode(ParticleSystem& system)
{
    std::vector<const ParticleSystem*> onChain;
    EnableAxisOnTree(system, true, onChain);
}

void ParticleSystemRenderer::SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode)
{
    const std::size_t count = particles.GetParticleCount();
    std::vector<SortPair> pairs(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        float key = 0.0f;
        switch (sortMode)
        {
        case kParticleSortDistance:
        {
            const Vector3f& p = particles.position[i];
            key = (matrix.Get(2, 0) * p.x + matrix.Get(2, 1) * p.y + matrix.Get(2, 2) * p.z) * kSortKeyScale;
            break;
        }
        case kParticleSortRemainingLifetimeDescending: key = particles.lifetime[i] * -kSortKeyScale; break;
        case kParticleSortRemainingLifetimeAscending: key = particles.lifetime[i] * kSortKeyScale; break;
        default: return;
        }
        pairs[i] = {static_cast<std::int32_t>(i), static_cast<std::int32_t>(key)};
    }
    std::sort(pairs.begin(), pairs.end(), [](const SortPair& a, const SortPair& b) { return a.key < b.key; });

    // target[j]: where the particle now at j has to go.
    std::vector<std::int32_t> target(count);
    for (std::size_t position = 0; position < count; ++position)
        target[static_cast<std::size_t>(pairs[position].index)] = static_cast<std::int32_t>(position);
    for (std::size_t j = 0; j < count; ++j)
        while (static_cast<std::size_t>(target[j]) != j)
        {
            const std::size_t to = static_cast<std::size_t>(target[j]);
            particles.SwapParticles(j, to);
            std::swap(target[j], target[to]);
        }
}
