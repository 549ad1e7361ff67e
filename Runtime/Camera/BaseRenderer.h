#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Utilities/Prefetch.h"

class ChannelBindings;
class Material;
class MaterialPropertyBlock;
class Shader;

// Kind codes of the drawable classes; the render loops group draws by them.
enum RendererType : std::uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererParticle = 4,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererIntermediate = 7
};

// Where a renderer is drawn. Under a non-uniform scale worldMatrix keeps only
// position and rotation and the scale moves into the geometry and localAABB,
// so the device never renormalises sheared normals.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    // 1 / the uniform scale, for the device's normal rescaling; 1 otherwise.
    float invScale = 1.0f;
    // ScaleClass bits.
    std::uint32_t transformType = 0;
};

// What culling and the render loops see of anything drawable: placement,
// lightmap and shadow settings, property overrides and the draw itself. Not
// an engine object: components and one-frame draws both derive from it.
class BaseRenderer
{
public:
    // Renderer indices 254 and 255 mean "no lightmap"; 255 reads as -1.
    static constexpr int kNoLightmap = 255;
    static constexpr int kFirstUnlightmappedIndex = 254;

    explicit BaseRenderer(RendererType type) : rendererType(type) {}
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    virtual void Render(int subsetIndex, const ChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void BecameVisible() { isVisible = true; }
    virtual void BecameInvisible() { isVisible = false; }
    virtual int GetLayer() const = 0;
    // Subtracted from the sort distance.
    virtual float GetSortBias() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterial(int slot) const = 0;
    virtual int GetSubsetIndex(int slot) const { return slot; }
    // 0: not statically batched.
    virtual int GetStaticBatchIndex() const { return 0; }

    // The world bounds, recomputing the transform info first when a dirty
    // flag is set. Every reader of a renderer's bounds goes through here.
    const AABB& GetWorldState();
    const TransformInfo& GetTransformInfo() const { return transformInfo; }
    bool IsTransformInfoDirty() const { return transformDirty || boundsDirty; }
    // Starts fetching the dirty flags and the transform info, for a loop that
    // reads renderers scattered over the heap a few entries ahead.
    void PrefetchTransformInfo() const
    {
        // The dirty flags sit right before the transform info.
        PrefetchBytes(reinterpret_cast<const char*>(&transformInfo) - 1, sizeof(TransformInfo) + 1);
    }
    RendererType GetRendererType() const { return static_cast<RendererType>(rendererType); }
    bool GetIsVisible() const { return isVisible; }

    // -1 or 0..255; anything else logs an error and stores "no lightmap".
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < kFirstUnlightmappedIndex; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }

    const MaterialPropertyBlock* GetCustomProperties() const { return customProperties; }
    // Copies the renderer's overrides that the shader's technique reads into
    // the material; false when the renderer has none.
    bool ApplyCustomProperties(Material& material, const Shader* shader, int techniqueIndex) const;

protected:
    Vector4f m_LightmapTilingOffset {1, 1, 0, 0};
    std::uint8_t rendererType;
    std::uint8_t m_LightmapIndex = kNoLightmap;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool isVisible = false;
    bool transformDirty = true;
    bool boundsDirty = true;
    TransformInfo transformInfo;
    // Owned.
    MaterialPropertyBlock* customProperties = nullptr;
};
