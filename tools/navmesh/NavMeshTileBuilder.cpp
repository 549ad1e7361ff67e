/*
 * Builds Detour navigation mesh tiles as raw bytes from plain descriptions, packs finished tiles
 * into a set, and cuts a height grid into tile descriptions. gridTiles() makes TileSpecs,
 * buildTile() turns one into a binary tile, and buildTileSet() joins tiles behind a common header.
 * Within buildTile(), bounds and the quantisation factor come first, since the bounding volume
 * tree needs them, and the counts must be final before the header is written. Sections then follow
 * in the fixed order in which Detour finds them by size alone.
 */
#include "tools/navmesh/NavMeshTileBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace navmesh
{
namespace
{
// Writes the value's memory as it stands, in the machine's byte order, so T must be trivially
// copyable. memcpy allows any offset in out, aligned or not.
template <class T> void append(Bytes& out, const T& value)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

struct TileRect
{
    float minX, maxX, minZ, maxZ;
};

// Tile sides are computed as origin plus index times size, so vertices may miss them by rounding;
// the tolerance is in world units.
bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Both ends must lie on the same side, so an edge that merely touches the border at one corner
// stays solid. The low bits are Detour's side numbers: 0 for +x, 2 for +z, 4 for -x, 6 for -z. An
// edge at maxX thus gives DT_EXT_LINK | 0, and the tile beyond has it at its minX with 4.
unsigned short borderCode(const std::array<float, 3>& a, const std::array<float, 3>& b, const TileRect& r)
{
    if (near(a[0], r.maxX) && near(b[0], r.maxX))
        return DT_EXT_LINK | 0;
    if (near(a[2], r.maxZ) && near(b[2], r.maxZ))
        return DT_EXT_LINK | 2;
    if (near(a[0], r.minX) && near(b[0], r.minX))
        return DT_EXT_LINK | 4;
    if (near(a[2], r.minZ) && near(b[2], r.minZ))
        return DT_EXT_LINK | 6;
    return 0;
}

// Neighbour codes of every polygon: the polygon on the other side of a shared
// edge, else the tile side the edge lies on, else solid.
std::vector<std::vector<unsigned short>> findNeighbours(const TileSpec& spec, const TileRect& rect)
{
    // Edges are stored with their direction. Neighbours wound the same way run along a shared edge
    // in opposite directions, so the lookup is for the reverse. With polygons {0,1,2,3} and
    // {3,2,4,5}, edge 2 to 3 of the first finds 3 to 2, owned by polygon 1, and gets code 2.
    // Polygons must share vertex indices for this; equal positions are not enough.
    std::map<std::pair<unsigned short, unsigned short>, std::size_t> edgeOwner;
    for (std::size_t p = 0; p < spec.polys.size(); ++p)
    {
        const auto& v = spec.polys[p].verts;
        for (std::size_t j = 0; j < v.size(); ++j)
            edgeOwner[{v[j], v[(j + 1) % v.size()]}] = p;
    }
    std::vector<std::vector<unsigned short>> result;
    for (const PolygonSpec& poly : spec.polys)
    {
        const std::size_t n = poly.verts.size();
        std::vector<unsigned short> neis(n, 0);
        for (std::size_t j = 0; j < n; ++j)
        {
            const unsigned short a = poly.verts[j];
            const unsigned short b = poly.verts[(j + 1) % n];
            const auto other = edgeOwner.find({b, a});
            // Codes are the polygon index plus one, because 0 means a solid edge.
            neis[j] = other != edgeOwner.end() ? static_cast<unsigned short>(other->second + 1)
                                               : borderCode(spec.verts[a], spec.verts[b], rect);
        }
        // Codes given in the spec replace the computed ones as a whole, so they need one entry per
        // vertex: buildTile() reads that many.
        result.push_back(poly.neis.empty() ? neis : poly.neis);
    }
    return result;
}

// A polygon's box in quantised units, with i its index in the tile.
struct BVItem
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

// Handles the non-empty range [imin, imax) and appends its subtree in depth-first order, parent
// before children. A leaf holds a polygon index in i; an inner node holds minus the size of its
// subtree, so a query that misses the box can jump past it. n items make 2n - 1 nodes.
void subdivide(std::vector<BVItem>& items, int imin, int imax, std::vector<dtBVNode>& nodes)
{
    const int icur = static_cast<int>(nodes.size());
    // Reserves the parent's place before the children are added. The node is filled in a local
    // copy because growing the vector would invalidate a reference into it.
    nodes.push_back({});
    dtBVNode node{};
    for (int k = 0; k < 3; ++k)
    {
        node.bmin[k] = items[imin].bmin[k];
        node.bmax[k] = items[imin].bmax[k];
    }
    for (int i = imin + 1; i < imax; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[i].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[i].bmax[k]);
        }
    if (imax - imin == 1)
    {
        node.i = items[imin].i;
        nodes[icur] = node;
        return;
    }
    // Splits along the longest side of the box; on a tie the lower axis stays.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (node.bmax[k] - node.bmin[k] > node.bmax[axis] - node.bmin[axis])
            axis = k;
    std::sort(items.begin() + imin, items.begin() + imax, [axis](const BVItem& a, const BVItem& b) {
        // The sum is twice the box's centre, which orders the same as the centre without a
        // division.
        return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis];
    });
    const int isplit = imin + (imax - imin) / 2;
    subdivide(items, imin, isplit, nodes);
    subdivide(items, isplit, imax, nodes);
    // With three items the root is node 0, its left leaf 1, its right child 2 and that child's
    // leaves 3 and 4. The root gets -(5 - 0) = -5 and node 2 gets -(5 - 2) = -3.
    node.i = -(static_cast<int>(nodes.size()) - icur);
    nodes[icur] = node;
}

