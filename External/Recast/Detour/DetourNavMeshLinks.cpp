// How a tile joins the mesh: links between its own polygons, across tile
// borders and to off-mesh connections.
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourTilePolygons.h"

namespace
{
// Takes the head of the free list. The link's next still points into that list until the caller
// overwrites it.
unsigned int allocLink(dtMeshTile* tile)
{
    if (tile->linksFreeList == DT_NULL_LINK)
        return DT_NULL_LINK;
    const unsigned int link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// A full link pool leaves the link unmade: the tile still works, it is just
// less connected.
void addLink(dtMeshTile* tile, dtPoly& poly, dtPolyRef target, unsigned char edge, unsigned char side,
             unsigned char bmin, unsigned char bmax)
{
    const unsigned int idx = allocLink(tile);
    if (idx == DT_NULL_LINK)
        return;
    dtLink& link = tile->links[idx];
    link.ref = target;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    // New links go to the front, so a chain is walked in the reverse order of insertion.
    link.next = poly.firstLink;
    poly.firstLink = idx;
}

// Position across the border: x for sides 0 and 4, z for the others. One vertex is enough because
// a border edge keeps this coordinate along its length.
float slabCoord(const float* va, int side)
{
    return (side == 0 || side == 4) ? va[0] : va[2];
}

// The edge's end points as (coordinate along the border, height), ordered.
void slabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    // The axis along the border, which is the one slabCoord does not use.
    const int axis = (side == 0 || side == 4) ? 2 : 0;
    // Two polygons that meet at a border usually run along it in opposite directions; sorting the
    // ends lets the spans be compared directly.
    if (va[axis] < vb[axis])
    {
        bmin[0] = va[axis];
        bmin[1] = va[1];
        bmax[0] = vb[axis];
        bmax[1] = vb[1];
    }
    else
    {
        bmin[0] = vb[axis];
        bmin[1] = vb[1];
        bmax[0] = va[axis];
        bmax[1] = va[1];
    }
}

// Tells whether two border edges share a stretch and come close enough in height on it. Each span
// is shortened by px at both ends, so edges that merely touch don't count: 0 to 2 and 2 to 4 with
// px 0.01 give 2.01 > 1.99.
bool overlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    const float minx = dtMax(amin[0] + px, bmin[0] + px);
    const float maxx = dtMin(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // Each edge becomes a line, height = d * x + k, to compare heights at both ends of the shared
    // stretch. With a positive px an edge of no length has been turned away above, so the
    // divisions are not by zero.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float aminy = ad * minx + ak;
    const float amaxy = ad * maxx + ak;
    const float bminy = bd * minx + bk;
    const float bmaxy = bd * maxx + bk;
    const float dmin = bminy - aminy;
    const float dmax = bmaxy - amaxy;
    // Opposite signs mean that the edges cross in height somewhere on the stretch.
    if (dmin * dmax < 0)
        return true;
    // Being near at one end is enough. With py 0.5 the limit is a height difference of 1, compared
    // as squares to ignore the sign.
    const float thr = dtSqr(py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Clamping comes first because converting a float outside the byte's range is undefined. The
// result is cut, not rounded: 0.5 gives 127.
unsigned char portalByte(float t) { return static_cast<unsigned char>(dtClamp(t, 0.0f, 1.0f) * 255.0f); }
}

int dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax, dtPolyRef* polys,
                                   int maxPolys) const
{
    const auto any = [](dtPolyRef, const dtPoly*) { return true; };
    return dtCollectTilePolygons(tile, getPolyRefBase(tile), qmin, qmax, any, polys, maxPolys);
}

// Splits the polygon into a fan of triangles around vertex 0 and keeps the nearest point; a quad
// gives 0-1-2 and 0-2-3. The fan covers the polygon exactly only if it is convex.
void dtNavMesh::closestPointOnPolyInTile(const dtMeshTile* tile, unsigned int ip, const float* pos,
                                         float* closest) const
{
    const dtPoly& poly = tile->polys[ip];
    const float* v0 = &tile->verts[poly.verts[0] * 3];
    // Starting from vertex 0 also gives an answer for a polygon with fewer than three vertices,
    // such as a connection, where the loop doesn't run.
    dtVcopy(closest, v0);
    float best = dtVdistSqr(pos, v0);
    for (int j = 2; j < poly.vertCount; ++j)
    {
        float pt[3];
        dtClosestPtPointTriangle(pt, pos, v0, &tile->verts[poly.verts[j - 1] * 3], &tile->verts[poly.verts[j] * 3]);
        const float d = dtVdistSqr(pos, pt);
        if (d < best)
        {
            best = d;
            dtVcopy(closest, pt);
        }
    }
}

// Returns 0 when the box finds nothing, and nearestPt is then left unset, so callers must test the
// reference first. The nearest is chosen by full 3D distance among at most
// DT_MAX_NEAREST_CANDIDATES polygons.
dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* extents,
                                           float* nearestPt) const
{
    float bmin[3], bmax[3];
    dtVsub(bmin, center, extents);
    dtVadd(bmax, center, extents);
    dtPolyRef polys[DT_MAX_NEAREST_CANDIDATES];
    const int count = queryPolygonsInTile(tile, bmin, bmax, polys, DT_MAX_NEAREST_CANDIDATES);
    dtPolyRef nearest = 0;
    float nearestDistanceSqr = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float closest[3];
        closestPointOnPolyInTile(tile, decodePolyIdPoly(polys[i]), center, closest);
        const float d = dtVdistSqr(center, closest);
        // The first candidate is taken whatever its distance, since the initial 0 is not a real
        // measurement.
        if (!nearest || d < nearestDistanceSqr)
        {
            dtVcopy(nearestPt, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

// Has to run before the other linking steps: it empties every polygon's chain, and links added
// earlier would be lost without going back to the free list.
void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly& poly = tile->polys[i];
        poly.firstLink = DT_NULL_LINK;
        if (poly.getType() != DT_POLYTYPE_GROUND)
            continue;
        // Going backwards offsets the front insertion in addLink, so these links end up in rising
        // edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const unsigned short nei = poly.neis[j];
            if (nei == 0 || (nei & DT_EXT_LINK))
                continue;
            // The base reference has zero polygon bits, so the index can be OR-ed in. Neighbours
            // are stored plus one: 5 links to polygon 4.
            addLink(tile, poly, base | static_cast<dtPolyRef>(nei - 1), static_cast<unsigned char>(j),
                    DT_LINK_INTERNAL, 0, 0);
        }
    }
}

