/*
 * Turns a polyline into a triangle strip that faces the camera and draws it at once.
 * DrawCameraFacingStrip takes a chunk of the device's dynamic buffer, has BuildLineStrip fill it
 * with camera-space vertices, then draws it under an identity view and puts the old view back. The
 * output pointer and matrix in LineParameters are set for that one build, while the bounds come
 * from the caller. Both failure returns come before the view is touched.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
// Scale of a strip position t in 0..1 to the gradient's fixed point.
constexpr float kGradientScale = 262143.0f;

std::uint8_t LerpChannel(std::uint8_t a, std::uint8_t b, std::uint32_t fraction)
{
    // Signed, so a channel can fall as well as rise: from 10 to 5 at fraction 128 the product is
    // -640, shifted to -3, which gives 7. Rising from 0 to 255 at fraction 255 stops at 254.
    const int difference = static_cast<int>(b) - static_cast<int>(a);
    // An arithmetic shift floors negative products too.
    return static_cast<std::uint8_t>(a + ((difference * static_cast<int>(fraction)) >> 8));
}

// A zero pair stays zero.
Vector2f Normalize2D(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? Vector2f(x / length, y / length) : Vector2f(0.0f, 0.0f);
}

// Perpendicular to both the line and the ray from the eye to the point,
// projected on the view plane: what widens the strip towards the viewer.
Vector2f CalculateLineSide(const Vector3f& q, const Vector3f& d, float halfWidth)
{
    // These are x and y of the cross product of q and d. A point at (0, 0, -5) on a line along x
    // gives (0, -5), so the strip widens vertically. A line pointing straight at the eye gives
    // zero and has no width there.
    const Vector2f side = Normalize2D(q.y * d.z - q.z * d.y, q.z * d.x - q.x * d.z);
    return Vector2f(side.x * halfWidth, side.y * halfWidth);
}

ColorRGBA32 StripColor(const LineParameters& parameters, float t)
{
    if (parameters.gradient != nullptr)
        return EvaluateGradient(parameters.gradient, static_cast<std::uint32_t>(t * kGradientScale));
    return ColorRGBABytes::FromColorRGBA(LerpColor(ColorRGBAf::FromBytes(parameters.m_StartColor),
                                                   ColorRGBAf::FromBytes(parameters.m_EndColor), t));
}
} // namespace

ColorRGBA32 LerpColorBytes(const ColorRGBA32& a, const ColorRGBA32& b, std::uint32_t fraction)
{
    return ColorRGBA32(LerpChannel(a.r, b.r, fraction), LerpChannel(a.g, b.g, fraction),
                       LerpChannel(a.b, b.b, fraction), LerpChannel(a.a, b.a, fraction));
}

ColorRGBA32 EvaluateGradient(const ColorRGBA32* keys, std::uint32_t position)
{
    // Position 98304 gives key 1 and fraction 128, halfway between the second and third keys. The
    // largest position, 262143, gives key 3, so key + 1 stays on the fifth key.
    const std::uint32_t key = position >> 16;
    const std::uint32_t fraction = (position >> 8) & 0xFF;
    return LerpColorBytes(keys[key], keys[key + 1], fraction);
}

void BuildLineStrip(const LineParameters& parameters, const Vector3f* points, int count)
{
    const Matrix4x4f& matrix = parameters.matrix;
    LineStripVertex* out = parameters.output;
    Vector3f q = matrix.MultiplyPoint3(points[0]);
    Vector3f direction;
    // At least two points are needed, or the division for t would be by zero.
    const float last = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
    {
        // The last point keeps the direction of the segment before it.
        const bool hasNext = i < count - 1;
        // Each transformed point is carried over into q for the next round, so no point is
        // transformed twice.
        const Vector3f next = hasNext ? matrix.MultiplyPoint3(points[i + 1]) : q;
        if (hasNext)
            direction = q - next;
        const float t = static_cast<float>(i) / last;
        // Half the blended width goes to each side: widths 1 and 3 at t = 0.5 blend to 2 and give
        // 1.
        const float halfWidth = (t * parameters.endWidth + (1.0f - t) * parameters.startWidth) * 0.5f;
        const Vector2f side = CalculateLineSide(q, direction, halfWidth);
        const ColorRGBA32 color = StripColor(parameters, t);
        out[2 * i] = {Vector3f(q.x - side.x, q.y - side.y, q.z), color, Vector2f(t, 1.0f)};
        out[2 * i + 1] = {Vector3f(q.x + side.x, q.y + side.y, q.z), color, Vector2f(t, 0.0f)};
        parameters.bounds->Encapsulate(points[i]);
        q = next;
    }
    parameters.bounds->Encapsulate(points[count - 1]);
}

bool DrawCameraFacingStrip(LineParameters& parameters, const Vector3f* points, int count,
                           const MaterialPropertyBlock* properties, const ChannelBindings& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const int vertexCount = 2 * count;
    void* vertices = nullptr;
    void* noIndices = nullptr;
    if (!vbo.GetChunk(kStripChannels, vertexCount, 0, kDrawTriangleStrip, &vertices, &noIndices))
        return false;
    parameters.output = static_cast<LineStripVertex*>(vertices);
    parameters.matrix = camera->GetWorldToCameraMatrix();
    BuildLineStrip(parameters, points, count);
    // The chunk's memory is only valid until it is released, so the pointer is not left behind.
    parameters.output = nullptr;
    vbo.ReleaseChunk(vertexCount, 0);

    Matrix4x4f saved;
    // Copied by value, so the matrix to restore does not depend on device storage that the next
    // call may overwrite.
    std::memcpy(saved.m_Data, device.GetViewMatrix(), sizeof(saved.m_Data));
    // The strip is already in camera space; the identity view also makes the
    // world matrix the identity.
    device.SetViewMatrix(Matrix4x4f::identity.m_Data);
    if (properties != nullptr)
        device.SetMaterialProperties(*properties);
    // A strip has two triangles fewer than vertices: 3 points make 6 vertices and 4 triangles.
    vbo.DrawChunk(channels, vertexCount - 2);
    device.SetViewMatrix(saved.m_Data);
    return true;
}
