#pragma once

#include <map>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"

class Camera;
class ChannelBindings;
class Flare;
class Material;

// One flare source: a lens-flare component or a light with a flare.
struct FlareEntry
{
    ColorRGBAf color;
    // World position, or the world direction of a directional source's forward axis.
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    // Instance ID of the Flare; 0 = none.
    int flare = 0;
    int layerBit = -1;
    int ignoreLayers = -1;
    float brightness = 0.0f;
    bool directional = false;
    bool used = true;
};

// Every flare source of the engine, and for every camera that shows flares
// one fade value per source, so a flare can fade in for one camera while it
// is hidden from another. Slots are never removed, only freed and reused.
class FlareManager
{
public:
    // A free slot (its fades reset to 0) or a new one.
    int AddFlare();
    // A null flare stores none. Handles that name no slot are ignored.
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, int layerBit, int ignoreLayers);
    // The slot keeps its values until it is reused.
    void DeleteFlare(int handle);

    // The camera's fades start at 0 for every slot.
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);

    // Fades and draws the flares for the render manager's current camera.
    void RenderFlares();
    // Moves each fade of camera towards 1 when its source is on screen and
    // unoccluded, else towards 0.
    void UpdateFades(Camera& camera);

    int GetSlotCount() const { return static_cast<int>(m_Flares.size()); }
    const FlareEntry& GetEntry(int handle) const { return m_Flares[static_cast<std::size_t>(handle)]; }
    // Null when the camera shows no flares.
    std::vector<float>* GetFades(const Camera& camera);
    // Made from the built-in "Internal-Flare.shader"; null while that is missing.
    Material* GetFlareMaterial();

private:
    bool IsSlot(int handle) const { return handle >= 0 && handle < GetSlotCount(); }

    std::vector<FlareEntry> m_Flares;
    std::map<const Camera*, std::vector<float>> m_Fades;
    PPtr<Material> m_FlareMaterial;
};

FlareManager& GetFlareManager();

// Streams the elements of flare as quads in view space around viewPos, which
// the caller has set up with the identity view and world matrices and the
// flare material's pass.
void DrawFlare(Flare& flare, const Vector3f& viewPos, float brightness, const ColorRGBAf& sourceColor,
               const ChannelBindings& channels);
