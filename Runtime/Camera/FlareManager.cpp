/*
 * Keeps the flare sources in numbered slots and draws them as textured quads for the current
 * camera. Sources take a slot, refresh it through UpdateFlare and free it again; each registered
 * camera owns a fade vector indexed by the same slot numbers, so both must grow together.
 * RenderFlares first moves the camera's fades according to screen position and ray tests, then
 * transforms each source that is still lit into view space and hands it to DrawFlare, which
 * streams one quad per element. A camera without a fade vector draws nothing.
 */
#include "Runtime/Camera/FlareManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayout.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Hidden, not saved and not unloaded with the level.
constexpr int kHiddenAndNotSaved = 13;
// A flare fades in within a third of a second, out within two thirds.
constexpr float kFadeSpeed = 3.0f;
// A directional source has no distance of its own, so its occlusion ray runs this far; colliders
// beyond that do not hide the flare.
constexpr float kDirectionalRayLength = 10000.0f;
// Position, colour and first texture coordinate.
constexpr std::uint32_t kFlareChannels = 1u | 4u | 8u;
constexpr int kVerticesPerElement = 4;
constexpr int kTrianglesPerElement = 2;
// A quad turned towards the screen centre reaches as far as an upright one.
constexpr float kRotatedReach = 1.4f;
constexpr float kElementScale = 0.01f;

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
// Position takes 12 bytes, colour 4 and the two coordinates 8. The field order has to match
// kFlareChannels, because DrawFlare writes these records straight into the vertex chunk.
static_assert(sizeof(FlareVertex) == 24, "flare vertices are streamed as position, colour bytes and uv0");

// Whether the source of entry is on camera's screen, in front of its far
// plane and not hidden behind a collider.
bool IsFlareVisible(Camera& camera, const FlareEntry& entry)
{
    const Vector3f cameraPosition = camera.GetWorldPosition();
    const Vector3f viewport = camera.WorldToViewportPoint(entry.directional ? cameraPosition + entry.position
                                                                            : entry.position);
    // Directional sources skip the far plane test, since their position field holds a direction
    // and not a place.
    if (!entry.directional && viewport.z >= camera.GetFar())
        return false;
    if (!(viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f))
        return false;
    // Without a physics manager nothing can be ray tested, so being on screen is enough.
    if (GetPhysicsManager() == nullptr)
        return true;
    // The ray hits just the layers that are not ignored: ignoreLayers of 4 leaves every bit but
    // the third set.
    const int rayMask = ~entry.ignoreLayers;
    // The stored axis points the way the source shines, so the ray towards the source runs against
    // it.
    if (entry.directional)
        return !RaycastTest(Ray(cameraPosition, -entry.position), kDirectionalRayLength, rayMask);
    const Vector3f toSource = entry.position - cameraPosition;
    const float distance = Magnitude(toSource);
    // The ray ends at the source, so a collider behind it does not hide the flare.
    return !RaycastTest(Ray(cameraPosition, toSource / distance), distance, rayMask);
}

Flare* ResolveFlare(int instanceID)
{
    // Entries store an instance ID instead of a pointer, and RenderFlares skips those whose flare
    // no longer resolves.
    PPtr<Flare> reference;
    reference.SetInstanceID(instanceID);
    return reference.Resolve();
}

// Rises by the whole step and falls by half of it, stopping at 1 and 0. With a step of 0.3, a fade
// of 0.5 goes to 0.8 when visible and to 0.35 when hidden.
float FadeTowards(float fade, float target, float step)
{
    if (target > fade)
        return std::min(1.0f, fade + step);
    if (target < fade)
        return std::max(0.0f, fade - step * 0.5f);
    return fade;
}

void SetGlobalFlareTexture(Texture* texture)
{
    // Interned per call: interned names are forgotten at shut-down, the manager is not.
    const FastPropertyName flareTexture("_FlareTexture");
    if (Glazier::PropertySheet* globals = Glazier::GetGlobalProperties())
        globals->SetTexture(flareTexture.index, texture);
}

ColorRGBAf Scaled(const ColorRGBAf& color, float scale)
{
    return ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
}

ColorRGBAf ElementColor(const FlareElement& element, const ColorRGBAf& sourceColor, float brightness)
{
    // An element that ignores the source's colour is scaled by brightness whatever m_Fade says;
    // the flag counts only for lit elements.
    if (!element.m_UseLightColor)
        return Scaled(element.m_Color, brightness);
    const ColorRGBAf& c = element.m_Color;
    const ColorRGBAf lit(c.r * sourceColor.r, c.g * sourceColor.g, c.b * sourceColor.b, c.a * sourceColor.a);
    return element.m_Fade ? Scaled(lit, brightness) : lit;
}