// Needs bmin and bvQuantFactor already set in the header, and at least one vertex per polygon.
// Off-mesh connections get no node.
std::vector<dtBVNode> buildBVTree(const TileSpec& spec, const dtMeshHeader& h)
{
    std::vector<BVItem> items;
    for (std::size_t p = 0; p < spec.polys.size(); ++p)
    {
        BVItem item{};
        item.i = static_cast<int>(p);
        for (int k = 0; k < 3; ++k)
        {
            float lo = spec.verts[spec.polys[p].verts[0]][k];
            float hi = lo;
            for (unsigned short v : spec.polys[p].verts)
            {
                lo = std::min(lo, spec.verts[v][k]);
                hi = std::max(hi, spec.verts[v][k]);
            }
            // Rounding down here and up below keeps the quantised box from being smaller than the
            // real one, so queries do not miss a polygon at its rim.
            item.bmin[k] = static_cast<unsigned short>(std::floor((lo - h.bmin[k]) * h.bvQuantFactor));
            item.bmax[k] = static_cast<unsigned short>(std::ceil((hi - h.bmin[k]) * h.bvQuantFactor));
        }
        items.push_back(item);
    }
    std::vector<dtBVNode> nodes;
    if (!items.empty())
        subdivide(items, 0, static_cast<int>(items.size()), nodes);
    return nodes;
}
}

