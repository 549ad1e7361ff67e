#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class ChannelBindings;
class MaterialPropertyBlock;

// Hidden in the editor's inspector.
constexpr std::uint32_t kStripFieldHideInEditor = 2048;

// Position, colour and first texture coordinate.
constexpr std::uint32_t kStripChannels = 13;

// One side of one point of a camera-facing strip.
struct LineStripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineStripVertex) == 24, "a strip vertex is 24 bytes");

// How a strip is built: widths and colours from first to last point (stored),
// and where one build writes (set before each build).
struct LineParameters
{
    LineStripVertex* output = nullptr;
    // Grown by every input point, untransformed.
    MinMaxAABB* bounds = nullptr;
    // Five keys evenly spread from the first point to the last; when set they
    // colour the strip instead of the two colours.
    const ColorRGBA32* gradient = nullptr;
    ColorRGBA32 m_StartColor;
    ColorRGBA32 m_EndColor;
    // Applied to every point before it is widened.
    Matrix4x4f matrix = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", kStripFieldHideInEditor);
        transfer.Transfer(endWidth, "endWidth", kStripFieldHideInEditor);
        transfer.Transfer(m_StartColor, "m_StartColor", kStripFieldHideInEditor);
        transfer.Transfer(m_EndColor, "m_EndColor", kStripFieldHideInEditor);
    }
};

// Per channel a + floor((b - a) * fraction / 256); fraction 0..255.
ColorRGBA32 LerpColorBytes(const ColorRGBA32& a, const ColorRGBA32& b, std::uint32_t fraction);

// The five keys at 0, 0.25, 0.5, 0.75 and 1, read at a position in 18-bit
// fixed point (0 to 262143): the top two bits pick the key pair, the next
// eight blend them.
ColorRGBA32 EvaluateGradient(const ColorRGBA32* keys, std::uint32_t position);

// Writes 2 * count vertices (count >= 2) at parameters.output: for point i,
// vertex 2i on one side and 2i + 1 on the other, both at the transformed
// point's depth, the side perpendicular to the line as seen from the origin
// of the matrix's space.
void BuildLineStrip(const LineParameters& parameters, const Vector3f* points, int count);

// Builds the strip of the points facing the current camera into a chunk of the
// device's dynamic buffer and draws it as one triangle strip in camera space,
// with the property block when there is one. False, drawing nothing, without a
// current camera or a chunk. parameters.bounds must be set.
bool DrawCameraFacingStrip(LineParameters& parameters, const Vector3f* points, int count,
                           const MaterialPropertyBlock* properties, const ChannelBindings& channels);
