#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"

// How a legacy particle becomes a quad (`m_StretchParticles`).
enum ParticleRenderMode
{
    kLegacyParticleBillboard = 0,
    kLegacyParticleForwardStretch = 1,
    kLegacyParticleSortedBillboard = 2,
    kLegacyParticleStretch = 3,
    kLegacyParticleHorizontalBillboard = 4,
    kLegacyParticleVerticalBillboard = 5
};

// The texture split into tiles that each particle steps through in its life.
struct UVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", kParticleFieldHideInEditor);
        transfer.Transfer(yTile, "y Tile", kParticleFieldHideInEditor);
        transfer.Transfer(cycles, "cycles", kParticleFieldHideInEditor);
    }
};

// What a draw takes from the camera, already in the particles' space.
struct LegacyParticleView
{
    // View matrix, times the emitter's placement for a local-space emitter.
    Matrix4x4f viewMatrix;
    Vector3f cameraVelocity;
    // The camera's forward axis in world space.
    Vector3f cameraForward;
    float farPlaneWidth = 0.0f;
    float farClip = 1.0f;
    bool orthographic = false;
};

// The vertex of a legacy particle corner.
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "the legacy particle vertex is 36 bytes");

// Draws the particles of the legacy emitter on the same game object, one
// textured quad each, and keeps the bounds cameras cull it with.
class ParticleRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 26;
    static constexpr const char* kClassName = "ParticleRenderer";
    static constexpr bool kIsAbstract = false;

    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void CheckConsistency() override;
    void FinishLoad(int awakeMode) override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    // Draws through the current camera; nothing without one.
    void Render(int subsetIndex, const ChannelBindings& channels) override;
    // The draw itself; a SortedBillboard draw reorders the particles.
    void RenderParticles(ParticleArray& particles, const LegacyParticleView& view, const ChannelBindings& channels);

    void GenerateUVTiles();
    // Raised to 1 when below; the tiles are made again when the value changed.
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    // Negative values become 0.
    void SetUVAnimationCycles(float cycles);
    // A copy of the rectangles (x, y, width, height); a count whose bytes
    // would overflow leaves the list empty.
    void SetUVTiles(const Vector4f* rectangles, std::size_t count);
    const std::vector<Vector4f>& GetUVTiles() const { return m_UVTiles; }
    const UVAnimation& GetUVAnimation() const { return m_UVAnimation; }
    // The texture rectangle a particle shows now.
    Vector4f GetParticleTile(const Particle& particle) const;

    // Recomputes both bounds from the emitter's particles.
    void UpdateBounds();
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    const AABB& GetLocalBounds() const { return m_LocalBounds; }

    // Stored settings, read and written directly by scripts.
    float m_CameraVelocityScale = 0.0f;
    int m_StretchParticles = kLegacyParticleBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;

protected:
    void UpdateLocalAABB() override;

private:
    UVAnimation m_UVAnimation;
    std::vector<Vector4f> m_UVTiles;
    AABB m_WorldBounds = AABB::zero;
    AABB m_LocalBounds = AABB::zero;
};

template <class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", kParticleFieldHideInEditor);
    transfer.Transfer(m_LengthScale, "m_LengthScale", kParticleFieldHideInEditor);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}
