#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class Material;

struct HaloEntry
{
    Vector3f position {0.0f, 0.0f, 0.0f};
    ColorRGBA32 color {0, 0, 0, 255};
    float size = 1.0f;
    int handle = 0;
    int layerBit = 1;
};

// One halo vertex as the strip is streamed: position, colour, one uv.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "the halo strip is streamed as packed 24-byte vertices");

// The level's glowing discs of halo components and lights. Every halo of a
// camera goes out as one triangle strip in one draw at queue 3000, among the
// transparent objects.
class HaloManager final : public LevelGameManager, public Renderable
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 127;
    static constexpr const char* kClassName = "HaloManager";
    static constexpr bool kIsAbstract = false;

    static constexpr int kRenderQueue = 3000;
    static constexpr int kVerticesPerHalo = 21;
    // Entries past this many are not drawn: their vertices would not fit 16-bit indices.
    static constexpr int kMaxDrawnHalos = 3120;

    HaloManager(MemLabelId label, ObjectCreationMode mode);
    ~HaloManager() override;

    int GetClassID() const override { return kClassID; }
    // Joins the render manager's renderables and makes the halo material
    // when there is none yet.
    void FinishLoad(int awakeMode) override;

    // The new entry's handle: one past the last entry's, 1 for the first.
    int AddHalo();
    // Unknown handles are ignored.
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, int layerBit);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    // Draws for the render manager's current camera.
    void RenderRenderable() override;

    // The engine-wide halo material; null until a manager has woken with the
    // built-in halo shader available.
    static Material* GetHaloMaterial();

private:
    std::vector<HaloEntry> m_Halos;
};

// Writes the strip of the first min(count, kMaxDrawnHalos) halos as seen
// through worldToCamera, skipping those too close to the camera or on a layer
// outside cullingMask. Returns how many halos were written, 21 vertices each.
int BuildHaloStrip(const HaloEntry* halos, int count, const Matrix4x4f& worldToCamera, std::uint32_t cullingMask,
                   HaloVertex* out);

// Null when the level has none.
inline HaloManager* GetHaloManagerPtr()
{
    return static_cast<HaloManager*>(GetGlobalManagerTable().managers[kHaloManagerSlot]);
}
