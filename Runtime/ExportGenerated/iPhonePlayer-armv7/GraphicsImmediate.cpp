/*
 * Gives scripts immediate drawing by forwarding to the current GfxDevice. Begin chooses the
 * primitive mode, the colour, texture coordinate and vertex calls feed the device, and End closes
 * the batch, so a script has to call them in that order. The matrix functions read and write the
 * device's own matrices, and PushMatrix and PopMatrix save and restore them. The functions keep no
 * state themselves; whatever they set stays in the device after they return.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsImmediate.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/GfxDevice/GLImmediateCalls.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Shaders/MatrixStack.h"

// The internal calls of MirunEngine.GL: immediate primitives, clears and the
// device's matrices, with the world, view and projection stacks of scripts'
// PushMatrix and PopMatrix (main thread only, as all script calls).

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsImmediateBindings
{
DEFINE_MANAGED_TO_NATIVE(Camera)

void Begin(int mode)
{
    // GLBegin reports an invalid mode by returning false, and the script then gets an exception
    // instead of a batch that was never opened.
    if (!GLBegin(mode))
        RaiseMirunException("Invalid mode for GL.Begin");
}

void End()
{
    GetGfxDevice().ImmediateEnd();
}

void Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void Vertex(const Vector3f* v)
{
    GetGfxDevice().ImmediateVertex(v->x, v->y, v->z);
}

void Color(const ColorRGBAf* color)
{
    GetGfxDevice().ImmediateColor(color->r, color->g, color->b, color->a);
}

// A missing third coordinate is sent as 0, so (0.5, 1) becomes (0.5, 1, 0). This form names no
// unit, unlike the MultiTexCoord calls.
void TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void TexCoord3(float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}

void TexCoord(const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
}

// The unit is passed to the device as given, without a range check here.
void MultiTexCoord2(int unit, float x, float y)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void MultiTexCoord3(int unit, float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, z);
}

void MultiTexCoord(int unit, const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoord(unit, v->x, v->y, v->z);
}

void LoadOrtho()
{
    LoadUnitOrtho(GetGfxDevice(), -1.0f, 100.0f, false);
}

void LoadPixelMatrixOfCamera()
{
    // Without a current camera there is no viewport to take the size from, so the matrices stay as
    // they are.
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        LoadPixelMatrix(camera->GetScreenViewportRect(), GetGfxDevice(), true, false);
}

void LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // The arguments are edges, but the rectangle wants a corner and a size. Left 0, right 960,
    // bottom 0 and top 640 give (0, 0, 960, 640). Swapped edges give a negative size, which is
    // passed on.
    LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), GetGfxDevice(), true, false);
}

void Viewport(const Rectf* pixelRect)
{
    SetGLViewport(*pixelRect);
}

void LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetProjectionMatrix(matrix->GetPtr());
}

// The device's view setter resets the world matrix; scripts' view setters
// keep it, so the model-view stays the new view times the world matrix of
// the last MultMatrix.
void SetViewKeepingWorld(const Matrix4x4f& view)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f world;
    // The 16 values are copied out, since a kept pointer into the device would show the reset
    // matrix after the next call.
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, world.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    // Has to follow SetViewMatrix, whose reset would wipe the world matrix again if the order were
    // turned round.
    device.SetWorldMatrix(world.GetPtr());
}

// Only the view becomes the identity. After MultMatrix with a matrix M, the model-view is then M,
// not the identity.
void LoadIdentity()
{
    SetViewKeepingWorld(Matrix4x4f::identity);
}

// Reads the product of view and world. It equals the matrix last given to SetModelView only while
// the world matrix is the identity.
void GetModelView(Matrix4x4f* out)
{
    GetGfxDevice().GetWorldViewMatrix(out->GetPtr());
}

void SetModelView(const Matrix4x4f* matrix)
{
    SetViewKeepingWorld(*matrix);
}

// Replaces the world matrix: scripts expect MultMatrix twice with one matrix
// to leave that matrix, not its square.
void MultMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetWorldMatrix(matrix->GetPtr());
}

void PushMatrix()
{
    PushDeviceMatrices();
}

void PopMatrix()
{
    PopDeviceMatrices();
}

// The OpenGL convention (clip z from -1 to 1, y up) needs no change.
Matrix4x4f GetGPUProjectionMatrix(const Matrix4x4f* projection, MonoBoolean renderIntoTexture)
{
    Matrix4x4f result = *projection;
    // On such a device renderIntoTexture has no effect, because the return comes before the flip.
    if (GetGfxDevice().UsesOpenGLTextureCoords())
        return result;
    if (renderIntoTexture != 0)
    {
        // Row 1 produces clip y, so negating it turns the picture upside down for a texture
        // target.
        for (int column = 0; column < 4; ++column)
            result.Get(1, column) = -result.Get(1, column);
    }
    // Row 2 produces clip z and row 3 clip w, so this maps z to half of z plus half of w. With w
    // at 1, z of -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    for (int column = 0; column < 4; ++column)
        result.Get(2, column) = 0.5f * result.Get(2, column) + 0.5f * result.Get(3, column);
    return result;
}

void SetRevertBackfacing(MonoBoolean revert)
{
    GetGfxDevice().SetGlobalFrontFaceFlip(revert != 0);
}

void Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBAf* color)
{
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    GLClear(clearDepth != 0, clearColor != 0, rgba);
}

void ClearWithSkybox(MonoBoolean clearDepth, MonoObject* managedCamera)
{
    Camera* camera = ManagedToNativeCamera(managedCamera);
    // Without a camera or a skybox the call ends before it touches the device, so depth is not
    // cleared either.
    if (camera == nullptr)
        return;
    Material* skybox = camera->FindSkyboxMaterial();
    if (skybox == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The camera's projection and view stay set after the call. A script that needs its own
    // matrices afterwards has to push them first and pop them later.
    device.SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    if (clearDepth != 0)
    {
        // The mask leaves colour out, so this array only fills the parameter. Depth is cleared to
        // 1 and stencil to 0.
        const float noColor[4] = {};
        device.Clear(kGfxClearDepth | kGfxClearStencil, noColor, 1.0f, 0);
    }
    Skybox::RenderSkybox(skybox, *camera);
}

// The cached state is dropped; the matrices are kept across it.
void InvalidateState()
{
    // The matrices are saved before the device drops its state and written back after it. Push and
    // pop must stay paired, or the stacks scripts use would be left one level off.
    PushDeviceMatrices();
    GetGfxDevice().InvalidateState();
    PopDeviceMatrices();
}

void IssuePluginEvent(int eventID)
{
    GetGfxDevice().IssuePluginEvent(eventID);
}

// Name and function are separate because they can differ: LoadPixelMatrix is bound to
// LoadPixelMatrixOfCamera.
#define GL_CALL(name, function) RegisterBinding<"MirunEngine.GL::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    GL_CALL(Vertex3, &Vertex3),
    GL_CALL(INTERNAL_CALL_Vertex, &Vertex),
    GL_CALL(INTERNAL_CALL_Color, &Color),
    GL_CALL(INTERNAL_CALL_TexCoord, &TexCoord),
    GL_CALL(TexCoord2, &TexCoord2),
    GL_CALL(TexCoord3, &TexCoord3),
    GL_CALL(MultiTexCoord2, &MultiTexCoord2),
    GL_CALL(MultiTexCoord3, &MultiTexCoord3),
    GL_CALL(INTERNAL_CALL_MultiTexCoord, &MultiTexCoord),
    GL_CALL(Begin, &Begin),
    GL_CALL(End, &End),
    GL_CALL(LoadOrtho, &LoadOrtho),
    GL_CALL(LoadPixelMatrix, &LoadPixelMatrixOfCamera),
    GL_CALL(LoadPixelMatrixArgs, &LoadPixelMatrixArgs),
    GL_CALL(INTERNAL_CALL_Viewport, &Viewport),
    GL_CALL(INTERNAL_CALL_LoadProjectionMatrix, &LoadProjectionMatrix),
    GL_CALL(LoadIdentity, &LoadIdentity),
    GL_CALL(INTERNAL_get_modelview, &GetModelView),
    GL_CALL(INTERNAL_set_modelview, &SetModelView),
    GL_CALL(INTERNAL_CALL_MultMatrix, &MultMatrix),
    GL_CALL(PushMatrix, &PushMatrix),
    GL_CALL(PopMatrix, &PopMatrix),
    GL_CALL(INTERNAL_CALL_GetGPUProjectionMatrix, &GetGPUProjectionMatrix),
    GL_CALL(SetRevertBackfacing, &SetRevertBackfacing),
    GL_CALL(INTERNAL_CALL_Clear, &Clear),
    GL_CALL(ClearWithSkybox, &ClearWithSkybox),
    GL_CALL(InvalidateState, &InvalidateState),
    GL_CALL(IssuePluginEvent, &IssuePluginEvent),
};
} // namespace GraphicsImmediateBindings

std::span<const InternalCallRegistration> GLRegistrations()
{
    return GraphicsImmediateBindings::kRegistrations;
}