void WriteElementQuad(const FlareElement& element, const FlareImageRect& rect, const Vector3f& viewPos,
                      float dirX, float dirY, float brightness, const ColorRGBAf& sourceColor,
                      FlareVertex* out)
{
    // viewPos.z is negative in front of the camera; keeping its sign keeps the
    // quad's size on screen the same at any distance.
    const float h = element.m_Size * viewPos.z * (element.m_Zoom ? brightness * kElementScale : kElementScale);
    // An upright quad has a = c = h, half its side. Size 0.5 without zoom at z = -10 gives h =
    // -0.05, a quad 0.1 wide. When rotated, (a, c) follows the direction from the screen centre to
    // the source, so one corner points along that line; 1.4 is close to the square root of 2, the
    // reach of an upright corner.
    const float a = element.m_Rotate ? kRotatedReach * h * dirX : h;
    const float c = element.m_Rotate ? kRotatedReach * h * dirY : h;
    const float t = element.m_Position;
    // Position 0 sits on the source, 1 on the screen centre and larger values on the far side: x =
    // 4 with position 1.5 gives -2.
    const float px = (1.0f - t) * viewPos.x;
    const float py = (1.0f - t) * viewPos.y;
    const float pz = viewPos.z;
    const ColorRGBA32 color = ColorRGBABytes::FromColorRGBA(ElementColor(element, sourceColor, brightness));
    const float uLeft = rect.x0;
    const float uRight = rect.x1;
    // The rectangle measures y from the top while v runs from the bottom, so the top half, y 0 to
    // 0.5, becomes v 1 to 0.5.
    const float vTop = 1.0f - rect.y0;
    const float vBottom = 1.0f - rect.y1;
    // Because h is negative, subtracting it moves right and up: the corners of an upright quad run
    // top right, top left, bottom left, bottom right, and the texture coordinates follow that
    // order.
    out[0] = {Vector3f(px - a, py - c, pz), color, uRight, vTop};
    out[1] = {Vector3f(px + c, py - a, pz), color, uLeft, vTop};
    out[2] = {Vector3f(px + a, py + c, pz), color, uLeft, vBottom};
    out[3] = {Vector3f(px - c, py + a, pz), color, uRight, vBottom};
}
} // namespace

FlareManager& GetFlareManager()
{
    // Lives until the process ends: lights and lens flares may leave it at any
    // point of shut-down.
    static FlareManager* manager = new FlareManager();
    return *manager;
}

int FlareManager::AddFlare()
{
    for (std::size_t slot = 0; slot < m_Flares.size(); ++slot)
    {
        if (m_Flares[slot].used)
            continue;
        m_Flares[slot].used = true;
        // The freed slot still holds the fades of its former source; without the reset the new
        // flare would start partly lit.
        for (auto& [camera, fades] : m_Fades)
            fades[slot] = 0.0f;
        return static_cast<int>(slot);
    }
    m_Flares.emplace_back();
    // Each camera's vector gains the new slot too, so that a slot number valid in m_Flares is
    // valid in all of them.
    for (auto& [camera, fades] : m_Fades)
        fades.push_back(0.0f);
    return GetSlotCount() - 1;
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional,
                               float brightness, const ColorRGBAf& color, int layerBit, int ignoreLayers)
{
    if (!IsSlot(handle))
        return;
    FlareEntry& entry = m_Flares[static_cast<std::size_t>(handle)];
    entry.color = color;
    entry.position = position;
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.layerBit = layerBit;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.directional = directional;
}

void FlareManager::DeleteFlare(int handle)
{
    // Handles are indices, so erasing the entry would shift the handles of later sources; it is
    // only marked free.
    if (IsSlot(handle))
        m_Flares[static_cast<std::size_t>(handle)].used = false;
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Adding a camera that is already registered starts its fades again from 0.
    m_Fades[&camera].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Fades.erase(&camera);
}

std::vector<float>* FlareManager::GetFades(const Camera& camera)
{
    const auto found = m_Fades.find(&camera);
    return found != m_Fades.end() ? &found->second : nullptr;
}

Material* FlareManager::GetFlareMaterial()
{
    // The material is created on first use and again whenever the reference stops resolving.
    if (Material* material = m_FlareMaterial.Resolve())
        return material;
    auto* shader = DynamicCast<Shader>(
        GetBuiltinResourceAccess().GetBuiltinResource("Internal-Flare.shader", Shader::kClassID));
    m_FlareMaterial = shader != nullptr ? Material::CreateMaterial(*shader, kHiddenAndNotSaved) : nullptr;
    return m_FlareMaterial.Resolve();
}

