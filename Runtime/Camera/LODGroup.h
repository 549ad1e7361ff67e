#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Vector3.h"

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

// One level of detail: used while the object's height on screen, relative to
// the screen height, is at least screenRelativeHeight.
struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

// Up to eight levels of detail of one object, finest first, each with the
// renderers that draw it. While registered the group keeps a slot of the LOD
// group manager up to date and claims its renderers, whose scene nodes then
// carry the group's slot and their levels as a mask.
class LODGroup : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 205;
    static constexpr const char* kClassName = "LODGroup";
    static constexpr bool kIsAbstract = false;

    LODGroup(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}
    // A group destroyed while registered lets its renderers go first.
    ~LODGroup() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Three levels at 0.6, 0.3 and 0.1 of the screen, without renderers.
    void ContextReset() override;
    void Deactivate(int deactivateMode) override;

    // Makes the LOD group manager, and registers the transform handler.
    static void InitializeClass();
    static void CleanupClass();

    void Register();
    void Unregister();
    void SetRegistered(bool registered);
    void Refresh();
    void OnTransformChanged(int changeMask);

    // The group's slot, and bit i for every level i that lists the renderer.
    std::pair<int, std::uint32_t> GetLODGroupIndexAndMask(const Renderer& renderer) const;
    void RemoveCachedRenderer(Renderer& renderer);
    int GetLODGroupIndex() const { return lodGroupIndex; }
    // Also rewrites the slot in its cached renderers' scene nodes.
    void SetLODGroupIndex(int index);

    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    const LOD& GetLOD(int level) const { return m_LODs[level]; }
    // As loaded data sets them; more than eight levels are cut to eight.
    void SetLODs(const std::vector<LOD>& lods);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceSize() const;
    const std::vector<Renderer*>& GetCachedRenderers() const { return cachedRenderers; }

private:
    void RegisterCachedRenderers();
    void ClearCachedRenderers();
    void WriteNode(Renderer& renderer, int index, std::uint32_t mask, bool addToMask) const;

    Vector3f m_LocalReferencePoint {0, 0, 0};
    float m_Size = 1.0f;
    std::vector<LOD> m_LODs;
    int lodGroupIndex = -1;
    bool m_Enabled = true;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    std::vector<Renderer*> cachedRenderers;
};

template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kHiddenInInspector = 1;
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kHiddenInInspector);
}
