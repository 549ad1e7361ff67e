#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class ForwardRenderLoop;
class GfxDevice;
class Light;
class Material;
class RenderTexture;
class Shader;
class VertexLitRenderLoop;

// Queues up to this one are opaque; the transparent pass starts after it.
constexpr int kOpaqueQueueLast = 2500;
constexpr int kTransparentQueueFirst = kOpaqueQueueLast + 1;
constexpr int kQueueEnd = 5000;

// One drawable unit: a renderer together with one of its material slots.
struct RenderObjectData
{
    Material* material;
    std::int16_t queue;
    std::uint16_t subsetIndex;
    std::int32_t materialIndex;
    // The combined mesh's instance ID; 0 when not statically batched.
    std::int32_t staticBatchID;
    // Larger is nearer: opaque lists sort it descending, transparent ones ascending.
    float sortDistance;
    VisibleNode* node;
    Shader* shader;
};
using RenderObjectList = dynamic_array<RenderObjectData>;

// A pass of an object: the pass index in bits 0 to 7, loop-specific flags above.
struct RenderPassEntry
{
    std::int32_t objectIndex;
    std::uint32_t packed;
};

// What one camera keeps from frame to frame to draw its visible list.
class RenderLoop
{
public:
    static constexpr int kMaxTempBuffers = 8;

    explicit RenderLoop(Camera& owner);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    Camera& camera;
    Matrix4x4f worldToCamera;
    Vector3f cameraPosition;
    bool orthographicSort = false;
    int queueMin = 0;
    int queueMax = 0;
    ShadowCullData lightCullParameters;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    std::unique_ptr<ForwardRenderLoop> forwardLoop;
    std::unique_ptr<VertexLitRenderLoop> vertexLitLoop;
    RenderTexture* tempBuffers[kMaxTempBuffers] = {};
    int tempBufferCount = 0;
    ImageFilters imageFilters;
};

// renderingPath: 0 vertex-lit, 1 forward; 2 is refused with an error.
void DoRenderLoop(RenderLoop& loop, int renderingPath, VisibleNodes& nodes);
void ReleaseTempBuffers(RenderLoop& loop);
// Draws the nodes with the replacement shader's techniques chosen by the
// value of tag in each material's shader; without lights, fog or batching.
void RenderSceneShaderReplacement(VisibleNodes& nodes, Shader& replacement, const std::string& tag);

// "ENABLE_LOD_FADE" stays off only at the 0.999 that means "no fade".
void SetObjectScaleAndLodFade(GfxDevice& device, float lodFade, float invScale);
// Registers the keyword SetObjectScaleAndLodFade switches; once at start-up.
void RegisterLodFadeKeyword();

// The first min(count, device lights) lights go to slots 0, 1, … and only
// those stay enabled.
void SetupVertexLightList(int count, Light* const* lights);

// Calls the render manager's renderables as a loop walks up the queues of
// [queueMin, queueMax): each once, after the objects of lower queues and
// before those of higher ones.
class RenderableCalls
{
public:
    explicit RenderableCalls(int queueMin);
    // Calls the renderables up to and including queue.
    void CallUpTo(int queue);
    // Calls those still left below queueMax.
    void CallRemaining(int queueMax);

private:
    const RenderManager::Renderables& m_Renderables;
    RenderManager::Renderables::const_iterator m_Next;
};

// The soft-vegetation option bit when the quality level allows it.
std::uint32_t GetAvailablePassOptions();
// Whether passes for RGBM-encoded lightmaps are drawn, as the device's capabilities allow.
bool UsesRGBMLightmapPasses();
// Set while the sRGB write of the loops' draws is wanted: linear space and a
// target that takes sRGB writes.
bool ComputeSRGBWrite(const RenderLoop& loop, bool linear);
// The lightmap light mode matching the object: VERTEX, VERTEXLM or VERTEXLMRGBM.
int VertexLightModeFor(bool lightmapped, bool rgbm);

// What both loops compare between consecutive passes before they set a pass
// up again; each loop adds its lights.
struct ObjectDrawState
{
    int rendererKind = 0;
    std::uint32_t transformType = 0;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    int lightmapIndex = -1;
    Vector4f lightmapScaleOffset;

    ObjectDrawState() = default;
    ObjectDrawState(const RenderObjectData& object, float objectInvScale, float objectLodFade, int subShader,
                    int pass);
    // Scale and fade within their tolerances, the rest exactly.
    bool Matches(const ObjectDrawState& other) const;
};

// The renderer's lightmap textures and keywords for the draws that follow.
void SetupObjectLightmaps(const ObjectDrawState& state, bool vertexPass);