// Ties connections to the ground polygons of their own tile. The start is looked up here for each
// connection, the end only if it lies in this tile; otherwise connectExtOffMeshLinks handles it.
void dtNavMesh::baseOffMeshLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        const dtOffMeshConnection& con = tile->offMeshCons[i];
        dtPoly& poly = tile->polys[con.poly];
        const float ext[3] = {con.rad, tile->header->walkableClimb, con.rad};
        const dtPolyRef conRef = base | static_cast<dtPolyRef>(con.poly);
        const int ends = con.side == DT_LINK_INTERNAL ? 2 : 1;
        for (int end = 0; end < ends; ++end)
        {
            const float* p = &con.pos[end * 3];
            float nearestPt[3];
            const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
            // The box reaches further at its corners than the radius does: with radius 1, an
            // offset of 0.9 on both axes gives 1.62 > 1 and is refused. Height is left out of this
            // test.
            if (!ref || dtSqr(nearestPt[0] - p[0]) + dtSqr(nearestPt[2] - p[2]) > dtSqr(con.rad))
                continue;
            // Only the polygon's vertex moves to the surface; con.pos keeps the stored point, from
            // which searches start.
            dtVcopy(&tile->verts[poly.verts[end] * 3], nearestPt);
            addLink(tile, poly, ref, static_cast<unsigned char>(end), DT_LINK_INTERNAL, 0, 0);
            // The ground polygon at the start always gets a link onto the connection. The one at
            // the end gets it only for two-way connections.
            if (end == 0 || (con.flags & DT_OFFMESH_CON_BIDIR))
                addLink(tile, tile->polys[decodePolyIdPoly(ref)], conRef, 0xFF, DT_LINK_INTERNAL, 0, 0);
        }
    }
}

