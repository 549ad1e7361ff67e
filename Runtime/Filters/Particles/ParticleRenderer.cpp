/*
 * Turns each legacy particle into one view-space quad and keeps the bounds and texture tiles that
 * go with it. UpdateRenderer hides the renderer while the emitter is empty and otherwise marks the
 * bounds dirty, so that UpdateBounds measures the particles again. Render gathers the camera's
 * data in the particles' space and hands it to RenderParticles, which sorts if the mode asks for
 * it, fills a vertex chunk through LegacyDraw::Corners and GetParticleTile, and draws under an
 * identity view matrix. An empty tile list stands for the whole texture.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Position, normal, colour and first texture coordinate.
constexpr std::uint32_t kLegacyParticleChannels = 0xF;
// Compared with squared values: a speed below about 0.0032 counts as standing still.
constexpr float kMinSqrLength = 1e-5f;
// Half the square root of two: how far a square of side 1 reaches when turned about its centre.
constexpr float kHalfDiagonal = 0.70710677f;

// Keys of the SortedBillboard draw; shared by every renderer, only grows.
std::vector<float>& SortScratch()
{
    static std::vector<float> keys;
    return keys;
}

// Farthest (smallest view depth) first; the emitter's array is reordered,
// so a draw after little motion finds it nearly sorted.
void GnomeSortByDepth(ParticleArray& particles, const Matrix4x4f& view)
{
    const std::size_t count = particles.size();
    std::vector<float>& keys = SortScratch();
    if (keys.size() < count)
        keys.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // View z from the third row of the column-major matrix. The translation, view[14], is left
        // out because it shifts every key alike and cannot change the order.
        keys[i] = view[2] * p.x + view[6] * p.y + view[10] * p.z;
    }
    std::size_t i = 0;
    while (i + 1 < count)
    {
        // Keys and particles swap together so that an index keeps meaning the same particle. After
        // a swap the walk steps back to compare the moved one with its new neighbour: -5, -9, -7
        // becomes -9, -5, -7 and then -9, -7, -5. Equal keys stay put, which lets the walk end.
        if (keys[i] > keys[i + 1])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            if (i > 0)
                --i;
        }
        else
            ++i;
    }
}

Vector2f Normalize2(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? Vector2f(x / length, y / length) : Vector2f(0.0f, 0.0f);
}

// Per draw: the size clamp, the mode's axes and the stretch settings.
struct LegacyDraw
{
    const LegacyParticleView& view;
    int mode;
    float slope;
    float intercept;
    Vector3f right;
    Vector3f up;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
    // Until the first rotated particle the flat modes clamp at the depth of
    // the quad's nearest reach.
    bool seenRotation = false;

    // The limit is a share of the view's width at depth z. With slope -0.5 and intercept 0, a
    // particle of size 3 at z = -4 is limited to 2, so its half size is 1.
    float HalfSize(float size, float z) const { return std::min(size, slope * z + intercept) * 0.5f; }

    // Times the velocity, the factor gives a length of velocityScale * speed + lengthScale * size.
    // Speed 4, size 0.5 and scales 0.1 and 2 give 0.1 + 0.25 = 0.35, a streak of 1.4.
    float StretchFactor(const Vector3f& relative, float size) const
    {
        const float sqrSpeed = SqrMagnitude(relative);
        return sqrSpeed > kMinSqrLength ? velocityScale + lengthScale * size / std::sqrt(sqrSpeed) : 0.0f;
    }

    // Writes view-space corners; for an unrotated billboard they run top left, top right, bottom
    // right, bottom left. RenderParticles pairs its texture coordinates with this order.
    void Corners(const Particle& particle, Vector3f (&out)[4])
    {
        const Matrix4x4f& vm = view.viewMatrix;
        const Vector3f p = vm.MultiplyPoint3(particle.position);
        const float s = std::sin(particle.rotation);
        const float k = std::cos(particle.rotation);
        switch (mode)
        {
        case kLegacyParticleBillboard:
        case kLegacyParticleSortedBillboard:
        {
            // Offsetting after the view transform keeps the quad parallel to the view plane.
            // Positive rotation turns it clockwise: at a quarter turn s is 1 and k is 0, and the
            // first corner moves from (-h, h) to (h, h).
            const float h = HalfSize(particle.size, p.z);
            out[0] = Vector3f(p.x - k * h + s * h, p.y + s * h + k * h, p.z);
            out[1] = Vector3f(p.x + k * h + s * h, p.y - s * h + k * h, p.z);
            out[2] = Vector3f(p.x + k * h - s * h, p.y - s * h - k * h, p.z);
            out[3] = Vector3f(p.x - k * h - s * h, p.y + s * h - k * h, p.z);
            return;
        }
        case kLegacyParticleStretch:
        {
            const Vector3f relative = particle.velocity - cameraVelocityScale * view.cameraVelocity;
            const float stretch = StretchFactor(relative, particle.size);
            const Vector3f tail = vm.MultiplyPoint3(particle.position - stretch * relative);
            const float h = HalfSize(particle.size, tail.z);
            const Vector3f d = p - tail;
            // The cross product of the eye-to-particle vector and the streak is at right angles to
            // both, so it widens the streak across the line of sight. It is zero for a particle
            // without stretch or one moving along that line, and the quad then has no area.
            const Vector2f o = Normalize2(p.y * d.z - p.z * d.y, p.z * d.x - p.x * d.z);
            out[0] = Vector3f(p.x + o.x * h, p.y + o.y * h, p.z);
            out[1] = Vector3f(tail.x + o.x * h, tail.y + o.y * h, tail.z);
            out[2] = Vector3f(tail.x - o.x * h, tail.y - o.y * h, tail.z);
            out[3] = Vector3f(p.x - o.x * h, p.y - o.y * h, p.z);
            return;
        }
        case kLegacyParticleForwardStretch:
        {
            const Vector3f relative = particle.velocity - cameraVelocityScale * view.cameraVelocity;
            const float stretch = StretchFactor(relative, particle.size);
            const Vector3f b = vm.MultiplyPoint3(particle.position + stretch * relative);
            const float h = HalfSize(particle.size, b.z);
            float ex = b.x - p.x;
            float ey = b.y - p.y;
            // A streak seen end on has no direction on the screen; the x axis stands in and keeps
            // the division by length valid.
            if (ex * ex + ey * ey < kMinSqrLength)
            {
                ex = 1.0f;
                ey = 0.0f;
            }
            const float length = std::sqrt(ex * ex + ey * ey);
            const float nx = -ey / length * h;
            const float ny = ex / length * h;
            out[0] = Vector3f(p.x + nx, p.y + ny, p.z);
            out[1] = Vector3f(b.x + nx, b.y + ny, b.z);
            out[2] = Vector3f(b.x - nx, b.y - ny, b.z);
            out[3] = Vector3f(p.x - nx, p.y - ny, p.z);
            return;
        }
        case kLegacyParticleHorizontalBillboard:
        case kLegacyParticleVerticalBillboard:
        {
            if (particle.rotation != 0.0f)
                seenRotation = true;
            // The flag stays set for the rest of the draw, so one rotated particle also changes
            // the clamp of those after it. Subtracting from z raises the limit in perspective:
            // with slope -0.5 and size 2, by about 0.71.
            const float depth = seenRotation ? p.z : p.z - kHalfDiagonal * particle.size;
            const float h = HalfSize(particle.size, depth);
            const Vector3f r = right * h;
            const Vector3f u = up * h;
            const Vector3f& at = particle.position;
            // Built along right and up in the particles' space and only then moved to view space,
            // so the quad lies in the plane of those axes instead of the view plane.
            out[0] = vm.MultiplyPoint3(at + (s - k) * r + (s + k) * u);
            out[1] = vm.MultiplyPoint3(at + (k + s) * r + (k - s) * u);
            out[2] = vm.MultiplyPoint3(at + (k - s) * r - (s + k) * u);
            out[3] = vm.MultiplyPoint3(at - (k + s) * r + (s - k) * u);
            return;
        }
        default:
            // An unknown mode draws nothing visible: all corners at the particle.
            std::fill(std::begin(out), std::end(out), p);
            return;
        }
    }
};

// The emitter's placement without scale.
void GetPose(const Transform* transform, Vector3f& position, Quaternionf& rotation)
{
    position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle)
{
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::Reset()
{
    Super::Reset();
    // These repeat the member initialisers in the header; the two sets must be changed together.
    m_CameraVelocityScale = 0.0f;
    m_StretchParticles = kLegacyParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also turns NaN into 0, since NaN fails every ordered comparison.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
}

void ParticleRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Transfer stores the tile counts but not the rectangles, so they are built again here; a list
    // given to SetUVTiles does not survive a load.
    GenerateUVTiles();
}

void ParticleRenderer::GenerateUVTiles()
{
    // Both are divisors below, so they must be at least 1.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    const int x = m_UVAnimation.xTile;
    const int y = m_UVAnimation.yTile;
    m_UVTiles.clear();
    // One tile is the whole texture.
    const long long count = static_cast<long long>(x) * y;
    if (count == 1)
        return;
    const float width = 1.0f / static_cast<float>(x);
    const float height = 1.0f / static_cast<float>(y);
    m_UVTiles.resize(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i)
    {
        const long long row = i / x;
        // Tiles run left to right from the top row down, while v grows upwards. With 4 by 2 tiles,
        // index 5 is row 1, column 1 and gives (0.25, 0, 0.25, 0.5).
        m_UVTiles[static_cast<std::size_t>(i)] =
            Vector4f(width * static_cast<float>(i - row * x), 1.0f - height - static_cast<float>(row) * height, width,
                     height);
    }
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = tiles;
    GenerateUVTiles();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = tiles;
    GenerateUVTiles();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles) { m_UVAnimation.cycles = std::max(cycles, 0.0f); }

void ParticleRenderer::SetUVTiles(const Vector4f* rectangles, std::size_t count)
{
    // The list is emptied before the copy, so the rectangles must not point into this renderer's
    // own list.
    m_UVTiles.clear();
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(Vector4f))
        return;
    m_UVTiles.assign(rectangles, rectangles + count);
}

Vector4f ParticleRenderer::GetParticleTile(const Particle& particle) const
{
    if (m_UVTiles.empty())
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    // The share of life left: 1 at birth, 0 at the end. Without a start energy the particle counts
    // as being at the end.
    const float life =
        particle.startEnergy > 0.0f ? std::clamp(particle.energy / particle.startEnergy, 0.0f, 1.0f) : 0.0f;
    const std::size_t tileCount = m_UVTiles.size();
    // With 8 tiles, 2 cycles and a quarter of the life left, frame 12 of 16 shows tile 12 % 8 = 4.
    // At life 0 the frame equals totalFrames, and the modulo keeps the index inside the list.
    const int totalFrames = static_cast<int>(static_cast<float>(tileCount) * m_UVAnimation.cycles);
    const unsigned frame = static_cast<unsigned>(static_cast<float>(totalFrames) * (1.0f - life));
    return m_UVTiles[frame % tileCount];
}

void ParticleRenderer::UpdateRenderer()
{
    GameObject* gameObject = GetGameObject();
    const ParticleEmitter* emitter = gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
    if (emitter != nullptr)
    {
        const bool hasParticles = emitter->GetParticleCount() != 0;
        // Must precede the base update, which reads the flag to decide on scene membership. The
        // bounds are marked dirty as well, because particles move without any transform change.
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    }
    else
        SetUpdateListMembership(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateBounds()
{
    GameObject* gameObject = GetGameObject();
    ParticleEmitter* emitter = gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
    if (emitter == nullptr)
    {
        m_WorldBounds = AABB::zero;
        m_LocalBounds = AABB::zero;
        return;
    }
    const EmitterParticleInfo& info = emitter->GetInfo();
    MinMaxAABB box = info.bounds;
    if (m_StretchParticles == kLegacyParticleStretch)
        for (const Particle& particle : emitter->GetParticles())
        {
            const float sqrSpeed = SqrMagnitude(particle.velocity);
            if (sqrSpeed > kMinSqrLength)
            {
                // The streak's tail as in StretchFactor, but from the particle's own velocity,
                // with no camera velocity.
                const float stretch = m_VelocityScale + m_LengthScale * particle.size / std::sqrt(sqrSpeed);
                box.Encapsulate(particle.position - particle.velocity * stretch);
            }
        }
    // A quad may face any way, so every axis grows by the half diagonal of the largest particle:
    // about 1.41 for size 2.
    const float grow = info.maxGrownSize * kHalfDiagonal;
    box.m_Min = box.m_Min - Vector3f(grow, grow, grow);
    box.m_Max = box.m_Max + Vector3f(grow, grow, grow);
    const AABB bounds = MinMaxToAABB(box);
    Vector3f position;
    Quaternionf rotation;
    GetPose(gameObject->QueryComponent<Transform>(), position, rotation);
    // The measured box is in the emitter's space. The other box follows from position and rotation
    // alone, since Render places the particles without scale too.
    if (info.useWorldSpace)
    {
        m_WorldBounds = bounds;
        m_LocalBounds = BoxInPoseSpace(bounds, position, rotation);
    }
    else
    {
        m_LocalBounds = bounds;
        m_WorldBounds = BoxTransformedByPose(bounds, position, rotation);
    }
}

void ParticleRenderer::UpdateLocalAABB()
{
    UpdateBounds();
    transformInfo.localAABB = m_LocalBounds;
}

void ParticleRenderer::UpdateTransformInfo()
{
    // The base call comes first: when the bounds are dirty it reaches UpdateLocalAABB, which also
    // brings m_WorldBounds up to date.
    Super::UpdateTransformInfo();
    // The world box comes from the particles, not from the local one under
    // the transform's scale.
    transformInfo.worldAABB = m_WorldBounds;
}

void ParticleRenderer::Render(int, const ChannelBindings& channels)
{
    GameObject* gameObject = GetGameObject();
    ParticleEmitter* emitter = gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (emitter == nullptr || emitter->GetParticleCount() == 0 || camera == nullptr)
        return;

    LegacyParticleView view;
    std::memcpy(view.viewMatrix.m_Data, GetGfxDevice().GetViewMatrix(), sizeof(view.viewMatrix.m_Data));
    view.cameraVelocity = camera->GetVelocity();
    const GameObject* cameraObject = camera->GetGameObject();
    const Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
    view.cameraForward = cameraTransform != nullptr ? RotateVector(cameraTransform->GetRotation(), Vector3f::zAxis)
                                                    : Vector3f::zAxis;
    view.farPlaneWidth = camera->GetFarPlaneWidth();
    view.farClip = camera->GetFar();
    view.orthographic = camera->GetOrthographic();
    const Transform* transform = gameObject->QueryComponent<Transform>();
    if (!emitter->GetInfo().useWorldSpace && transform != nullptr)
    {
        Matrix4x4f placed;
        // One matrix then takes a particle from emitter space to view space. The camera velocity
        // goes into emitter space instead, because it is subtracted from particle velocities
        // there.
        MultiplyMatrices3x4(view.viewMatrix, transform->GetLocalToWorldMatrixNoScale(), placed);
        view.viewMatrix = placed;
        view.cameraVelocity = transform->InverseTransformDirection(view.cameraVelocity);
    }
    RenderParticles(emitter->GetParticles(), view, channels);
}

void ParticleRenderer::RenderParticles(ParticleArray& particles, const LegacyParticleView& view,
                                       const ChannelBindings& channels)
{
    const std::size_t count = particles.size();
    if (count == 0)
        return;
    // View z is negative ahead of the camera, so a negative slope gives a positive limit: a far
    // plane 200 wide at distance 100 with maximum size 0.25 gives -0.5. An orthographic view has
    // the same limit at every depth. The starting right and up span the horizontal plane.
    LegacyDraw draw{view,
                    m_StretchParticles,
                    view.orthographic ? 0.0f : -(view.farPlaneWidth * m_MaxParticleSize) / view.farClip,
                    view.orthographic ? view.farPlaneWidth * m_MaxParticleSize : 0.0f,
                    Vector3f(1.0f, 0.0f, 0.0f),
                    Vector3f(0.0f, 0.0f, 1.0f),
                    m_CameraVelocityScale,
                    m_VelocityScale,
                    m_LengthScale};
    if (m_StretchParticles == kLegacyParticleVerticalBillboard)
    {
        // The quad stands upright and turns about y only: up crossed with a forward of (0, 0, 1)
        // gives a right of (1, 0, 0).
        draw.up = Vector3f(0.0f, 1.0f, 0.0f);
        draw.right = NormalizeSafe(Cross(draw.up, view.cameraForward));
    }
    // Must come before the vertex loop, which writes the quads in array order, so that nearer
    // particles are drawn over farther ones.
    if (m_StretchParticles == kLegacyParticleSortedBillboard)
        GnomeSortByDepth(particles, view.viewMatrix);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const int vertexCount = static_cast<int>(4 * count);
    void* vertices = nullptr;
    void* noIndices = nullptr;
    if (!vbo.GetChunk(kLegacyParticleChannels, vertexCount, 0, kDrawQuads, &vertices, &noIndices))
        return;
    // LegacyParticleVertex must keep the layout that kLegacyParticleChannels announces: 12 + 12 +
    // 4 + 8 = 36 bytes.
    auto* out = static_cast<LegacyParticleVertex*>(vertices);
    for (const Particle& particle : particles)
    {
        Vector3f corners[4];
        draw.Corners(particle, corners);
        const Vector4f tile = GetParticleTile(particle);
        // The tile's z and w are its width and height. Tile (0.25, 0, 0.25, 0.5) gives the first
        // corner (0.25, 0.5) and the third (0.5, 0).
        const Vector2f uvs[4] = {Vector2f(tile.x, tile.y + tile.w), Vector2f(tile.x + tile.z, tile.y + tile.w),
                                 Vector2f(tile.x + tile.z, tile.y), Vector2f(tile.x, tile.y)};
        for (int corner = 0; corner < 4; ++corner, ++out)
        {
            out->position = corners[corner];
            out->normal = Vector3f(0.0f, 0.0f, 1.0f);
            out->color = particle.color;
            out->uv = uvs[corner];
        }
    }
    vbo.ReleaseChunk(vertexCount, 0);
    Matrix4x4f saved;
    // Copied, because the memory behind the returned pointer may change with SetViewMatrix. It is
    // put back after the draw, since the next Render reads its view from the device.
    std::memcpy(saved.m_Data, device.GetViewMatrix(), sizeof(saved.m_Data));
    // The vertices are already in view space.
    device.SetViewMatrix(Matrix4x4f::identity.m_Data);
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        device.SetMaterialProperties(*block);
    // Two triangles for each quad: 3 particles make 12 vertices and 6 triangles.
    vbo.DrawChunk(channels, static_cast<int>(2 * count));
    device.SetViewMatrix(saved.m_Data);
}