// The spec's polygons must fit dtPoly's fixed vertex arrays, and their indices must lie within
// spec.verts; neither is checked here.
Bytes buildTile(const TileSpec& spec, const dtNavMeshParams& params)
{
    TileRect rect{};
    rect.minX = params.orig[0] + spec.x * params.tileWidth;
    rect.maxX = rect.minX + params.tileWidth;
    rect.minZ = params.orig[2] + spec.y * params.tileHeight;
    rect.maxZ = rect.minZ + params.tileHeight;

    // Connection end points follow the ground vertices in pairs, so existing polygon indices stay
    // valid and the bounds below include them.
    std::vector<std::array<float, 3>> verts = spec.verts;
    for (const OffMeshSpec& con : spec.offMesh)
    {
        verts.push_back(con.start);
        verts.push_back(con.end);
    }

    dtMeshHeader h{};
    h.magic = DT_NAVMESH_MAGIC;
    h.version = DT_NAVMESH_VERSION;
    h.x = spec.x;
    h.y = spec.y;
    h.layer = spec.layer;
    const int groundCount = static_cast<int>(spec.polys.size());
    h.polyCount = groundCount + static_cast<int>(spec.offMesh.size());
    h.vertCount = static_cast<int>(verts.size());
    h.detailMeshCount = groundCount;
    h.offMeshConCount = static_cast<int>(spec.offMesh.size());
    // Ground polygons come first and connections after them, so this index divides the two kinds.
    h.offMeshBase = groundCount;
    h.flags = spec.heightMesh ? DT_TILE_HAS_HEIGHT_MESH : 0u;
    h.walkableHeight = spec.walkableHeight;
    h.walkableRadius = spec.walkableRadius;
    h.walkableClimb = spec.walkableClimb;
    for (int k = 0; k < 3; ++k)
    {
        h.bmin[k] = verts.empty() ? 0.0f : verts[0][k];
        h.bmax[k] = h.bmin[k];
        for (const auto& v : verts)
        {
            h.bmin[k] = std::min(h.bmin[k], v[k]);
            h.bmax[k] = std::max(h.bmax[k], v[k]);
        }
    }
    // The floor of 1 avoids dividing by zero for an empty or tiny tile.
    const float extent = std::max({h.bmax[0] - h.bmin[0], h.bmax[1] - h.bmin[1], h.bmax[2] - h.bmin[2], 1.0f});
    // Keeps quantised values within 16 bits. An extent of 10 gives the cap of 100 and values up to
    // 1000; an extent of 1200 gives 50 and values up to 60000.
    h.bvQuantFactor = std::min(100.0f, 60000.0f / extent);

    const auto neighbours = findNeighbours(spec, rect);
    std::vector<dtPoly> polys;
    std::vector<dtPolyDetail> details;
    std::vector<float> detailVerts;
    std::vector<unsigned short> detailTris;
    int links = 0;
    for (std::size_t p = 0; p < spec.polys.size(); ++p)
    {
        const PolygonSpec& ps = spec.polys[p];
        dtPoly poly{};
        poly.vertCount = static_cast<unsigned char>(ps.verts.size());
        const std::vector<unsigned short>& neis = neighbours[p];
        for (std::size_t j = 0; j < ps.verts.size(); ++j)
        {
            poly.verts[j] = ps.verts[j];
            poly.neis[j] = neis[j];
        }
        poly.flags = ps.flags;
        poly.setArea(ps.area);
        poly.setType(DT_POLYTYPE_GROUND);
        polys.push_back(poly);
        // Allows four links per edge, and eight per connection below: two quads and one connection
        // give 2 * 16 + 8 = 40.
        links += static_cast<int>(ps.verts.size()) * 4;

        dtPolyDetail pd{};
        pd.vertBase = static_cast<unsigned int>(detailVerts.size() / 3);
        // Bases count vertices and triangles, not array entries: a vertex takes three floats and a
        // triangle four shorts, its three indices and a zero.
        pd.triBase = static_cast<unsigned int>(detailTris.size() / 4);
        pd.vertCount = static_cast<unsigned short>(ps.detailVerts.size());
        for (const auto& v : ps.detailVerts)
            detailVerts.insert(detailVerts.end(), v.begin(), v.end());
        // Without detail triangles the polygon is cut into a fan around its first vertex: a quad
        // gives (0,1,2) and (0,2,3). Indices below the polygon's vertex count mean its own
        // corners, so the fan needs no detail vertices.
        std::vector<std::array<unsigned short, 3>> tris = ps.detailTris;
        if (ps.detailTris.empty())
            for (std::size_t j = 2; j < ps.verts.size(); ++j)
                tris.push_back({0, static_cast<unsigned short>(j - 1), static_cast<unsigned short>(j)});
        pd.triCount = static_cast<unsigned short>(tris.size());
        for (const auto& t : tris)
            detailTris.insert(detailTris.end(), {t[0], t[1], t[2], 0});
        details.push_back(pd);
    }
    for (std::size_t i = 0; i < spec.offMesh.size(); ++i)
    {
        const OffMeshSpec& con = spec.offMesh[i];
        dtPoly poly{};
        poly.vertCount = 2;
        // With 9 ground vertices, connection 1 has its ends at 9 + 2 = 11 and 12, matching the
        // order in which they were appended above.
        poly.verts[0] = static_cast<unsigned short>(spec.verts.size() + i * 2);
        poly.verts[1] = static_cast<unsigned short>(spec.verts.size() + i * 2 + 1);
        // The polygon has just two vertices, so spare entries of verts carry the connection's
        // state and link type.
        poly.verts[DT_OFFMESH_STATE_SLOT] = con.activated ? DT_OFFMESH_ACTIVATED : 0;
        poly.verts[DT_OFFMESH_LINK_TYPE_SLOT] = con.linkType;
        poly.flags = con.flags;
        poly.setArea(con.area);
        poly.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
        polys.push_back(poly);
        links += 8;
    }
    // A negative linkCapacity selects the computed figure; zero is taken literally and leaves no
    // room for links.
    h.maxLinkCount = spec.linkCapacity >= 0 ? spec.linkCapacity : links;
    h.detailVertCount = static_cast<int>(detailVerts.size() / 3);
    h.detailTriCount = static_cast<int>(detailTris.size() / 4);
    const std::vector<dtBVNode> tree = spec.bvTree ? buildBVTree(spec, h) : std::vector<dtBVNode>{};
    h.bvNodeCount = static_cast<int>(tree.size());

    Bytes out;
    append(out, h);
    for (const auto& v : verts)
        append(out, v);
    for (const auto& p : polys)
        append(out, p);
    // Links are only reserved here; Detour fills them in when the tile is added to a mesh.
    out.resize(out.size() + std::size_t(h.maxLinkCount) * sizeof(dtLink), 0);
    for (const auto& d : details)
        append(out, d);
    for (float f : detailVerts)
        append(out, f);
    for (unsigned short t : detailTris)
        append(out, t);
    for (const auto& node : tree)
        append(out, node);
    for (std::size_t i = 0; i < spec.offMesh.size(); ++i)
    {
        const OffMeshSpec& source = spec.offMesh[i];
        dtOffMeshConnection con{};
        std::copy(source.start.begin(), source.start.end(), con.pos);
        std::copy(source.end.begin(), source.end.end(), con.pos + 3);
        con.rad = source.radius;
        con.costOverride = -1.0f;
        // Must equal the index of the polygon made for the same connection above, which relies on
        // both loops going through offMesh in order.
        con.poly = static_cast<unsigned short>(groundCount + static_cast<int>(i));
        con.flags = source.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        con.side = source.side;
        con.userId = source.userId;
        append(out, con);
    }
    return out;
}