// Finds the polygons of a tile whose edges on the given side meet the edge va-vb. For each it
// writes a reference and the shared stretch, as two coordinates along the border; matches beyond
// maxcon are dropped without notice.
int dtNavMesh::findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side,
                                   dtPolyRef* con, float* conarea, int maxcon) const
{
    if (!tile || (side != 0 && side != 2 && side != 4 && side != 6))
        return 0;
    float amin[2], amax[2];
    slabEndPoints(va, vb, amin, amax, side);
    const float apos = slabCoord(va, side);
    // The whole entry is compared, so an edge on side 4 must hold exactly 0x8004.
    const unsigned short wanted = static_cast<unsigned short>(DT_EXT_LINK | side);
    const dtPolyRef base = getPolyRefBase(tile);
    int n = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly& poly = tile->polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND)
            continue;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.neis[j] != wanted)
                continue;
            const float* vc = &tile->verts[poly.verts[j] * 3];
            const float* vd = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
            // Both edges must lie in the same border plane, to within 0.01.
            if (std::fabs(apos - slabCoord(vc, side)) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            slabEndPoints(vc, vd, bmin, bmax, side);
            if (!overlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (n < maxcon)
            {
                // The stretch is the plain overlap; the 0.01 margin only decided whether there was
                // one.
                conarea[n * 2] = dtMax(amin[0], bmin[0]);
                conarea[n * 2 + 1] = dtMin(amax[0], bmax[0]);
                con[n] = base | static_cast<dtPolyRef>(i);
                ++n;
            }
            // One matching edge is enough, and stopping here keeps a polygon from being listed
            // twice.
            break;
        }
    }
    return n;
}

// Links in one direction only, from tile to target; the way back needs a second call with the two
// swapped. A side of -1 takes the border edges of all sides.
void dtNavMesh::connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly& poly = tile->polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND)
            continue;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (!(poly.neis[j] & DT_EXT_LINK))
                continue;
            const int dir = poly.neis[j] & 0xFF;
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly.verts[j] * 3];
            const float* vb = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
            // Room for four neighbours on one edge, which matters where a long edge faces several
            // short ones.
            dtPolyRef nei[4];
            float neia[4 * 2];
            // Edges that meet across a border carry opposite sides, so side 0 here looks for side
            // 4 in the target.
            const int nnei = findConnectingPolys(va, vb, target, dtOppositeTile(dir), nei, neia, 4);
            const int axis = (dir == 0 || dir == 4) ? 2 : 0;
            for (int k = 0; k < nnei; ++k)
            {
                // Turns border coordinates into fractions of the edge from va to vb. A match
                // implies that the edge has length along this axis, so the divisor isn't zero.
                float tmin = (neia[k * 2] - va[axis]) / (vb[axis] - va[axis]);
                float tmax = (neia[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                // An edge that runs towards lower coordinates gives the fractions in reverse: from
                // 20 to 10 with a stretch of 15 to 20 they are 0.5 and 0, stored as 0 and 127.
                if (tmin > tmax)
                {
                    const float swap = tmin;
                    tmin = tmax;
                    tmax = swap;
                }
                addLink(tile, poly, nei[k], static_cast<unsigned char>(j), static_cast<unsigned char>(dir),
                        portalByte(tmin), portalByte(tmax));
            }
        }
    }
}

// Here target owns the connections and tile is where they land. The side is seen from tile, so a
// connection that leads into it carries the opposite one.
void dtNavMesh::connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    const unsigned char oppositeSide = static_cast<unsigned char>(dtOppositeTile(side));
    const dtPolyRef targetBase = getPolyRefBase(target);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        const dtOffMeshConnection& con = target->offMeshCons[i];
        if (con.side != oppositeSide)
            continue;
        dtPoly& conPoly = target->polys[con.poly];
        const float ext[3] = {con.rad, target->header->walkableClimb, con.rad};
        // Only the end point can lie across the border; the start was handled in the connection's
        // own tile.
        const float* p = &con.pos[3];
        float nearestPt[3];
        const dtPolyRef ref = findNearestPolyInTile(tile, p, ext, nearestPt);
        if (!ref || dtSqr(nearestPt[0] - p[0]) + dtSqr(nearestPt[2] - p[2]) > dtSqr(con.rad))
            continue;
        dtVcopy(&target->verts[conPoly.verts[1] * 3], nearestPt);
        // The link onto the landing polygon comes from the pool of target, and edge 1 marks the
        // end point.
        addLink(target, conPoly, ref, 1, oppositeSide, 0, 0);
        // The way back starts at the landing polygon, so this link comes from tile's pool. Either
        // pool can run out on its own and leave just one direction linked.
        if (con.flags & DT_OFFMESH_CON_BIDIR)
            addLink(tile, tile->polys[decodePolyIdPoly(ref)], targetBase | static_cast<dtPolyRef>(con.poly), 0xFF,
                    static_cast<unsigned char>(side & 0xFF), 0, 0);
    }
}
