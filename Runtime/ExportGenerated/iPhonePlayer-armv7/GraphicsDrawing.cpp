/*
 * Binds the static drawing calls of scripts to native code: each function unwraps its managed
 * arguments and forwards them to a renderer, blit or render-target function. Meshes take one of
 * two paths: the immediate calls first need the vertex channels of the last script pass, while the
 * queued calls carry their own material and end in QueueMesh. The render-target setters end in
 * RenderTexture, and both buffer forms go through SetRenderBuffers and its screen check. The table
 * at the end ties the functions to their managed names, and GraphicsRegistrations hands it out.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderBuffer.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.Graphics: meshes drawn now with the last
// script pass or queued for the next camera render, blits, screen-space
// textures, render targets and vertex lights.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsDrawingBindings
{
DEFINE_MANAGED_TO_NATIVE(Mesh)
DEFINE_MANAGED_TO_NATIVE(Material)
DEFINE_MANAGED_TO_NATIVE(Texture)
DEFINE_MANAGED_TO_NATIVE(RenderTexture)
DEFINE_MANAGED_TO_NATIVE(Camera)
DEFINE_MANAGED_TO_NATIVE(Light)

constexpr char kNoPassForMesh[] = "DrawMesh requires material.SetPass before!";

// The pass is checked before the mesh, so without a usable script pass the call ends before the
// mesh is looked at. The :: names the global function that draws, not this binding.
void DrawMeshNowTR(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation, int submesh)
{
    const ChannelBindings* channels = RequireScriptPass(kNoPassForMesh);
    if (channels == nullptr)
        return;
    Mesh& drawn = RequireNative(ManagedToNativeMesh(mesh));
    ::DrawMeshNowTR(*channels, &drawn, *position, *rotation, submesh);
}

// Same order of checks as DrawMeshNowTR, but the caller's matrix is used whole, so it can carry a
// scale, which a position and a rotation cannot.
void DrawMeshNowMatrix(MonoObject* mesh, const Matrix4x4f* matrix, int submesh)
{
    const ChannelBindings* channels = RequireScriptPass(kNoPassForMesh);
    if (channels == nullptr)
        return;
    Mesh& drawn = RequireNative(ManagedToNativeMesh(mesh));
    ::DrawMeshNow(*channels, &drawn, *matrix, submesh);
}

// The one-frame renderer clamps the layer and the submesh; the material is
// stored by its instance ID, unconverted, and the block copied.
void QueueMesh(const ManagedDrawMeshHead& arguments, const Matrix4x4f& matrix, MonoBoolean castShadows,
               MonoBoolean receiveShadows)
{
    // Camera and mesh go on as whatever the conversion gives, with no test here. No script pass is
    // needed on this path, because the material travels with the request.
    Camera* camera = ManagedToNativeCamera(arguments.camera);
    Mesh* mesh = ManagedToNativeMesh(arguments.mesh);
    PPtr<Material> material;
    material.SetInstanceID(InstanceIDOfManaged(arguments.material));
    // A missing block stays a null pointer; the managed block is opened only when there is one.
    const MaterialPropertyBlock* properties =
        arguments.properties != nullptr ? &PropertiesOfManagedBlock(arguments.properties) : nullptr;
    DrawMeshIntermediate(matrix, mesh, material, arguments.layer, camera, arguments.submeshIndex, properties,
                         castShadows != 0, receiveShadows != 0);
}

// The matrix is already complete in the record, so it goes to QueueMesh unchanged. The shadow
// flags arrive as separate arguments, not inside the record.
void DrawMeshMatrix(const ManagedDrawMeshMatrixArguments* arguments, MonoBoolean castShadows,
                    MonoBoolean receiveShadows)
{
    QueueMesh(arguments->head, arguments->matrix, castShadows, receiveShadows);
}

// Builds the matrix from position and rotation, without scale, and then joins the path of the
// matrix form. Position (1, 2, 3) with the identity rotation gives a plain move by (1, 2, 3).
void DrawMeshTR(const ManagedDrawMeshTRArguments* arguments, MonoBoolean castShadows, MonoBoolean receiveShadows)
{
    Matrix4x4f matrix;
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMesh(arguments->head, matrix, castShadows, receiveShadows);
}

// The borders are passed by position in the order left, right, top, bottom, so a swapped pair
// would apply to the wrong edges. The material is not tested here, unlike in the material blits
// below.
void DrawTexture(const ManagedDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, ManagedToNativeTexture(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, ManagedToNativeMaterial(arguments->material));
}

// Blits read render textures only; any other texture (or none) is no source.
RenderTexture* BlitSource(MonoObject* source)
{
    // The argument is unwrapped as a general texture first, because a script may hand over any
    // kind; the cast then picks out render textures.
    return DynamicCast<RenderTexture>(ManagedToNativeTexture(source));
}

// The two arguments are converted differently: the source may be any texture and is narrowed by
// BlitSource, while the destination is taken as a render texture outright.
void Blit(MonoObject* source, MonoObject* destination)
{
    ::Blit(BlitSource(source), ManagedToNativeRenderTexture(destination));
}

void BlitMaterialPass(MonoObject* source, MonoObject* destination, MonoObject* material, int pass,
                      MonoBoolean setTarget)
{
    Material* blitMaterial = ManagedToNativeMaterial(material);
    // BlitMaterial takes the material by reference, so the null test has to come before the
    // dereference. A missing material logs an error and draws nothing; no exception is raised
    // here, so the script runs on.
    if (blitMaterial == nullptr)
    {
        LogConsoleMessage("Graphics.Blit: material is null", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    BlitMaterial(BlitSource(source), ManagedToNativeRenderTexture(destination), *blitMaterial, pass,
                 setTarget != 0);
}

void BlitMultiTapOffsets(MonoObject* source, MonoObject* destination, MonoObject* material, MonoArray* offsets)
{
    Material* blitMaterial = ManagedToNativeMaterial(material);
    if (blitMaterial == nullptr)
    {
        LogConsoleMessage("Graphics.BlitMultiTap: material is null", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    // The count comes first in this pair, while BlitMultiTap takes the elements first and the
    // count last.
    const auto [count, elements] = ArrayContents<Vector2f>(offsets);
    BlitMultiTap(BlitSource(source), ManagedToNativeRenderTexture(destination), *blitMaterial, elements, count);
}

// A null target reaches SetActive as null, the same call SetRenderBuffers makes to select the
// screen.
void SetRenderTarget(MonoObject* target)
{
    RenderTexture::SetActive(ManagedToNativeRenderTexture(target));
}

// Colour and depth come both from render textures or both from the screen;
// false (logged) for a mix. Both from the screen makes it the target.
bool ChecksOutAgainstScreen(RenderTexture* color, RenderTexture* depth)
{
    // A null pointer stands for the screen's buffer, so exactly one null means a mix. The two
    // mixes are tested apart so that each message can name the buffer that came from the screen.
    if (color != nullptr && depth == nullptr)
    {
        LogConsoleMessage("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to "
                          "set depth buffer from the screen.",
                          0, __FILE__, __LINE__, kLogError);
        return false;
    }
    if (color == nullptr && depth != nullptr)
    {
        LogConsoleMessage("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to "
                          "set color buffer from the screen.",
                          0, __FILE__, __LINE__, kLogError);
        return false;
    }
    return true;
}

// The check runs before anything is bound, so a refused mix leaves the current target as it was.
void SetRenderBuffers(const ManagedRenderBuffer& colorBuffer, const ManagedRenderBuffer& depth)
{
    RenderTexture* color = ManagedToNativeRenderTexture(colorBuffer.renderTexture);
    RenderTexture* depthTexture = ManagedToNativeRenderTexture(depth.renderTexture);
    if (!ChecksOutAgainstScreen(color, depthTexture))
        return;
    // After the check a null colour implies a null depth, so testing one of them is enough.
    if (color == nullptr)
    {
        RenderTexture::SetActive(nullptr);
        return;
    }
    // The two surfaces may belong to different render textures; the colour one is passed along as
    // the active texture.
    RenderTexture::SetActiveBuffers(colorBuffer.nativeSurface, depth.nativeSurface, color);
}

// Both pointers must be valid, as they are dereferenced at once.
void SetRenderBuffer(const ManagedRenderBuffer* color, const ManagedRenderBuffer* depth)
{
    SetRenderBuffers(*color, *depth);
}

void SetRenderBufferArray(MonoArray* colors, const ManagedRenderBuffer* depth)
{
    constexpr int kMaxColorBuffers = 4;
    const auto [count, elements] = ArrayContents<ManagedRenderBuffer>(colors);
    // Counts from 1 to 4 pass; 0 or 5 logs an error and leaves the target alone. The lower bound
    // also guards the read of elements[0] below, which an empty array does not have.
    if (count < 1 || count > kMaxColorBuffers)
    {
        LogConsoleMessage("Invalid color buffer count for SetRenderTarget", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    // The devices draw into one colour surface: the first buffer's.
    SetRenderBuffers(elements[0], *depth);
}

// One body serves both registrations, with Depth choosing the surface at compile time. Without an
// active render texture the device is not asked at all.
template <bool Depth>
void GetActiveBuffer(ManagedRenderBuffer* out)
{
    RenderTexture* active = RenderTexture::GetActive();
    out->renderTexture = WrapNativeObject(active);
    // Cleared before the early return, so the caller's record cannot keep an old surface pointer.
    out->nativeSurface = nullptr;
    if (active == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    out->nativeSurface = Depth ? device.GetActiveRenderDepthSurface() : device.GetActiveRenderColorSurface(0);
}

// A null array counts as empty, and SetupVertexLights still runs, with an empty list. Elements are
// converted in order and none is skipped, so the list is as long as the array.
void SetupVertexLightsOfScript(MonoArray* lights)
{
    std::vector<Light*> converted;
    const std::size_t count = lights != nullptr ? mono_array_length(lights) : 0;
    for (std::size_t i = 0; i < count; ++i)
        converted.push_back(ManagedToNativeLight(mono_array_get(lights, MonoObject*, i)));
    SetupVertexLights(converted);
}

// The name is turned into text and joined to the class prefix: GRAPHICS_CALL(Blit, &Blit)
// registers "MirunEngine.Graphics::Blit". The compiler cannot check that text against the managed
// class, so a typing error there goes unnoticed at build time.
#define GRAPHICS_CALL(name, function) RegisterBinding<"MirunEngine.Graphics::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    GRAPHICS_CALL(Internal_DrawMeshTR, &DrawMeshTR),
    GRAPHICS_CALL(Internal_DrawMeshMatrix, &DrawMeshMatrix),
    GRAPHICS_CALL(INTERNAL_CALL_Internal_DrawMeshNow1, &DrawMeshNowTR),
    GRAPHICS_CALL(INTERNAL_CALL_Internal_DrawMeshNow2, &DrawMeshNowMatrix),
    GRAPHICS_CALL(DrawTexture, &DrawTexture),
    GRAPHICS_CALL(Blit, &Blit),
    GRAPHICS_CALL(Internal_BlitMaterial, &BlitMaterialPass),
    GRAPHICS_CALL(Internal_BlitMultiTap, &BlitMultiTapOffsets),
    GRAPHICS_CALL(Internal_SetRT, &SetRenderTarget),
    GRAPHICS_CALL(Internal_SetRTBuffer, &SetRenderBuffer),
    GRAPHICS_CALL(Internal_SetRTBuffers, &SetRenderBufferArray),
    GRAPHICS_CALL(GetActiveColorBuffer, &GetActiveBuffer<false>),
    GRAPHICS_CALL(GetActiveDepthBuffer, &GetActiveBuffer<true>),
    GRAPHICS_CALL(SetupVertexLights, &SetupVertexLightsOfScript),
};
} // namespace GraphicsDrawingBindings

// The span only views the table. The table has static storage, so the view stays valid for the
// whole run.
std::span<const InternalCallRegistration> GraphicsRegistrations()
{
    return GraphicsDrawingBindings::kRegistrations;
}