void FlareManager::UpdateFades(Camera& camera)
{
    std::vector<float>* fades = GetFades(camera);
    if (fades == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    // While playing, the step follows the frame time: 0.1 s gives 0.3. Otherwise it is 3, enough
    // to reach either target in one call, even at half speed.
    const float step = GetPlayingFlag() && time != nullptr ? kFadeSpeed * time->GetDeltaTime() : kFadeSpeed;
    for (std::size_t slot = 0; slot < m_Flares.size(); ++slot)
    {
        const FlareEntry& entry = m_Flares[slot];
        // A source whose own layer is ignored keeps its fade unchanged. This also passes over a
        // fresh entry: its ignoreLayers of -1 inverts to 0 until UpdateFlare fills it.
        if (!entry.used || (entry.layerBit & ~entry.ignoreLayers) == 0)
            continue;
        const float target = IsFlareVisible(camera, entry) ? 1.0f : 0.0f;
        (*fades)[slot] = FadeTowards((*fades)[slot], target, step);
    }
}

void FlareManager::RenderFlares()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    Material* material = GetFlareMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (camera == nullptr || shader == nullptr)
        return;
    // Directional flares are placed at twice the near distance, 0.6 for a near plane of 0.3 and a
    // unit axis, which keeps a centred one beyond the near plane.
    const float nearTwice = 2.0f * camera->GetNear();
    UpdateFades(*camera);
    const std::vector<float>* fades = GetFades(*camera);
    if (fades == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    // DrawFlare's vertices are already in view space, so both matrices must be identity. The loop
    // below skips with continue and never returns, so the saved matrices are always restored.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();

    const Texture* previousTexture = nullptr;
    const ChannelBindings* channels = nullptr;
    for (std::size_t slot = 0; slot < m_Flares.size(); ++slot)
    {
        const FlareEntry& entry = m_Flares[slot];
        const float fade = (*fades)[slot];
        if (!entry.used || fade <= 0.0f)
            continue;
        Flare* flare = ResolveFlare(entry.flare);
        if (flare == nullptr)
            continue;
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // A direction is rotated without the camera's translation, so a directional flare stays
        // put as the camera moves.
        const Vector3f viewPos = entry.directional ? worldToCamera.MultiplyVector3(-entry.position * nearTwice)
                                                   : worldToCamera.MultiplyPoint3(entry.position);
        // Neighbouring slots that share a texture reuse the pass; a new texture is made global
        // before the pass is set again.
        if (texture != previousTexture)
        {
            SetGlobalFlareTexture(texture);
            channels = material->SetPassWithShader(0, *shader, 0);
            previousTexture = texture;
        }
        if (channels != nullptr)
            DrawFlare(*flare, viewPos, fade * entry.brightness, entry.color, *channels);
    }
    RestoreDeviceMatrices(device, saved);
}

void DrawFlare(Flare& flare, const Vector3f& viewPos, float brightness, const ColorRGBAf& sourceColor,
               const ChannelBindings& channels)
{
    float halfTexelX = 0.0f;
    float halfTexelY = 0.0f;
    flare.GetHalfTexel(halfTexelX, halfTexelY);
    // A source almost at the screen centre has no usable direction, so a fixed one avoids dividing
    // by a length near zero.
    float dirX = 1.0f;
    float dirY = 0.0f;
    const float lengthSquared = viewPos.x * viewPos.x + viewPos.y * viewPos.y;
    if (lengthSquared > 0.00001f)
    {
        const float length = std::sqrt(lengthSquared);
        dirX = viewPos.x / length;
        dirY = viewPos.y / length;
    }
    if (flare.GetUseFog())
    {
        if (const RenderSettings* settings = GetRenderSettings())
            brightness *= 1.0f - settings->GetFogDensityFactor(viewPos.z);
    }
    const std::vector<FlareElement>& elements = flare.GetElements();
    if (elements.empty())
        return;
    const int vertexCount = kVerticesPerElement * static_cast<int>(elements.size());
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Three elements ask for 12 vertices and later draw 6 triangles; no indices are requested for
    // quads. If no chunk is available, this flare is not drawn.
    if (!vbo.GetChunk(kFlareChannels, vertexCount, 0, kDrawQuads, &vertexData, &indexData))
        return;
    auto* out = static_cast<FlareVertex*>(vertexData);
    for (const FlareElement& element : elements)
    {
        const FlareImageRect rect =
            GetFlareImageRect(flare.GetTextureLayout(), element.m_ImageIndex, halfTexelX, halfTexelY);
        WriteElementQuad(element, rect, viewPos, dirX, dirY, brightness, sourceColor, out);
        out += kVerticesPerElement;
    }
    // The chunk is released with its final vertex count before it is drawn.
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(channels, kTrianglesPerElement * static_cast<int>(elements.size()));
}
