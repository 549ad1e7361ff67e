/*
 * Builds one triangle strip from an indexed list with the neighbour links of TriangleAdjacency.
 * Init must succeed before Compute, which takes start triangles from the least linked upwards and
 * has ComputeBestStrip lay a strip through each one still free. TrackStrip walks from neighbour to
 * neighbour and marks them in m_Tags, which keeps a triangle out of two strips. The chosen strips
 * gather as lengths and vertices until ConnectAllStrips joins them.
 */
#include "Runtime/Filters/Mesh/Stripifier.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "Runtime/Filters/Mesh/RadixSorter.h"

namespace
{
// Tags: 0 free, 1 in a chosen strip, 2 in the candidate being tracked.
constexpr std::uint8_t kInStrip = 1;
constexpr std::uint8_t kInCandidate = 2;

// The vertex left when oldest and middle are matched to two different corners,
// so a triangle that repeats a vertex still yields its third corner.
std::uint32_t ThirdVertex(const AdjacentTriangle& triangle, std::uint32_t oldest, std::uint32_t middle)
{
    for (int i = 0; i < 3; ++i)
    {
        if (triangle.vertex[i] != oldest)
            continue;
        // Corner numbers add up to 3, so matches at corners 0 and 2 leave corner 1.
        for (int j = 0; j < 3; ++j)
            if (j != i && triangle.vertex[j] == middle)
                return triangle.vertex[3 - i - j];
    }
    return triangle.vertex[2];
}

bool HasDirectedEdge(const AdjacentTriangle& triangle, std::uint32_t from, std::uint32_t to)
{
    for (int i = 0; i < 3; ++i)
        if (triangle.vertex[i] == from && triangle.vertex[(i + 1) % 3] == to)
            return true;
    return false;
}
} // namespace

bool Stripifier::Init(const std::uint16_t* indices16, const std::uint32_t* indices32, std::uint32_t triangleCount)
{
    m_Ready = false;
    m_StripLengths.Clear();
    m_StripVertices.Clear();
    if (!m_Adjacency.Init(indices16, indices32, triangleCount))
        return false;
    m_Ready = m_Tags.SetSize(triangleCount);
    // A strip through all triangles has triangleCount + 2 vertices, and ComputeBestStrip may put
    // one more in front; TrackStrip writes without checking bounds.
    for (Candidate* candidate : {&m_Candidate, &m_Best})
        m_Ready = m_Ready && candidate->vertices.SetSize(std::size_t{triangleCount} + 5) &&
                  candidate->faces.SetSize(std::size_t{triangleCount} + 2);
    return m_Ready;
}

bool Stripifier::Compute(std::uint32_t& stripCount, dynamic_array<std::uint32_t>& lengths,
                         dynamic_array<std::uint32_t>& vertices)
{
    if (!m_Ready)
        return false;
    const std::uint32_t triangleCount = m_Adjacency.GetTriangleCount();
    dynamic_array<std::uint32_t> connectivity(kMemGeometryTemp);
    if (!connectivity.SetSize(triangleCount))
        return false;
    for (std::uint32_t t = 0; t < triangleCount; ++t)
        connectivity[t] = static_cast<std::uint32_t>(
            std::count_if(std::begin(m_Adjacency[t].link), std::end(m_Adjacency[t].link),
                          [](std::uint32_t link) { return link != kNoTriangleLink; }));
    RadixSorter sorter(kMemGeometryTemp);
    if (!sorter.Sort(connectivity.data(), triangleCount, true))
        return false;
    // The ranks belong to the sorter, which must outlive the loop.
    const std::uint32_t* order = sorter.GetRanks();

    std::fill(m_Tags.begin(), m_Tags.end(), std::uint8_t {0});
    std::uint32_t done = 0;
    for (std::uint32_t i = 0; i < triangleCount && done < triangleCount; ++i)
    {
        if (m_Tags[order[i]] != 0)
            continue;
        const std::int64_t added = ComputeBestStrip(order[i]);
        if (added < 0)
            return false;
        done += static_cast<std::uint32_t>(added);
    }

    dynamic_array<std::uint32_t> stripLengths(kMemGeometryTemp);
    dynamic_array<std::uint32_t> stripVertices(kMemGeometryTemp);
    if (!m_StripLengths.Gather(stripLengths) || !m_StripVertices.Gather(stripVertices) ||
        !ConnectAllStrips(stripLengths, stripVertices, vertices))
        return false;
    stripCount = stripLengths.empty() ? 0 : 1;
    if (!lengths.SetSize(stripCount))
        return false;
    if (stripCount != 0)
        lengths[0] = static_cast<std::uint32_t>(vertices.size());
    return true;
}

