/*
 * Packs a mesh's vertex channels, 16-bit indices and skin into separate bit streams and rebuilds
 * them. An empty stream stands for an absent attribute, and the vertex count is not stored but
 * derived from the positions, so the other streams are checked against it. Decompress runs
 * Validate first, unpacks indices and skin into temporaries and checks those, and only then sizes
 * the geometry and writes the channels in place. Damage found by these checks is logged and leaves
 * the geometry empty.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourcePath = "Runtime/Filters/Mesh/CompressedMesh";
constexpr int kUVDroppedLine = 346;
// Also keeps the products in Validate small: 4 * 65535 is 262140, far from wrapping in 32 bits.
constexpr std::uint32_t kMaxVertices = 65535;
// A zero-bit stream holds its item count alone, so a tiny file could claim
// billions of values; none of a mesh's streams needs more equal values than
// four per vertex of the largest mesh.
constexpr std::uint32_t kMaxZeroBitItems = 4 * kMaxVertices;
// Bone weights are stored in 31 steps; a vertex's weights add up to 31.
constexpr std::uint32_t kWeightSteps = 31;

void LogCompressedMeshError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, kSourcePath, line, kLogError, 0);
}

// A borrowed window on one interleaved attribute: its first byte and the distance in bytes from
// vertex to vertex. Null data means the channel is absent, so callers test data before reading or
// writing.
struct ChannelView
{
    std::uint8_t* data = nullptr;
    int stride = 0;
};

// The pointer is writable even though the vertices are const; Decompress fills the channels
// through it. A view points into the current buffer, so it has to be taken after Resize, not
// before.
ChannelView View(const VertexData& vertices, int channel)
{
    const ChannelInfo& info = vertices.GetChannel(channel);
    if (!info.IsPresent() || vertices.GetDataPtr() == nullptr)
        return {};
    return {vertices.GetDataPtr() + info.offset, static_cast<int>(info.stride)};
}

// Copies bytes instead of casting the pointer, so the attribute need not be aligned for T. The
// component is counted in units of T: with a stride of 32, float 2 of vertex 5 is read at byte 5 *
// 32 + 8 = 168.
template <class T>
T ReadAt(const ChannelView& view, std::uint32_t vertex, int component = 0)
{
    T value;
    std::memcpy(&value, view.data + std::size_t{vertex} * static_cast<std::size_t>(view.stride) + component * sizeof(T),
                sizeof(T));
    return value;
}

template <class T>
void WriteAt(const ChannelView& view, std::uint32_t vertex, const T& value)
{
    std::memcpy(view.data + std::size_t{vertex} * static_cast<std::size_t>(view.stride), &value, sizeof(T));
}

// x and y of each unit vector of a channel, with the signs the third (and for
// tangents the fourth) component needs.
void PackDirections(const ChannelView& view, std::uint32_t count, int bits, bool withW, PackedBitVector& directions,
                    PackedBitVector& signs)
{
    directions.PackFloats(view.data, 2, view.stride, static_cast<int>(count), bits, false);
    dynamic_array<std::uint32_t> flags(kMemGeometryTemp);
    const std::uint32_t perVertex = withW ? 2 : 1;
    if (!flags.SetSize(std::size_t{count} * perVertex))
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // For tangents the flags alternate: vertex 3 has its z sign at 6 and its w sign at 7. Zero
        // counts as not positive, so a w of 0 comes back as -1.
        flags[perVertex * i] = ReadAt<float>(view, i, 2) > 0.0f ? 1u : 0u;
        if (withW)
            flags[perVertex * i + 1] = ReadAt<float>(view, i, 3) > 0.0f ? 1u : 0u;
    }
    signs.PackInts(flags.data(), static_cast<int>(flags.size()));
}

// The third component from unit length; a pair that came out longer than 1
// keeps z = 0 and is made unit length itself.
Vector3f RebuildDirection(float x, float y, bool positiveZ)
{
    // For x = 0.6 and y = 0, t is 0.64 and z becomes 0.8. Quantising can push a pair outside the
    // unit circle: 0.8 and 0.7 give t = -0.13, where a square root would be NaN, so the pair is
    // scaled to about 0.753 and 0.659 instead.
    const float t = 1.0f - x * x - y * y;
    Vector3f v(x, y, 0.0f);
    if (t >= 0.0f)
        v.z = std::sqrt(t);
    else
        v = Normalize(v);
    if (!positiveZ)
        v.z = -v.z;
    return v;
}

bool HasItems(const PackedBitVector& vector, std::uint32_t items)
{
    return vector.GetNumItems() == items;
}

void ClearGeometry(MeshGeometry& geometry)
{
    geometry.vertexData.Clear();
    geometry.indexBuffer.clear();
    geometry.skin.clear();
    geometry.bindPoses.clear();
}
} // namespace

void CompressedMesh::Compress(const MeshGeometry& geometry, int level)
{
    const VertexData& vertices = geometry.vertexData;
    const std::uint32_t count = vertices.GetVertexCount();
    // Levels 1, 2 and 3 all select the same bit sizes.
    const bool quantised = level >= 1 && level <= 3;
    const int vertexBits = quantised ? 20 : 0;
    const int uvBits = quantised ? 16 : 0;
    const int directionBits = quantised ? 8 : 0;

    // Without positions zero items are packed, from which Validate derives a vertex count of 0.
    const ChannelView positions = View(vertices, kShaderChannelVertex);
    m_Vertices.PackFloats(positions.data, 3, positions.stride, positions.data != nullptr ? static_cast<int>(count) : 0,
                          vertexBits, false);
    // The index buffer is held as bytes, two per index, hence the halved size here and the doubled
    // one in Decompress.
    m_Triangles.PackInts16(reinterpret_cast<const std::uint16_t*>(geometry.indexBuffer.data()),
                           static_cast<int>(geometry.indexBuffer.size() / 2));

    const ChannelView uv = View(vertices, kShaderChannelTexCoord0);
    const ChannelView uv2 = View(vertices, kShaderChannelTexCoord1);
    if (uv.data != nullptr && uv2.data != nullptr)
    {
        // Both sets in one range: the first set of every vertex, then the second.
        dynamic_array<Vector2f> both(kMemGeometryTemp);
        if (both.SetSize(std::size_t{count} * 2))
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                both[i] = ReadAt<Vector2f>(uv, i);
                both[count + i] = ReadAt<Vector2f>(uv2, i);
            }
            // Four floats per vertex instead of two is the only mark that a second set exists. For
            // 100 vertices 400 floats are stored, the second set beginning at float 200.
            m_UV.PackFloats(both.data(), 2, sizeof(Vector2f), static_cast<int>(count * 2), uvBits, true);
        }
    }
    else if (uv.data != nullptr)
    {
        m_UV.PackFloats(uv.data, 2, uv.stride, static_cast<int>(count), uvBits, true);
    }
    else if (uv2.data != nullptr)
    {
        // Two floats per vertex are always read back as the first set, so a lone second set has no
        // representation in the stream.
        LogCompressedMeshError("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                               "channel. UVs will be dropped.",
                               kUVDroppedLine);
    }

    const ChannelView normals = View(vertices, kShaderChannelNormal);
    if (normals.data != nullptr)
        PackDirections(normals, count, directionBits, false, m_Normals, m_NormalSigns);
    const ChannelView tangents = View(vertices, kShaderChannelTangent);
    if (tangents.data != nullptr)
        PackDirections(tangents, count, directionBits, true, m_Tangents, m_TangentSigns);

    const ChannelView colors = View(vertices, kShaderChannelColor);
    dynamic_array<std::uint32_t> values(kMemGeometryTemp);
    if (colors.data != nullptr && values.SetSize(count))
    {
        // r, g, b, a read as one little-endian word, r in the lowest byte.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint8_t* c = colors.data + std::size_t{i} * static_cast<std::size_t>(colors.stride);
            values[i] = std::uint32_t {c[0]} | std::uint32_t {c[1]} << 8 | std::uint32_t {c[2]} << 16 |
                        std::uint32_t {c[3]} << 24;
        }
        m_Colors.PackInts(values.data(), static_cast<int>(count));
    }

    // Skin is stored only with exactly one influence per vertex. Otherwise the weight stream stays
    // empty, which Decompress takes as no skin.
    if (geometry.skin.size() != count || count == 0)
        return;
    dynamic_array<std::uint32_t> weights(kMemGeometryTemp);
    dynamic_array<std::uint32_t> bones(kMemGeometryTemp);
    if (!weights.Reserve(std::size_t{count} * 3) || !bones.Reserve(std::size_t{count} * 4))
        return;
    for (const BoneInfluence& influence : geometry.skin)
    {
        // The highest slot with a non-zero weight, or 0 if there is none, so that at least one
        // weight is stored for each vertex. DecompressSkin depends on this, since the stream has
        // no marker between vertices.
        int last = 0;
        for (int j = 3; j >= 1; --j)
        {
            if (influence.weight[j] != 0.0f)
            {
                last = j;
                break;
            }
        }
        std::uint32_t sum = 0;
        int j = 0;
        // Stops as soon as the sum reaches 31, because that is where the reader moves on to the
        // next vertex. Weights 1, 0, 0, 0 thus take a single weight, 31, and a single bone index.
        for (; j < 3 && j <= last && sum <= kWeightSteps - 1; ++j)
        {
            // Negative or non-number weights count as 0, huge ones as 2.
            const float scaled = std::max(0.0f, std::floor(influence.weight[j] * float(kWeightSteps)));
            // The cap precedes the cast because converting a float beyond the integer's range is
            // undefined. In the line above, 0.0f has to be the first argument of std::max: that is
            // the one returned when the other is NaN.
            const std::uint32_t step = static_cast<std::uint32_t>(std::min(scaled, float(kWeightSteps * 2)));
            weights.push_back(step);
            bones.push_back(static_cast<std::uint32_t>(influence.boneIndex[j]));
            sum += step;
        }
        if (sum > kWeightSteps - 1)
            continue;
        // Rounding down leaves a remainder. If fewer than three weights were stored, the last one
        // takes it: 0.5 and 0.5 give 15 and 15, stored as 15 and 16. After three weights the
        // remainder belongs to the fourth bone, so only its index is written: 0.4, 0.3, 0.2, 0.1
        // give 12, 9, 6 and an implied 4.
        if (j < 3)
            weights.back() += kWeightSteps - sum;
        else
            bones.push_back(static_cast<std::uint32_t>(influence.boneIndex[3]));
    }
    m_Weights.PackInts(weights.data(), static_cast<int>(weights.size()));
    m_BoneIndices.PackInts(bones.data(), static_cast<int>(bones.size()));
}

// Compares counts only, before anything is allocated from them. Index values and the pairing of
// weights with bones are checked later in Decompress. vertexCount is set only on success.
bool CompressedMesh::Validate(std::uint32_t& vertexCount) const
{
    const PackedBitVector* all[] = {&m_Vertices, &m_UV,      &m_BindPoses,    &m_Normals,     &m_NormalSigns, &m_Tangents,
                                    &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles, &m_Colors};
    for (const PackedBitVector* vector : all)
    {
        if (!vector->IsValid() || (vector->GetBitSize() == 0 && vector->GetNumItems() > kMaxZeroBitItems))
        {
            LogCompressedMeshError("Compressed mesh data is damaged: a stream does not hold the items it claims", __LINE__);
            return false;
        }
    }
    const std::uint32_t n = m_Vertices.GetNumItems() / 3;
    if (n > kMaxVertices)
    {
        LogCompressedMeshError("Compressed mesh data is damaged: more than 65535 vertices", __LINE__);
        return false;
    }
    // For 10 vertices this allows 0, 20 or 40 UV floats, 20 normal floats with 10 signs, 20
    // tangent floats with 20 signs and 10 colours. Weights and bones have upper limits only, as
    // their number per vertex varies.
    const bool perVertexSizesHold =
        (m_UV.GetNumItems() == 0 || HasItems(m_UV, 2 * n) || HasItems(m_UV, 4 * n)) &&
        (m_Normals.GetNumItems() == 0 || (HasItems(m_Normals, 2 * n) && HasItems(m_NormalSigns, n))) &&
        (m_Tangents.GetNumItems() == 0 || (HasItems(m_Tangents, 2 * n) && HasItems(m_TangentSigns, 2 * n))) &&
        (m_Colors.GetNumItems() == 0 || HasItems(m_Colors, n)) &&
        // At most three stored weights and four bone indices per vertex.
        m_Weights.GetNumItems() <= 3 * n && m_BoneIndices.GetNumItems() <= 4 * n;
    if (!perVertexSizesHold)
    {
        LogCompressedMeshError("Compressed mesh data is damaged: its vertex attributes do not match its vertices",
                               __LINE__);
        return false;
    }
    vertexCount = n;
    return true;
}

// Replays the rule Compress writes by: a vertex ends when its weights reach 31 or after its third
// weight. Both streams are read strictly in order, so one wrong sum would shift all later
// vertices.
bool CompressedMesh::DecompressSkin(dynamic_array<BoneInfluence>& skin, std::uint32_t vertexCount) const
{
    dynamic_array<std::uint32_t> weights(kMemGeometryTemp);
    dynamic_array<std::uint32_t> bones(kMemGeometryTemp);
    if (!weights.SetSize(m_Weights.GetNumItems()) || !bones.SetSize(m_BoneIndices.GetNumItems()) ||
        !skin.SetSizeFilled(vertexCount, BoneInfluence()))
        return false;
    m_Weights.UnpackInts(weights.data());
    m_BoneIndices.UnpackInts(bones.data());

    std::size_t nextBone = 0;
    const auto takeBone = [&](std::int32_t& index) {
        // Bone indices are signed in BoneInfluence, so larger stored values are refused, as is
        // reading past the end of the stream.
        if (nextBone == bones.size() || bones[nextBone] > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
            return false;
        index = static_cast<std::int32_t>(bones[nextBone++]);
        return true;
    };
    std::uint32_t vertex = 0;
    std::uint32_t sum = 0;
    int slot = 0;
    for (const std::uint32_t weight : weights)
    {
        // The vertex test must come first: surplus weights would otherwise index past the end of
        // skin.
        if (vertex == vertexCount || !takeBone(skin[vertex].boneIndex[slot]))
            return false;
        skin[vertex].weight[slot] = static_cast<float>(double(weight) / kWeightSteps);
        ++slot;
        sum += weight;
        if (sum <= kWeightSteps - 1 && slot == 3)
        {
            // The fourth weight is implied by the other three.
            if (!takeBone(skin[vertex].boneIndex[3]))
                return false;
            // Stored weights 12, 9 and 6 leave 4, so the fourth becomes 4 / 31, about 0.129.
            skin[vertex].weight[3] = static_cast<float>(double(kWeightSteps - sum) / kWeightSteps);
        }
        else if (sum <= kWeightSteps - 1)
        {
            // The weights are still short of 31 and a slot is free, so the next one belongs to the
            // same vertex.
            continue;
        }
        ++vertex;
        slot = 0;
        sum = 0;
    }
    return true;
}

bool CompressedMesh::Decompress(MeshGeometry& geometry) const
{
    std::uint32_t n = 0;
    if (!Validate(n))
    {
        ClearGeometry(geometry);
        return false;
    }
    dynamic_array<std::uint16_t> indices(kMemGeometryTemp);
    // Kept local until the checks have passed, then moved into the geometry at the end.
    dynamic_array<BoneInfluence> skin(kMemGeometry);
    const bool haveSkin = m_Weights.GetNumItems() != 0;
    const char* failure = nullptr;
    if (!indices.SetSize(m_Triangles.GetNumItems()))
    {
        failure = "Compressed mesh data could not be read: out of memory";
    }
    else
    {
        m_Triangles.UnpackInts16(indices.data());
        // With no vertices, any index at all fails this test.
        if (std::any_of(indices.begin(), indices.end(), [n](std::uint16_t index) { return index >= n; }))
            failure = "Compressed mesh data is damaged: an index refers past the vertices";
    }
    if (failure == nullptr && haveSkin && !DecompressSkin(skin, n))
        failure = "Compressed mesh data is damaged: its bone weights do not match its bone indices";

    std::uint32_t channels = 0;
    if (m_Vertices.GetNumItems() != 0)
        channels |= ChannelBit(kShaderChannelVertex);
    if (m_Normals.GetNumItems() != 0)
        channels |= ChannelBit(kShaderChannelNormal);
    if (m_UV.GetNumItems() != 0)
        channels |= ChannelBit(kShaderChannelTexCoord0);
    // The test for items is needed because with n = 0 an empty stream also equals 4 * n and would
    // switch the channel on.
    if (m_UV.GetNumItems() != 0 && m_UV.GetNumItems() == 4 * n)
        channels |= ChannelBit(kShaderChannelTexCoord1);
    if (m_Tangents.GetNumItems() != 0)
        channels |= ChannelBit(kShaderChannelTangent);
    if (m_Colors.GetNumItems() != 0)
        channels |= ChannelBit(kShaderChannelColor);
    // The first change to the caller's geometry on the successful path; either allocation may fail
    // after the other has worked, so the failure branch clears everything.
    if (failure == nullptr &&
        (!geometry.indexBuffer.SetSize(indices.size() * 2) || !geometry.vertexData.Resize(n, channels)))
        failure = "Compressed mesh data could not be read: out of memory";
    if (failure != nullptr)
    {
        LogCompressedMeshError(failure, __LINE__);
        ClearGeometry(geometry);
        return false;
    }
    // The pointers of empty arrays may be null, which memcpy does not allow even for zero bytes.
    if (!indices.empty())
        std::memcpy(geometry.indexBuffer.data(), indices.data(), indices.size() * 2);

    const VertexData& vertices = geometry.vertexData;
    const ChannelView positions = View(vertices, kShaderChannelVertex);
    if (positions.data != nullptr)
        m_Vertices.UnpackFloats(positions.data, 3, positions.stride, 0, static_cast<int>(n));
    const ChannelView uv = View(vertices, kShaderChannelTexCoord0);
    if (uv.data != nullptr)
        m_UV.UnpackFloats(uv.data, 2, uv.stride, 0, static_cast<int>(n));
    const ChannelView uv2 = View(vertices, kShaderChannelTexCoord1);
    // The start is counted in floats, not pairs: the second set follows the 2 * n floats of the
    // first.
    if (uv2.data != nullptr)
        m_UV.UnpackFloats(uv2.data, 2, uv2.stride, static_cast<int>(2 * n), static_cast<int>(n));

    // Sixteen floats per matrix. With no stored poses the geometry keeps the bind poses it already
    // has.
    const std::uint32_t poses = m_BindPoses.GetNumItems() / 16;
    if (poses != 0 && geometry.bindPoses.SetSize(poses))
        m_BindPoses.UnpackFloats(geometry.bindPoses.data(), 16, sizeof(Matrix4x4f), 0, static_cast<int>(poses));

    // Scratch arrays shared by the blocks below; each block resizes them for its own layout, and
    // signs also carries the packed colours.
    dynamic_array<float> pairs(kMemGeometryTemp);
    dynamic_array<std::uint32_t> signs(kMemGeometryTemp);
    const ChannelView normals = View(vertices, kShaderChannelNormal);
    if (normals.data != nullptr && pairs.SetSize(2 * std::size_t{n}) && signs.SetSize(n))
    {
        m_Normals.UnpackFloats(pairs.data(), 2, 2 * sizeof(float), 0);
        m_NormalSigns.UnpackInts(signs.data());
        for (std::uint32_t i = 0; i < n; ++i)
            WriteAt(normals, i, RebuildDirection(pairs[2 * i], pairs[2 * i + 1], signs[i] != 0));
    }
    const ChannelView tangents = View(vertices, kShaderChannelTangent);
    if (tangents.data != nullptr && pairs.SetSize(2 * std::size_t{n}) && signs.SetSize(2 * std::size_t{n}))
    {
        m_Tangents.UnpackFloats(pairs.data(), 2, 2 * sizeof(float), 0);
        m_TangentSigns.UnpackInts(signs.data());
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const Vector3f t = RebuildDirection(pairs[2 * i], pairs[2 * i + 1], signs[2 * i] != 0);
            // Only the sign of w was kept, so it returns as exactly 1 or -1.
            WriteAt(tangents, i, Vector4f(t.x, t.y, t.z, signs[2 * i + 1] != 0 ? 1.0f : -1.0f));
        }
    }
    const ChannelView colors = View(vertices, kShaderChannelColor);
    if (colors.data != nullptr && signs.SetSize(n))
    {
        m_Colors.UnpackInts(signs.data());
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const std::uint32_t c = signs[i];
            // Undoes the packing in Compress: 0x04030201 gives r = 1, g = 2, b = 3, a = 4.
            WriteAt(colors, i, ColorRGBA32(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)));
        }
    }

    // A geometry that already had a skin but receives no weights gets n default influences,
    // keeping one per vertex for the new vertex count; an empty skin stays empty.
    if (haveSkin)
        geometry.skin = std::move(skin);
    else if (!geometry.skin.empty())
        geometry.skin.SetSizeFilled(n, BoneInfluence());
    return true;
}
