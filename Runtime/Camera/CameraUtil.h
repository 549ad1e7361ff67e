#pragma once

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"

class GfxDevice;

// Viewports, screen matrices, frustum planes and the screen/world projections
// shared by cameras, GUI, blits and the GL bindings. Integer viewports are
// (x, y, width, height) in pixels from the target's bottom-left corner.

// Rounds a float rectangle to whole pixels; a negative size becomes 0.
void SnapRectToViewport(const Rectf& rect, int outViewport[4]);
// Snaps, flips for the screen where the device needs it, and sets the device viewport.
void SetGLViewport(const Rectf& rect);
// Devices with top-left screen origins need on-screen rectangles turned over;
// render-texture targets and bottom-left devices keep them as they are.
void FlipViewportForScreen(const GfxDevice& device, int viewport[4]);

// The half-texel shift some devices need to line texels up with pixels.
void GetTexelOffset(const GfxDevice& device, float& outX, float& outY);
void ApplyTexelOffset(const GfxDevice& device, bool flipY, Matrix4x4f& matrix);

// One unit per pixel over rect, depth from -1 to 100.
Matrix4x4f BuildPixelMatrix(const Rectf& rect);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool flipY);
// Pixels of the whole window, on the current device.
void LoadWindowPixelMatrix();
// The unit square as the screen, with the identity view.
void LoadUnitOrtho(GfxDevice& device, float zNear, float zFar, bool noTexelOffset);

struct DeviceMatrices
{
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};
void SaveDeviceMatrices(const GfxDevice& device, DeviceMatrices& outMatrices);
void RestoreDeviceMatrices(GfxDevice& device, const DeviceMatrices& matrices);

// Left, right, bottom, top, near, far; normals point into the frustum.
void ExtractProjectionPlanes(const Matrix4x4f& viewProjection, Plane outPlanes[6]);

// Screen x and y from the viewport, z the view distance in front of the
// camera (negative behind it). False, and zero, for a point on the camera plane.
bool ProjectToScreen(const Vector3f& worldPoint, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                     const int viewport[4], Vector3f& outScreen);
// The world point at view distance screen.z under the screen point. False,
// and zero, when the matrices cannot place it.
bool UnprojectFromScreen(const Vector3f& screenPoint, const Matrix4x4f& cameraToWorld,
                         const Matrix4x4f& clipToWorld, const int viewport[4], Vector3f& outWorld);
