/*
 * Converts between float rectangles, device viewports, projection matrices and world points.
 * Rectangles are first snapped to whole pixels and then, for the screen, turned over on devices
 * that count rows from the top. Several helpers read the device's active render texture or
 * viewport, so the target and viewport must be set before the matrices are loaded. The projection
 * functions at the end work only on their arguments and leave the device alone.
 */
#include "Runtime/Camera/CameraUtil.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
// Rounds half up; negative sums step down by just under one before truncating.
int RoundPosition(float value)
{
    // For example 2.5 gives 3. A value of -1.2 has the sum -0.7 and truncates from about -1.7 to
    // -1, while -1.6 has the sum -1.1 and truncates from about -2.1 to -2.
    const float sum = value + 0.5f;
    if (sum < 0.0f)
        return static_cast<int>(sum - 0.99999994f);
    return static_cast<int>(std::floor(sum));
}

int RoundSize(float value)
{
    const float sum = value + 0.5f;
    // Sizes never go below 0: 0.4 and -3 both give 0.
    return sum > 0.0f ? static_cast<int>(sum) : 0;
}

bool UsesRenderTexture(const GfxDevice& device)
{
    return device.GetActiveRenderTexture() != nullptr;
}

Plane PlaneFromRow(const Vector4f& row)
{
    Plane plane;
    plane.normal = Vector3f(row.x, row.y, row.z);
    plane.distance = row.w;
    // Scaling the normal to unit length makes the plane's value at a point a true distance.
    NormalizePlane(plane);
    return plane;
}

Vector4f AddRows(const Vector4f& a, const Vector4f& b, float sign)
{
    return Vector4f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

bool IsPerspective(const Matrix4x4f& m)
{
    // Elements 3, 7, 11 and 15 are the bottom row. An orthographic projection and its inverse both
    // leave it at (0, 0, 0, 1), so the test works on either.
    return m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
}

float ViewDistance(const Vector3f& point, const Matrix4x4f& cameraToWorld)
{
    // Cameras look down their negative z axis, hence the minus sign: for an unmoved camera, a
    // point at z = -5 is at distance 5.
    return -Dot(cameraToWorld.GetAxisZ(), point - cameraToWorld.GetPosition());
}
} // namespace

