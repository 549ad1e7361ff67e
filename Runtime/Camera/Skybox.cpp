/*
 * Draws a material as a huge cube centred on the camera. RenderSkybox saves the device matrices,
 * sets its own world and projection matrices, draws, and restores the saved ones, while the view
 * matrix stays the caller's. The pass count of the shader's first subshader picks the path:
 * exactly six passes means one face per pass with flat texture coordinates, and any other count
 * draws the whole cube in each pass with directions as coordinates. A pass that cannot be set is
 * skipped and the rest still draw.
 */
#include "Runtime/Camera/Skybox.h"

#include <cstring>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

namespace
{
// Also the pass count that selects the face-per-pass path.
constexpr int kFaceCount = 6;
constexpr int kFaceVertexCount = 4;
// Three for position and two for the texture coordinate; this must agree with kFaceChannels, since
// the table is copied into the vertex buffer as it stands.
constexpr int kFloatsPerVertex = 5;
// Position and first texture coordinate.
constexpr std::uint32_t kFaceChannels = 1u | 8u;
constexpr int kTrianglesPerFace = 2;

// The cube [-1, 1]^3 face by face, each vertex (x, y, z, u, v).
constexpr float kSkyboxFaceVertices[kFaceCount][kFaceVertexCount][kFloatsPerVertex] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

// A camera without a game object or Transform counts as standing at the origin.
Vector3f CameraPosition(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The far plane at infinity, depth kept just inside the far end of the range.
Matrix4x4f SkyProjection(const Camera& camera, float skyNear)
{
    // An orthographic camera starts from identity and gets its perspective from the -1 set below,
    // so its sky still spreads out by direction.
    Matrix4x4f projection =
        camera.GetOrthographic() ? Matrix4x4f::identity : camera.BuildProjection(skyNear, camera.GetFar());
    // For a perspective camera, depth at distance d becomes 0.999999 - 1.999999 * skyNear / d: -1
    // at skyNear, and rising towards 0.999999 however far the point is. The cube is therefore
    // never cut off by a far plane.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * skyNear;
    return projection;
}

// Gives 0 when there is no parsed shader or it has no subshaders; RenderSkybox then takes the cube
// path, whose loop draws nothing.
int FirstSubShaderPassCount(const Shader& shader)
{
    const Glazier::IntShader* parsed = shader.GetIntShader();
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    return static_cast<int>(parsed->GetSubShaders().front()->GetPasses().size());
}

// One texture per face, each face streamed with its own pass.
void DrawFacePerPass(Material& material, Shader& shader, DynamicVBO& vbo)
{
    // The face index doubles as the pass index, so the order of the face table decides which
    // pass's texture lands on which side.
    for (int face = 0; face < kFaceCount; ++face)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // Quads need no indices, hence the count of 0. If no chunk is available only this face is
        // lost.
        if (!vbo.GetChunk(kFaceChannels, kFaceVertexCount, 0, kDrawQuads, &vertices, &indices))
            continue;
        std::memcpy(vertices, kSkyboxFaceVertices[face], sizeof(kSkyboxFaceVertices[face]));
        // The chunk is filled and released before the draw; a null from the pass setup leaves this
        // face undrawn.
        vbo.ReleaseChunk(kFaceVertexCount, 0);
        if (const ChannelBindings* channels = material.SetPassWithShader(face, shader))
            vbo.DrawChunk(*channels, kTrianglesPerFace);
    }
}

// The whole cube per pass, texture coordinates by direction for cube maps.
void DrawCubePerPass(Material& material, Shader& shader, int passCount, GfxDevice& device)
{
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (material.SetPassWithShader(pass, shader) == nullptr)
            continue;
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& face : kSkyboxFaceVertices)
        {
            for (const auto& vertex : face)
            {
                // The corner's position on the unit cube serves as its lookup direction; the
                // table's u and v are not used on this path.
                device.ImmediateTexCoordAll(vertex[0], vertex[1], vertex[2]);
                device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
            }
        }
        device.ImmediateEnd();
    }
}
} // namespace

// A missing material or shader returns before any device state is touched, so there is nothing to
// restore on those paths.
void Skybox::RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);

    // With near 0.3 and far 1000 the near plane moves in to 0.003 and the cube reaches 10000 each
    // way, well past the camera's own far plane, which SkyProjection's infinite one allows.
    const float skyNear = 0.01f * camera.GetNear();
    const float halfSize = 10.0f * camera.GetFar();
    Matrix4x4f world;
    world.SetScale(Vector3f(halfSize, halfSize, halfSize));
    const Vector3f position = CameraPosition(camera);
    // The fourth column holds the translation, so the cube travels with the camera and the sky
    // shows no parallax.
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    device.SetWorldMatrix(world.GetPtr());
    const Matrix4x4f projection = SkyProjection(camera, skyNear);
    device.SetProjectionMatrix(projection.GetPtr());

    const int passCount = FirstSubShaderPassCount(*shader);
    if (passCount == kFaceCount)
        DrawFacePerPass(*material, *shader, device.GetDynamicVBO());
    else
        DrawCubePerPass(*material, *shader, passCount, device);

    RestoreDeviceMatrices(device, saved);
}
