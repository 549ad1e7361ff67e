/*
 * Builds the vertices that draw particles, as camera-dependent quads or as copies of a mesh.
 * WriteBillboardChunk splits a run of particles with PlanGeometryJobs and fills each range through
 * GenerateBillboardVertices, on the scheduler or inline. The jobs share their inputs read-only and
 * write separate vertex ranges, so they need no locks. Billboards come out in view space with the
 * next animation frame packed into the tangent, while GenerateMeshVertices writes world-space
 * vertices with real normals and tangents. MeshParticlesPerChunk gives the particle count that
 * keeps a mesh chunk within its 16-bit indices.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/ParticleSystem/LifetimeModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Compared with a squared speed, which spares slow particles the square root and the division by a
// speed near zero.
constexpr float kMinStretchSqrSpeed = 1e-5f;
// Mesh chunks keep every 16-bit index below 65536 and at most 32000 indices.
constexpr std::size_t kMeshChunkVertexLimit = 65536;
constexpr std::size_t kMeshChunkIndexLimit = 32000;
constexpr ColorRGBA32 kWhite32(255, 255, 255, 255);

// The largest drawn size at view depth z: a share of the view's width there.
struct SizeClamp
{
    // View space looks down negative z, so the negative slope gives a limit that grows with
    // distance. With a far plane 200 wide at 100 and a maximum of 0.5 the slope is -1: at z = -10
    // a size of 30 is cut to 10. An orthographic view has the same width at every depth, so there
    // the limit is the intercept alone.
    float slope;
    float intercept;

    explicit SizeClamp(const ParticleSystemRenderData& data)
        : slope(data.orthographic ? 0.0f : -(data.farPlaneWidth * data.maxParticleSize) / data.farClip),
          intercept(data.orthographic ? data.farPlaneWidth * data.maxParticleSize : 0.0f)
    {
    }
    float HalfSize(float size, float z) const { return std::min(size, slope * z + intercept) * 0.5f; }
};

// The corners of a particle's animation frame and of the frame after it.
struct FrameCorners
{
    // Corners run top left, top right, bottom right, bottom left, the order in which an unrotated
    // camera-facing quad lists its positions.
    Vector2f uv[4];
    Vector2f next[4];
    // How far the animation has moved from uv towards next, in [0, 1).
    float blend;
};

void RectCorners(const Vector4f& rect, Vector2f (&out)[4])
{
    // rect holds the left and bottom edges in x and y, and the width and height in z and w.
    out[0] = Vector2f(rect.x, rect.y + rect.w);
    out[1] = Vector2f(rect.x + rect.z, rect.y + rect.w);
    out[2] = Vector2f(rect.x + rect.z, rect.y);
    out[3] = Vector2f(rect.x, rect.y);
}

FrameCorners MakeFrameCorners(const ParticleSystemRenderData& data, const float* frames, std::size_t i)
{
    // Both tile counts must be at least 1; with a product of 0 the unsigned tiles - 1 below would
    // wrap around.
    const unsigned tiles = static_cast<unsigned>(data.tilesX * data.tilesY);
    // On a 4 by 4 sheet a frame value of 0.53 gives f = 8.48, so tile 8 is shown with a blend of
    // 0.48 towards tile 9. Without frame data each particle shows tile 0.
    const float f = frames != nullptr ? std::max(0.0f, static_cast<float>(tiles) * frames[i]) : 0.0f;
    // A frame value of 1 would name the tile after the sheet: the last one is
    // shown instead.
    const unsigned k = std::min(static_cast<unsigned>(f), tiles - 1);
    FrameCorners corners;
    RectCorners(GetUVFrameRect(k, data.tilesX, data.tilesY), corners.uv);
    // After the last tile this rectangle lies one row below the sheet, which under repeating
    // texture coordinates is the first tile again.
    RectCorners(GetUVFrameRect(k + 1, data.tilesX, data.tilesY), corners.next);
    corners.blend = f - std::floor(f);
    return corners;
}

void WriteQuad(ParticleSystemVertex* out, const Vector3f (&positions)[4], const ColorRGBA32& color,
               const FrameCorners& frame)
{
    for (int corner = 0; corner < 4; ++corner)
    {
        ParticleSystemVertex& vertex = out[corner];
        vertex.position = positions[corner];
        vertex.normal = Vector3f(0.0f, 0.0f, 1.0f);
        vertex.color = color;
        vertex.uv = frame.uv[corner];
        // A quad needs no real tangent, so the slot carries the next frame's coordinates in x and
        // y and the blend in z. Mesh vertices use the same slot for a true tangent.
        vertex.tangent = Vector4f(frame.next[corner].x, frame.next[corner].y, frame.blend, 0.0f);
    }
}

// Scales (x, y) to unit length; (0, 0) stays.
Vector2f Normalize2(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? Vector2f(x / length, y / length) : Vector2f(0.0f, 0.0f);
}

// Draws a streak from the particle back along its motion relative to the scaled camera velocity.
// Rotation plays no part, since the motion sets the direction.
void StretchCorners(const ParticleSystemRenderData& data, const SizeClamp& clamp, const ParticleSystemParticles& p,
                    std::size_t i, float size, Vector3f (&out)[4])
{
    const Vector3f world = data.localToWorld.MultiplyPoint3(p.position[i]);
    const Vector3f velocity = data.localToWorld.MultiplyVector3(p.velocity[i] + p.animatedVelocity[i]);
    const Vector3f relative = velocity - data.cameraVelocityScale * data.cameraVelocity;
    const float sqrSpeed = SqrMagnitude(relative);
    // Multiplied by the velocity, this gives a length of speed * velocityScale + size *
    // lengthScale. At speed 4, size 1 and scales 0.5 and 2, stretch is 1 and the tail lies 4 units
    // behind. Below the threshold stretch is 0, head and tail coincide, and the quad collapses to
    // a point.
    const float stretch =
        sqrSpeed > kMinStretchSqrSpeed ? data.velocityScale + data.lengthScale * size / std::sqrt(sqrSpeed) : 0.0f;
    const Vector3f head = data.view.MultiplyPoint3(world);
    const Vector3f tail = data.view.MultiplyPoint3(world - stretch * relative);
    const float h = clamp.HalfSize(size, tail.z);
    const Vector3f d = head - tail;
    // The x and y of the cross product of head and d. The camera sits at the view-space origin, so
    // head is also the line of sight, and the streak widens at right angles to both it and its own
    // direction.
    const Vector2f side = Normalize2(head.y * d.z - head.z * d.y, head.z * d.x - head.x * d.z);
    const float ox = side.x * h;
    const float oy = side.y * h;
    out[0] = Vector3f(head.x + ox, head.y + oy, head.z);
    out[1] = Vector3f(tail.x + ox, tail.y + oy, tail.z);
    out[2] = Vector3f(tail.x - ox, tail.y - oy, tail.z);
    out[3] = Vector3f(head.x - ox, head.y - oy, head.z);
}

// Corners formed in world space around the particle, then taken to view space.
void ViewCorners(const Matrix4x4f& view, const Vector3f (&world)[4], Vector3f (&out)[4])
{
    for (int corner = 0; corner < 4; ++corner)
        out[corner] = view.MultiplyPoint3(world[corner]);
}
} // namespace

// Cuts count particles into consecutive ranges that start at 0. An empty plan means the work is
// too small to split and should run on the calling thread.
std::vector<ParticleJobRange> PlanGeometryJobs(std::size_t count)
{
    std::vector<ParticleJobRange> jobs;
    if (count < kInlineParticleLimit)
        return jobs;
    for (std::size_t first = 0; first < count;)
    {
        // The last permitted job takes all that remains, so the plan never outgrows the fixed job
        // array in WriteBillboardChunk.
        const bool last = jobs.size() + 1 == kMaxGeometryJobs;
        const std::size_t take = last ? count - first : std::min(kParticlesPerJob, count - first);
        jobs.push_back({first, take});
        first += take;
    }
    return jobs;
}

void WriteBillboardChunk(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                         const ParticleSystemLooks& looks, std::size_t first, std::size_t count,
                         ParticleSystemVertex* vertices, JobScheduler* scheduler)
{
    const std::vector<ParticleJobRange> plan = PlanGeometryJobs(count);
    const int group =
        plan.empty() || scheduler == nullptr ? -1 : scheduler->BeginGroup(JobScheduler::kEnginePriority);
    // Reached with a small count, without a scheduler, or when no group could be opened; the whole
    // run is then done here.
    if (group < 0)
    {
        GenerateBillboardVertices({&data, &particles, &looks, first, count, vertices});
        return;
    }
    ParticleSystemGeometryJob jobs[kMaxGeometryJobs];
    for (std::size_t j = 0; j < plan.size(); ++j)
    {
        // Plan ranges count from the start of the chunk. The particle index therefore adds first,
        // but the vertex pointer does not, because vertices[0] belongs to particle first. Four
        // vertices per particle keep the jobs' outputs apart.
        jobs[j] = {&data, &particles, &looks, first + plan[j].first, plan[j].count, vertices + 4 * plan[j].first};
        // A job that is not accepted runs here at once, so its range is still filled.
        if (!scheduler->SubmitJob(group, &RunParticleSystemGeometryJob, &jobs[j], nullptr))
            GenerateBillboardVertices(jobs[j]);
    }
    // The jobs point into this function's stack array and the caller's buffers, so it must not
    // return before they finish.
    scheduler->WaitForGroup(group);
}

// Returns left, bottom, width and height of tile k. Tiles count from the top row while v grows
// upwards: on a sheet of 4 by 2, tile 5 is row 1, column 1, and gives u = 0.25 and v = 0.
Vector4f GetUVFrameRect(unsigned k, int tilesX, int tilesY)
{
    const unsigned columns = static_cast<unsigned>(tilesX);
    const unsigned row = k / columns;
    const float du = 1.0f / static_cast<float>(tilesX);
    const float dv = 1.0f / static_cast<float>(tilesY);
    const float u = du * static_cast<float>(k - row * columns);
    const float v = 1.0f - dv - static_cast<float>(row) * dv;
    return Vector4f(u, v, du, dv);
}

void* RunParticleSystemGeometryJob(void* job)
{
    GenerateBillboardVertices(*static_cast<const ParticleSystemGeometryJob*>(job));
    return nullptr;
}

void GenerateBillboardVertices(const ParticleSystemGeometryJob& job)
{
    const ParticleSystemRenderData& data = *job.data;
    // Any other mode writes nothing and leaves the vertices as they were.
    if (data.renderMode < 0 || data.renderMode > 3)
        return;
    const ParticleSystemParticles& p = *job.particles;
    const ParticleSystemLooks& looks = *job.looks;
    const SizeClamp clamp(data);
    Matrix4x4f viewLocal;
    // View and local-to-world are joined once, so the camera-facing case needs a single transform
    // per particle. The other cases form their corners in world space and use the two separately.
    MultiplyMatrices3x4(data.view, data.localToWorld, viewLocal);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f right = NormalizeSafe(Cross(up, data.view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f))));

    ParticleSystemVertex* out = job.vertices;
    for (std::size_t i = job.first; i < job.first + job.count; ++i, out += 4)
    {
        const float size = looks.size[i];
        const float s = std::sin(p.rotation[i]);
        const float c = std::cos(p.rotation[i]);
        Vector3f corners[4];
        switch (data.renderMode)
        {
        case 0:
        {
            const Vector3f centre = viewLocal.MultiplyPoint3(p.position[i]);
            const float h = clamp.HalfSize(size, centre.z);
            const float ch = c * h;
            const float sh = s * h;
            // At rotation 0 this is the top left corner, and a positive angle turns the quad
            // clockwise on screen: at a quarter turn the corner sits at the top right.
            corners[0] = Vector3f(centre.x - ch + sh, centre.y + sh + ch, centre.z);
            corners[1] = Vector3f(centre.x + ch + sh, centre.y - sh + ch, centre.z);
            corners[2] = Vector3f(centre.x + ch - sh, centre.y - sh - ch, centre.z);
            corners[3] = Vector3f(centre.x - ch - sh, centre.y + sh - ch, centre.z);
            break;
        }
        case 1: StretchCorners(data, clamp, p, i, size, corners); break;
        case 2:
        {
            const Vector3f w = data.localToWorld.MultiplyPoint3(p.position[i]);
            // The size limit depends on view depth, so the centre goes to view space just for its
            // z.
            const float h = clamp.HalfSize(size, data.view.MultiplyPoint3(w).z);
            const float ch = c * h;
            const float sh = s * h;
            // The quad lies flat in the world's xz plane. Here h is the distance from centre to
            // corner, so at rotation 0 the corners sit on the x and z axes through the centre.
            const Vector3f world[4] = {Vector3f(w.x - ch, w.y, w.z + sh), Vector3f(w.x + sh, w.y, w.z + ch),
                                       Vector3f(w.x + ch, w.y, w.z - sh), Vector3f(w.x - sh, w.y, w.z - ch)};
            ViewCorners(data.view, world, corners);
            break;
        }
        default:
        {
            const Vector3f w = data.localToWorld.MultiplyPoint3(p.position[i]);
            const float h = clamp.HalfSize(size, data.view.MultiplyPoint3(w).z);
            const Vector3f r = right * h;
            const Vector3f u = up * h;
            // Also spaced h from the centre: at rotation 0 the corners lie right, above, left and
            // below, along r and u.
            const Vector3f world[4] = {w + c * r + s * u, w + c * u - s * r, w - c * r - s * u, w - c * u + s * r};
            ViewCorners(data.view, world, corners);
            break;
        }
        }
        WriteQuad(out, corners, looks.color[i], MakeFrameCorners(data, looks.frame, i));
    }
}

// Returns 0 when the mesh is empty or too large to batch. A mesh of 24 vertices and 36 indices
// allows 2730 by vertices and 888 by indices, so the result is 887.
std::size_t MeshParticlesPerChunk(std::size_t vertexCount, std::size_t indexCount)
{
    if (vertexCount == 0 || indexCount == 0)
        return 0;
    const std::size_t byVertices = kMeshChunkVertexLimit / vertexCount;
    const std::size_t byIndices = kMeshChunkIndexLimit / indexCount;
    // Must come before the subtraction: a quotient of 0 would wrap to a huge unsigned count.
    if (byVertices <= 1 || byIndices <= 1)
        return 0;
    return std::min(byVertices - 1, byIndices - 1);
}

ColorRGBA32 MultiplyColor32(const ColorRGBA32& a, const ColorRGBA32& b)
{
    // The product is formed as int, so 255 * 255 does not overflow. The division drops the
    // fraction: 128 times 128 gives 64, while 255 leaves the other factor unchanged.
    const auto product = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x * y / 255); };
    return ColorRGBA32(product(a.r, b.r), product(a.g, b.g), product(a.b, b.b), product(a.a, b.a));
}

// Writes one transformed copy of the mesh per particle. The caller provides room for count times
// the mesh's vertices and count times data.indexCount indices, and data.mesh must not be null.
void GenerateMeshVertices(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                          const ParticleSystemLooks& looks, std::size_t first, std::size_t count,
                          ParticleSystemVertex* vertices, std::uint16_t* indices)
{
    const Mesh& mesh = *data.mesh;
    const VertexData& vertexData = mesh.GetVertexData();
    const std::size_t vertexCount = mesh.GetVertexCount();
    const StrideIterator<Vector3f> positions = vertexData.GetChannelVector3f(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals = vertexData.GetChannelVector3f(kShaderChannelNormal);
    const StrideIterator<Vector4f> tangents = vertexData.GetChannelVector4f(kShaderChannelTangent);
    const StrideIterator<Vector2f> uvs = vertexData.GetChannelVector2f(kShaderChannelTexCoord0);
    const StrideIterator<ColorRGBA32> colors = vertexData.GetChannelColor32(kShaderChannelColor);
    // A channel the mesh lacks has a null pointer and gets a neutral value below: zero vectors, or
    // white, which keeps the particle's colour. Tangents count only when there are normals too.
    const bool hasNormals = normals.GetPointer() != nullptr;
    const bool hasTangents = hasNormals && tangents.GetPointer() != nullptr;

    std::uint16_t base = 0;
    for (std::size_t i = first; i < first + count; ++i)
    {
        const Quaternionf rotation = AxisAngleToQuaternion(particles.axisOfRotation[i], particles.rotation[i]);
        const float size = looks.size[i];
        Matrix4x4f scaled;
        Matrix4x4f unscaled;
        scaled.SetTRS(particles.position[i], rotation, Vector3f(size, size, size));
        // Normals and tangents use this matrix without the particle's size, so the size does not
        // change their length. Any scale in localToWorld still does.
        unscaled.SetTRS(particles.position[i], rotation, Vector3f(1.0f, 1.0f, 1.0f));
        Matrix4x4f placed;
        Matrix4x4f turned;
        MultiplyMatrices3x4(data.localToWorld, scaled, placed);
        MultiplyMatrices3x4(data.localToWorld, unscaled, turned);
        const ColorRGBA32 color = looks.color[i];
        for (std::size_t j = 0; j < vertexCount; ++j, ++vertices)
        {
            vertices->position = placed.MultiplyPoint3(positions[j]);
            vertices->normal = hasNormals ? turned.MultiplyVector3(normals[j]) : Vector3f(0.0f, 0.0f, 0.0f);
            vertices->color = MultiplyColor32(color, colors.GetPointer() != nullptr ? colors[j] : kWhite32);
            vertices->uv = uvs.GetPointer() != nullptr ? uvs[j] : Vector2f(0.0f, 0.0f);
            if (hasTangents)
            {
                const Vector4f& t = tangents[j];
                const Vector3f turnedTangent = turned.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                // The w of a tangent is a handedness sign, not a direction, so it is carried over
                // unturned.
                vertices->tangent = Vector4f(turnedTangent.x, turnedTangent.y, turnedTangent.z, t.w);
            }
            else
                vertices->tangent = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // Each copy's indices are shifted past the vertices already written: with 24 vertices per
        // mesh the third particle has base 48, and index 5 becomes 53.
        for (int k = 0; k < data.indexCount; ++k)
            *indices++ = static_cast<std::uint16_t>(data.indices[k] + base);
        // Fits 16 bits as long as count stays within MeshParticlesPerChunk for this mesh.
        base = static_cast<std::uint16_t>(base + vertexCount);
    }
}