std::int64_t Stripifier::ComputeBestStrip(std::uint32_t triangle)
{
    const AdjacentTriangle& start = m_Adjacency[triangle];
    const std::uint32_t a = start.vertex[0], b = start.vertex[1], c = start.vertex[2];
    // Each pair runs in the triangle's own winding direction, so the start triangle counts as even
    // (parity 0) in each trial.
    const std::uint32_t startEdges[3][2] = {{a, b}, {c, a}, {b, c}};

    m_Best.length = 0;
    for (const auto& edge : startEdges)
    {
        std::uint32_t* strip = m_Candidate.vertices.data();
        std::uint32_t* faces = m_Candidate.faces.data();
        const std::uint32_t forward = TrackStrip(triangle, edge[0], edge[1], 0, strip, faces);
        // Reversing puts the start triangle last, so the second walk can append in place. A first
        // walk o, m, n, x becomes x, n, m, o; the second starts with n, m and leaves across the
        // edge of m and o.
        std::reverse(strip, strip + forward);
        std::reverse(faces, faces + (forward - 2));
        // Back through the start triangle and on past the start edge.
        const std::uint32_t backward =
            TrackStrip(triangle, strip[forward - 3], strip[forward - 2], 1, strip + forward - 3, faces + forward - 3);
        // Both walks write the start triangle's three vertices, so they are taken off once: 6
        // forward and 5 backward give 8.
        m_Candidate.forward = forward;
        m_Candidate.length = forward + backward - 3;
        // The candidates are tracked one after another from the same tags.
        for (std::uint32_t f = 0; f < m_Candidate.length - 2; ++f)
            m_Tags[faces[f]] = 0;
        // Only a longer candidate wins, so a tie keeps the earlier edge. The swap hands the
        // loser's buffers to the next trial.
        if (m_Candidate.length > m_Best.length)
            std::swap(m_Candidate, m_Best);
    }

    const std::uint32_t length = m_Best.length;
    for (std::uint32_t f = 0; f < length - 2; ++f)
        m_Tags[m_Best.faces[f]] = kInStrip;

    // The joined strip expects every strip to start on an even triangle.
    std::uint32_t* strip = m_Best.vertices.data();
    std::uint32_t fixedLength = length;
    // The start triangle now sits at index forward - 3 with its first and last vertices exchanged,
    // which keeps its winding only at an odd index, so only for an even forward.
    if (m_Best.forward % 2 != 0)
    {
        if (length == 3 || length == 4)
        {
            // Exchanging the middle vertices turns the winding, and with 3 or 4 vertices each
            // triangle still has the same three corners.
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip, strip + length);
            // Read backwards, the start triangle is at index length - forward, which must be even.
            // With forward 5 and length 8 that is 3, so a repeat of the first vertex moves it to
            // 4.
            if ((length - m_Best.forward) % 2 != 0)
            {
                std::memmove(strip + 1, strip, std::size_t{length} * sizeof(std::uint32_t));
                ++fixedLength;
            }
        }
    }
    for (std::uint32_t i = 0; i < fixedLength; ++i)
        if (!m_StripVertices.PushBack(strip[i]))
            return -1;
    if (!m_StripLengths.PushBack(fixedLength))
        return -1;
    // Counts real triangles: a vertex repeated by the parity fix is left out.
    return length - 2;
}

std::uint32_t Stripifier::TrackStrip(std::uint32_t face, std::uint32_t oldest, std::uint32_t middle, int parity,
                                     std::uint32_t* strip, std::uint32_t* faces)
{
    strip[0] = oldest;
    strip[1] = middle;
    std::uint32_t written = 2;
    for (std::uint32_t faceCount = 0;; ++faceCount)
    {
        const AdjacentTriangle& current = m_Adjacency[face];
        const std::uint32_t newest = ThirdVertex(current, oldest, middle);
        strip[written++] = newest;
        faces[faceCount] = face;
        m_Tags[face] = kInCandidate;
        const int edge = FindTriangleEdge(current, middle, newest);
        if (edge < 0 || current.link[edge] == kNoTriangleLink)
            break;
        parity ^= 1;
        const std::uint32_t next = LinkedTriangle(current.link[edge]);
        if (m_Tags[next] != 0)
            break;
        // The neighbour would be an even or odd triangle of the strip according to parity. At an
        // even place its own winding must run from middle to newest, at an odd one from newest to
        // middle; otherwise it would come out turned over, and the strip ends.
        const bool continues = parity == 0 ? HasDirectedEdge(m_Adjacency[next], middle, newest)
                                           : HasDirectedEdge(m_Adjacency[next], newest, middle);
        if (!continues)
            break;
        oldest = middle;
        middle = newest;
        face = next;
    }
    return written;
}

bool Stripifier::ConnectAllStrips(const dynamic_array<std::uint32_t>& lengths,
                                  const dynamic_array<std::uint32_t>& strips, dynamic_array<std::uint32_t>& joined)
{
    // Each join adds at most three vertices.
    if (!joined.Reserve(strips.size() + 3 * lengths.size()))
        return false;
    joined.clear();
    std::size_t offset = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k)
    {
        const std::uint32_t* strip = strips.data() + offset;
        std::uint32_t first = 0;
        offset += lengths[k];
        if (k > 0)
        {
            joined.push_back(joined.back());
            joined.push_back(strip[0]);
            // An odd total would flip the winding of strip k.
            if (joined.size() % 2 != 0)
            {
                // After 5 vertices the two repeats give 7, an odd start. A third repeat makes it
                // 8; when the strip itself opens with a repeated vertex, leaving one out has the
                // same effect on the parity and saves a vertex.
                if (lengths[k] >= 2 && strip[0] == strip[1])
                    first = 1;
                else
                    joined.push_back(strip[0]);
            }
        }
        for (std::uint32_t i = first; i < lengths[k]; ++i)
            joined.push_back(strip[i]);
    }
    return true;
}