void SnapRectToViewport(const Rectf& rect, int outViewport[4])
{
    // Position and size are rounded apart, so the far edge may differ from the rounded edge: x 0.4
    // and width 10.4 give 0 and 10, though the edge at 10.8 would round to 11.
    outViewport[0] = RoundPosition(rect.x);
    outViewport[1] = RoundPosition(rect.y);
    outViewport[2] = RoundSize(rect.width);
    outViewport[3] = RoundSize(rect.height);
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    int viewport[4];
    SnapRectToViewport(rect, viewport);
    // The flip works on whole pixels, so it has to follow the snapping.
    FlipViewportForScreen(device, viewport);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void FlipViewportForScreen(const GfxDevice& device, int viewport[4])
{
    if (UsesRenderTexture(device))
        return;
    if (device.UsesOpenGLTextureCoords() && !device.GetInvertProjectionMatrix())
        return;
    const ScreenManager* screen = GetScreenManager();
    const int screenHeight = screen != nullptr ? screen->GetHeight() : 0;
    // On a screen 600 high, y 100 and height 200 become y 300 and height 200. A rectangle reaching
    // past the top is cut: y 500 and height 200 give a lower value of -100, so y becomes 0 and the
    // height 100.
    const int lower = screenHeight - viewport[1] - viewport[3];
    const int upper = screenHeight - viewport[1];
    viewport[1] = lower > 0 ? lower : 0;
    viewport[3] = upper - viewport[1];
}

void GetTexelOffset(const GfxDevice& device, float& outX, float& outY)
{
    if (!device.UsesHalfTexelOffset())
    {
        outX = outY = 0.0f;
        return;
    }
    outX = 0.5f;
    // The y offset changes sign on the screen, where the picture is turned over relative to a
    // render texture.
    outY = UsesRenderTexture(device) ? 0.5f : -0.5f;
}

void ApplyTexelOffset(const GfxDevice& device, bool flipY, Matrix4x4f& matrix)
{
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    GetTexelOffset(device, offsetX, offsetY);
    // The offset is in pixels and the matrix's own scale turns it into clip units. For a rectangle
    // 800 wide, matrix[0] is 2 / 800, so x moves by -0.00125, half a pixel.
    matrix[12] -= matrix[0] * offsetX;
    matrix[13] -= matrix[5] * (flipY ? -offsetY : offsetY);
}

Matrix4x4f BuildPixelMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return matrix;
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flipY)
{
    Matrix4x4f matrix = BuildPixelMatrix(rect);
    ApplyTexelOffset(device, flipY, matrix);
    device.SetProjectionMatrix(matrix.GetPtr());
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void LoadWindowPixelMatrix()
{
    const Rectf& window = GetRenderManager().GetWindowRect();
    // Viewport and matrix take the same rectangle, which keeps one unit equal to one pixel.
    SetGLViewport(window);
    LoadPixelMatrix(window, GetGfxDevice(), true, false);
}

void LoadUnitOrtho(GfxDevice& device, float zNear, float zFar, bool noTexelOffset)
{
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (device.UsesHalfTexelOffset() && !noTexelOffset)
    {
        // The offset is half a pixel as a fraction of the current viewport, 0.000625 for a width
        // of 800, so the viewport must be set before this call. An empty viewport gets no offset
        // instead of a division by zero.
        int viewport[4];
        device.GetViewport(viewport);
        offsetX = viewport[2] != 0 ? 0.5f / static_cast<float>(viewport[2]) : 0.0f;
        offsetY = viewport[3] != 0 ? 0.5f / static_cast<float>(viewport[3]) : 0.0f;
        // Matches the texel offset, whose y turns over on the screen.
        if (!UsesRenderTexture(device))
            offsetY = -offsetY;
    }
    Matrix4x4f projection;
    projection.SetOrtho(offsetX, offsetX + 1.0f, offsetY, offsetY + 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void SaveDeviceMatrices(const GfxDevice& device, DeviceMatrices& outMatrices)
{
    // Copies the values, since the device's own matrices change with the next set call.
    std::memcpy(outMatrices.world.GetPtr(), device.GetWorldMatrix(), sizeof(outMatrices.world.m_Data));
    std::memcpy(outMatrices.view.GetPtr(), device.GetViewMatrix(), sizeof(outMatrices.view.m_Data));
    std::memcpy(outMatrices.projection.GetPtr(), device.GetProjectionMatrix(), sizeof(outMatrices.projection.m_Data));
}

void RestoreDeviceMatrices(GfxDevice& device, const DeviceMatrices& matrices)
{
    device.SetViewMatrix(matrices.view.GetPtr());
    device.SetWorldMatrix(matrices.world.GetPtr());
    device.SetProjectionMatrix(matrices.projection.GetPtr());
}

// A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written as w + x >=
// 0 and w - x >= 0, each half is a plane whose coefficients are the sum or difference of two
// matrix rows.
void ExtractProjectionPlanes(const Matrix4x4f& viewProjection, Plane outPlanes[6])
{
    const Vector4f w = viewProjection.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f row = viewProjection.GetRow(axis);
        outPlanes[axis * 2] = PlaneFromRow(AddRows(w, row, 1.0f));
        outPlanes[axis * 2 + 1] = PlaneFromRow(AddRows(w, row, -1.0f));
    }
}

bool ProjectToScreen(const Vector3f& worldPoint, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                     const int viewport[4], Vector3f& outScreen)
{
    Vector3f clip;
    if (!worldToClip.MultiplyPointProjective(worldPoint, clip))
    {
        outScreen = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // Maps -1 to 1 onto the viewport: with x 10, width 800 and clip.x 0.5 the result is 10 + 1.5 *
    // 400 = 610.
    outScreen.x = static_cast<float>(viewport[0]) + (clip.x + 1.0f) * static_cast<float>(viewport[2]) * 0.5f;
    outScreen.y = static_cast<float>(viewport[1]) + (clip.y + 1.0f) * static_cast<float>(viewport[3]) * 0.5f;
    outScreen.z = ViewDistance(worldPoint, cameraToWorld);
    return true;
}

// Finds one point on the view ray through the pixel, then moves it to the wanted view distance.
// The viewport's width and height are divisors and must not be 0.
bool UnprojectFromScreen(const Vector3f& screenPoint, const Matrix4x4f& cameraToWorld,
                         const Matrix4x4f& clipToWorld, const int viewport[4], Vector3f& outWorld)
{
    // Any depth inside the clip cube lies on the same view ray; 0.95 keeps
    // clear of the far plane where precision is worst.
    const Vector3f clip((screenPoint.x - static_cast<float>(viewport[0])) * 2.0f / static_cast<float>(viewport[2]) - 1.0f,
                        (screenPoint.y - static_cast<float>(viewport[1])) * 2.0f / static_cast<float>(viewport[3]) - 1.0f,
                        0.95f);
    Vector3f onRay;
    if (!clipToWorld.MultiplyPointProjective(clip, onRay))
    {
        outWorld = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Vector3f cameraPosition = cameraToWorld.GetPosition();
    const float distance = ViewDistance(onRay, cameraToWorld);
    // A point level with the camera gives no usable ray, and the perspective branch divides by
    // this distance.
    if (std::fabs(distance) < 1e-6f)
    {
        outWorld = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // Perspective rays meet at the camera, so the offset is scaled: a point at distance 50 and a
    // wanted depth of 10 keep a fifth of it. Orthographic rays are parallel, so the point instead
    // moves 40 units back along the camera's z axis.
    if (IsPerspective(clipToWorld))
        outWorld = cameraPosition + (onRay - cameraPosition) * (screenPoint.z / distance);
    else
        outWorld = onRay + cameraToWorld.GetAxisZ() * (distance - screenPoint.z);
    return true;
}