// Layout: magic, version, tile count, mesh parameters, then for each tile its reference, byte
// length and data. The length lets a reader step to the next tile, as nothing marks where one
// ends.
Bytes buildTileSet(const dtNavMeshParams& params, const std::vector<TileRecord>& tiles)
{
    Bytes out;
    append(out, std::int32_t{DT_NAVMESH_SET_MAGIC});
    append(out, std::int32_t{DT_NAVMESH_SET_VERSION});
    append(out, static_cast<std::int32_t>(tiles.size()));
    append(out, params);
    for (const TileRecord& tile : tiles)
    {
        append(out, static_cast<std::uint32_t>(tile.ref));
        append(out, static_cast<std::int32_t>(tile.data.size()));
        out.insert(out.end(), tile.data.begin(), tile.data.end());
    }
    return out;
}

// Flags and areas are per cell, heights per corner, with columns + 1 to a row. tileColumns and
// tileRows must be above zero or the loops do not end. For edges to be coded as tile borders, the
// mesh parameters must use the grid's origin and tiles of tileColumns by tileRows cells.
std::vector<TileSpec> gridTiles(const GridSpec& grid, int tileColumns, int tileRows, bool bvTree)
{
    const auto cellIndex = [&](int c, int r) { return std::size_t(r) * std::size_t(grid.columns) + std::size_t(c); };
    const auto height = [&](int c, int r) {
        // Heights from the array are absolute; the origin's height applies only when there are
        // none.
        return grid.heights.empty() ? grid.origin[1] : grid.heights[std::size_t(r) * std::size_t(grid.columns + 1) + std::size_t(c)];
    };
    std::vector<TileSpec> tiles;
    for (int ty = 0; ty * tileRows < grid.rows; ++ty)
        for (int tx = 0; tx * tileColumns < grid.columns; ++tx)
        {
            TileSpec tile;
            tile.x = tx;
            tile.y = ty;
            tile.bvTree = bvTree;
            const int c0 = tx * tileColumns;
            const int r0 = ty * tileRows;
            // The last tile may be narrower: 10 columns in tiles of 4 give 4, 4 and 2.
            const int c1 = std::min(c0 + tileColumns, grid.columns);
            const int r1 = std::min(r0 + tileRows, grid.rows);
            const int stride = c1 - c0 + 1;
            // Corners are added even where cells are left out, so an index can be computed from
            // the position. With c0 = 4, r0 = 0 and a stride of 5, corner (5, 1) is 5 + 1 = 6. A
            // tile's corners must fit 16-bit indices.
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    tile.verts.push_back({grid.origin[0] + c * grid.cellSize, height(c, r),
                                          grid.origin[2] + r * grid.cellSize});
            const auto vertex = [&](int c, int r) { return static_cast<unsigned short>((r - r0) * stride + (c - c0)); };
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c)
                {
                    // Zero flags leave a hole, and edges facing it within the tile find no
                    // neighbour.
                    const unsigned int flags = grid.cellFlags.empty() ? 1u : grid.cellFlags[cellIndex(c, r)];
                    if (!flags)
                        continue;
                    PolygonSpec poly;
                    // The same winding for each cell is what lets findNeighbours() meet shared
                    // edges in opposite directions.
                    poly.verts = {vertex(c, r), vertex(c, r + 1), vertex(c + 1, r + 1), vertex(c + 1, r)};
                    poly.flags = flags;
                    poly.area = grid.cellAreas.empty() ? 0 : grid.cellAreas[cellIndex(c, r)];
                    tile.polys.push_back(poly);
                }
            // Tiles without polygons are dropped, so use x and y, not the position in the result,
            // to tell where a tile lies.
            if (!tile.polys.empty())
                tiles.push_back(std::move(tile));
        }
    return tiles;
}
}
