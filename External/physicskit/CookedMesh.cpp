/*
 * Turns a mesh into the cooked byte stream and back, and supplies the hash and bounds that let the
 * reader check the result. The writer stores header, bounds, raw arrays and a hash of those
 * arrays; the reader consumes the same sequence in the same order, so a layout change must be made
 * on both sides and in kCookedPayloadOffset.
 */
#include "External/physicskit/CookedMesh.h"

#include <algorithm>
#include <bit>

#include "External/physicskit/Stream.h"

namespace physicskit {

// Arrays move as whole buffers; the documented byte order is the machine's.
static_assert(std::endian::native == std::endian::little, "cooked meshes are little-endian");
static_assert(sizeof(Vec3) == 12, "vertices are three packed floats");

namespace {

constexpr std::uint32_t kFnvOffset = 2166136261u;

std::uint32_t fnv1a(const void* data, std::size_t size, std::uint32_t hash)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

// Passing the first result on as the next start value gives the same hash as one pass over both
// arrays laid end to end, which is what cookedPayloadHash computes on stream bytes.
std::uint32_t payloadHash(const CookedMesh& mesh)
{
    const std::uint32_t hash = fnv1a(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3), kFnvOffset);
    return fnv1a(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t), hash);
}

void storeVec3(Stream& stream, const Vec3& v) { stream.storeFloat(v.x).storeFloat(v.y).storeFloat(v.z); }

Vec3 readVec3(const Stream& stream)
{
    Vec3 v;
    v.x = stream.readFloat();
    v.y = stream.readFloat();
    v.z = stream.readFloat();
    return v;
}

bool fail(std::string& error, const char* reason)
{
    error = reason;
    return false;
}

}  // namespace

std::uint32_t cookedPayloadHash(const void* bytes, std::size_t size) { return fnv1a(bytes, size, kFnvOffset); }

void computeBounds(std::span<const Vec3> points, Vec3& min, Vec3& max)
{
    // Starting from a real point keeps the origin out of the box: x values 2 and 5 give 2 to 5,
    // not 0 to 5.
    min = max = points.empty() ? Vec3{} : points.front();
    for (const Vec3& p : points) {
        min = Vec3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = Vec3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
}

void writeCookedMesh(const CookedMesh& mesh, CookedKind kind, Stream& stream)
{
    stream.storeDword(kCookedMagic).storeDword(kCookedVersion).storeDword(static_cast<std::uint32_t>(kind));
    stream.storeDword(static_cast<std::uint32_t>(mesh.vertices.size()));
    stream.storeDword(static_cast<std::uint32_t>(mesh.indices.size() / 3));
    // Callers must have run computeBounds on these vertices, because readCookedMesh rejects any
    // difference.
    storeVec3(stream, mesh.boundsMin);
    storeVec3(stream, mesh.boundsMax);
    stream.storeBuffer(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3));
    stream.storeBuffer(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
    stream.storeDword(payloadHash(mesh));
}

bool readCookedMesh(const Stream& stream, CookedKind kind, CookedMesh& mesh, std::string& error)
{
    if (stream.readDword() != kCookedMagic)
        return fail(error, "cooked mesh: wrong magic");
    if (stream.readDword() != kCookedVersion)
        return fail(error, "cooked mesh: unsupported version");
    if (stream.readDword() != static_cast<std::uint32_t>(kind))
        return fail(error, "cooked mesh: wrong mesh kind");
    const std::uint32_t vertexCount = stream.readDword();
    const std::uint32_t triangleCount = stream.readDword();
    // Checked before the resizes, so a damaged header cannot ask for more than 12 MiB of vertices
    // and 24 MiB of indices.
    if (vertexCount > kMaxCookedVertices || triangleCount > kMaxCookedTriangles)
        return fail(error, "cooked mesh: counts out of range");
    if (vertexCount == 0 || triangleCount == 0)
        return fail(error, "cooked mesh: empty");
    // Reading goes into a local mesh on the caller's allocator, so a failure at any later check
    // leaves the caller's mesh as it was.
    CookedMesh read(mesh.vertices.get_allocator().user());
    read.boundsMin = readVec3(stream);
    read.boundsMax = readVec3(stream);
    // A short stream leaves these zero-filled; the hash below notices.
    read.vertices.resize(vertexCount);
    read.indices.resize(std::size_t(triangleCount) * 3);
    stream.readBuffer(read.vertices.data(), read.vertices.size() * sizeof(Vec3));
    stream.readBuffer(read.indices.data(), read.indices.size() * sizeof(std::uint32_t));
    if (stream.readDword() != payloadHash(read))
        return fail(error, "cooked mesh: data shorter than its counts or damaged");
    // The bounds check would miss a NaN after the first vertex, since std::min and std::max keep
    // their first argument when the comparison fails.
    for (const Vec3& v : read.vertices)
        if (!isFinite(v))
            return fail(error, "cooked mesh: vertex not finite");
    for (std::uint32_t index : read.indices)
        if (index >= vertexCount)
            return fail(error, "cooked mesh: index out of range");
    Vec3 min, max;
    computeBounds(read.vertices, min, max);
    const auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // Exact comparison works because computeBounds only selects stored values and does no
    // arithmetic. The bounds are not part of the hash, so damage to them shows up here.
    if (!same(min, read.boundsMin) || !same(max, read.boundsMax))
        return fail(error, "cooked mesh: bounds do not match the vertices");
    mesh = std::move(read);
    return true;
}

}  // namespace physicskit
