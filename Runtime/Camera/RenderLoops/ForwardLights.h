#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Utilities/dynamic_array.h"

class Light;
class LightManager;
struct ObjectLight;
struct VisibleNode;

constexpr int kSHCoefficientCount = 27;

// How one object is lit in the forward path: one main directional light and
// the ambient in the base pass, per-pixel lights in additive passes, up to
// four vertex lights, and everything else in spherical harmonics (coefficient
// k of channel c at 3k + c). The light pointers (the additive lights, then
// the vertex lights) follow the fixed fields in the light-data block.
struct ForwardObjectLights
{
    float sh[kSHCoefficientCount];
    Light* mainLight;
    std::int32_t addCount;
    std::int32_t vertexCount;
    // Fades of the last additive and the last vertex light; 1 = none.
    float addFade;
    float vertexFade;

    Light** GetLights() { return reinterpret_cast<Light**>(this + 1); }
    Light* const* GetLights() const { return reinterpret_cast<Light* const*>(this + 1); }
    std::size_t GetByteSize() const { return sizeof(ForwardObjectLights) + sizeof(Light*) * (addCount + vertexCount); }
};

struct ForwardLightOptions
{
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexLitOnly = false;
    int pixelLightCount = 0;
    // The object's technique has no FORWARDADD pass.
    bool noAdditiveLights = false;
    // The render settings' ambient in the active colour space.
    ColorRGBAf ambient;
};

// Appends the object's block to lightData and returns its byte offset there.
// temp holds the ranked list while the split is made; its size is restored.
std::size_t SetupForwardObjectLights(const LightManager& manager, const VisibleNode& node,
                                     const ForwardLightOptions& options, dynamic_array<std::uint8_t>& lightData,
                                     dynamic_array<std::uint8_t>& temp);

// Adds a light, seen from the object's bounds centre, to the coefficients.
void AddLightToSH(const VisibleNode& node, const Light& light, float sh[kSHCoefficientCount], float weight);
// The cross-fade of the ranked light at index against its neighbours; false
// at either end of the list or across an important/unimportant gap.
bool GetBoundaryFade(const ObjectLight* lights, int count, int index, float& outFade);
void SetSHConstants(const float sh[kSHCoefficientCount]);
// Loads a block for a FORWARDBASE pass: SH, the four vertex lights and the main light.
void SetupForwardBaseLights(const ForwardObjectLights& lights);
