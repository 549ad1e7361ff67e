#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"

class JobScheduler;
class Mesh;
struct ParticleSystemLooks;
struct ParticleSystemParticles;

// The vertex every render mode writes. Billboard modes keep the next
// animation frame's corner and the blend between the frames in the tangent.
struct ParticleSystemVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent;
};
static_assert(sizeof(ParticleSystemVertex) == 52, "the particle vertex is 52 bytes");

// Position, normal, colour, first texture coordinate and tangent.
constexpr std::uint32_t kParticleSystemVertexChannels = 0x2F;
// Six indices a quad keep a chunk below 32000 indices.
constexpr std::size_t kMaxBillboardChunkParticles = 5333;
// Billboard chunks this large are written by jobs.
constexpr std::size_t kInlineParticleLimit = 1536;
constexpr std::size_t kParticlesPerJob = 1024;
constexpr std::size_t kMaxGeometryJobs = 7;

// What every vertex job of one draw reads; never written by the jobs.
struct ParticleSystemRenderData
{
    Matrix4x4f view;
    Matrix4x4f localToWorld;
    Vector3f cameraVelocity;
    const Mesh* mesh = nullptr;
    const std::uint16_t* indices = nullptr;
    int indexCount = 0;
    int renderMode = 0;
    int tilesX = 1;
    int tilesY = 1;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float farPlaneWidth = 0.0f;
    float farClip = 1.0f;
    bool orthographic = false;
};

// One vertex job: particles [first, first + count) of the buffer become
// 4 × count vertices from `vertices` on.
struct ParticleSystemGeometryJob
{
    const ParticleSystemRenderData* data;
    const ParticleSystemParticles* particles;
    const ParticleSystemLooks* looks;
    std::size_t first;
    std::size_t count;
    ParticleSystemVertex* vertices;
};

struct ParticleJobRange
{
    std::size_t first;
    std::size_t count;
};

// How a billboard chunk of `count` particles is split over jobs: empty below
// the inline limit; else 1024 particles a job, the last of at most seven
// taking the rest.
std::vector<ParticleJobRange> PlanGeometryJobs(std::size_t count);

// Writes the job's vertices for the billboard modes (0 to 3); other modes
// write nothing. The data pointer is a ParticleSystemGeometryJob.
void* RunParticleSystemGeometryJob(void* job);
void GenerateBillboardVertices(const ParticleSystemGeometryJob& job);

// Writes a billboard chunk of `count` particles from `first` on: on the
// calling thread below the inline limit or without a scheduler, otherwise
// by jobs on the scheduler, waited for before returning.
void WriteBillboardChunk(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                         const ParticleSystemLooks& looks, std::size_t first, std::size_t count,
                         ParticleSystemVertex* vertices, JobScheduler* scheduler);

// The rectangle (u, v, du, dv) of frame k of a tilesX × tilesY sheet, rows
// from the top.
Vector4f GetUVFrameRect(unsigned k, int tilesX, int tilesY);

// The particles a mesh chunk holds so that its indices stay 16-bit; 0 when
// the mesh cannot be drawn (too large, or without vertices or indices).
std::size_t MeshParticlesPerChunk(std::size_t vertexCount, std::size_t indexCount);

// Per byte a × b / 255, truncated.
ColorRGBA32 MultiplyColor32(const ColorRGBA32& a, const ColorRGBA32& b);

// Writes particles [first, first + count) as copies of the render data's
// mesh in world space; indices are raised by the vertex base of each copy.
void GenerateMeshVertices(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                          const ParticleSystemLooks& looks, std::size_t first, std::size_t count,
                          ParticleSystemVertex* vertices, std::uint16_t* indices);
