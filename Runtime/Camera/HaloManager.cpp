/*
 * Keeps the level's halos in a list and turns them into one triangle strip per camera. Lights and
 * components reach an entry through the handle that AddHalo gives out. When the render manager
 * calls RenderRenderable, BuildHaloStrip moves each entry into view space, culls and fades it and
 * writes its vertices straight into the device's dynamic buffer. FinishLoad has to run first,
 * since it registers the manager for drawing and makes the material that managers share.
 */
#include "Runtime/Camera/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
// Position, colour and the first uv.
constexpr std::uint32_t kHaloChannels = 1u | 4u | 8u;
constexpr int kTrianglesPerHalo = HaloManager::kVerticesPerHalo - 2;
// The centre is pulled towards the camera by this share of the size.
constexpr float kCentrePull = 0.333f;

// Engine-wide; a destroyed material reads as none and is made again.
PPtr<Material> gHaloMaterial;

struct RingPoint
{
    float dx, dy, u, v;
};
// The ninth point repeats the first so that the fan closes.
constexpr RingPoint kRing[9] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},   {0, -1, 0.5f, 0}, {1, -1, 1, 0},    {1, 0, 1, 0.5f},
                                {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},    {-1, 0, 0, 0.5f}};

// Halos between one and two sizes in front of the camera fade out towards it.
ColorRGBA32 FadedColor(const ColorRGBA32& color, float depth, float size)
{
    // View space looks down negative z, so depth is negative in front of the camera. This return
    // also catches a size of zero, which keeps the division below from being reached with it.
    if (depth <= -2.0f * size)
        return color;
    // Runs from 0 at one size away to 255 at two. With size 2 and depth -3, k is floor(382.5 - 255
    // + 0.5) = 128, and a channel of 200 becomes 200 * 128 >> 8 = 100. BuildHaloStrip drops
    // anything nearer than one size, so k does not go negative here.
    const int k = static_cast<int>(std::floor(-255.0f * depth / size - 255.0f + 0.5f));
    const auto scale = [k](std::uint8_t c) { return static_cast<std::uint8_t>((c * k) >> 8); };
    return ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
}

// The ring as a fan around the centre, written as a strip with the centre
// doubled at both ends so neighbouring halos join through degenerate triangles.
HaloVertex* WriteHalo(const Vector3f& view, float size, const ColorRGBA32& color, HaloVertex* out)
{
    // Adding to z moves the centre nearer, making the disc a shallow cone. The vertex count has to
    // stay equal to kVerticesPerHalo: one centre, nine pairs of centre and ring point, then two
    // more centres, 1 + 18 + 2 = 21.
    const HaloVertex centre {Vector3f(view.x, view.y, view.z + kCentrePull * size), color, Vector2f(0.5f, 0.5f)};
    *out++ = centre;
    for (const RingPoint& point : kRing)
    {
        *out++ = centre;
        *out++ = HaloVertex {Vector3f(view.x + point.dx * size, view.y + point.dy * size, view.z), color,
                             Vector2f(point.u, point.v)};
    }
    *out++ = centre;
    *out++ = centre;
    return out;
}
} // namespace

// The caller provides room for 21 vertices for each halo considered, not just for those that end
// up visible. A count of zero or less writes nothing and returns 0.
int BuildHaloStrip(const HaloEntry* halos, int count, const Matrix4x4f& worldToCamera, std::uint32_t cullingMask,
                   HaloVertex* out)
{
    const int considered = std::min(count, HaloManager::kMaxDrawnHalos);
    int drawn = 0;
    for (int i = 0; i < considered; ++i)
    {
        const HaloEntry& halo = halos[i];
        const Vector3f view = worldToCamera.MultiplyPoint3(halo.position);
        const float size = halo.size;
        // Drops halos behind the camera or nearer than one size: with size 2, a z of -1.5 is
        // skipped and -2 is kept, though faded to nothing. layerBit is a mask, not a layer number.
        // A skipped halo leaves no gap, because out advances only on a write.
        if (view.z > -size || (static_cast<std::uint32_t>(halo.layerBit) & cullingMask) == 0)
            continue;
        out = WriteHalo(view, size, FadedColor(halo.color, view.z, size), out);
        ++drawn;
    }
    return drawn;
}

HaloManager::HaloManager(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

HaloManager::~HaloManager()
{
    // The render manager holds a reference to this object, so it has to let go before the object
    // dies. It may itself be gone already at shut-down.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterRenderable(*this);
}

void HaloManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // A second awake must not draw every halo twice.
        manager->UnregisterRenderable(*this);
        manager->RegisterRenderable(*this, kRenderQueue);
    }
    // The material outlives any one level's manager. If the shader is not found it stays null,
    // nothing is drawn, and the next FinishLoad tries again.
    if (gHaloMaterial.Resolve() != nullptr)
        return;
    if (auto* shader = DynamicCast<Shader>(
            GetBuiltinResourceAccess().GetBuiltinResource("Internal-Halo.shader", Shader::kClassID)))
        gHaloMaterial = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
}

Material* HaloManager::GetHaloMaterial()
{
    return gHaloMaterial.Resolve();
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // Entries are appended and erased in place, so the last one holds the highest handle and the
    // sum is unique among live halos. A number can come back: with 1, 2 and 3 present, deleting 3
    // makes the next halo 3 again, while deleting 2 makes it 4.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                             int layerBit)
{
    const auto found =
        std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (found == m_Halos.end())
        return;
    found->position = position;
    found->color = color;
    found->size = size;
    found->layerBit = layerBit;
}

void HaloManager::DeleteHalo(int handle)
{
    const auto found =
        std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

void HaloManager::RenderRenderable()
{
    Material* material = GetHaloMaterial();
    const RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (m_Halos.empty() || material == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    const int considered = std::min(static_cast<int>(m_Halos.size()), kMaxDrawnHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* noIndices = nullptr;
    // Asks for the worst case, as the number of visible halos is known only after the strip is
    // built.
    if (!vbo.GetChunk(kHaloChannels, kVerticesPerHalo * considered, 0, kDrawTriangleStrip, &vertices, &noIndices))
        return;
    const int drawn = BuildHaloStrip(m_Halos.data(), considered, camera->GetWorldToCameraMatrix(),
                                     camera->GetCullingMask(), static_cast<HaloVertex*>(vertices));
    // Hands back the chunk with the count really written. This comes before the early return
    // below, because a chunk that was obtained must be released even when every halo was culled.
    vbo.ReleaseChunk(kVerticesPerHalo * drawn, 0);
    if (drawn == 0 || shader == nullptr)
        return;
    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    // The vertices are already in view space.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    // No channels means the pass could not be set; the draw is skipped but the matrices are still
    // restored.
    if (const ChannelBindings* channels = material->SetPassWithShader(0, *shader, 0))
        vbo.DrawChunk(*channels, kTrianglesPerHalo * drawn);
    RestoreDeviceMatrices(device, saved);
}
