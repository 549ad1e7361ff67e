/*
 * Stores a navigation mesh as tiles of polygons and resolves packed 32-bit references into
 * pointers to them. A tile is one block of data, and dtMeshTile keeps a pointer to each of its
 * sections. A polygon heads a chain of links in its tile's pool and a link names its target by
 * reference, so a walk goes from reference to polygon to links to the next reference. The checked
 * lookup compares the salt in a reference with the salt of the slot, while the unsafe one trusts
 * its caller. The widths of the reference fields belong to the mesh, so a reference has meaning
 * only for the mesh that built it.
 */
#pragma once

#include "External/Recast/Detour/DetourStatus.h"

#include <cstdint>

// A polygon reference: salt, tile index and polygon index from the most
// significant end; 0 names no polygon.
using dtPolyRef = std::uint32_t;
using dtTileRef = std::uint32_t;

inline constexpr int DT_VERTS_PER_POLYGON = 6;
inline constexpr int DT_NAVMESH_MAGIC = 0x444E4156;
inline constexpr int DT_NAVMESH_VERSION = 13;
inline constexpr int DT_NAVMESH_SET_MAGIC = 0x4D534554;
inline constexpr int DT_NAVMESH_SET_VERSION = 1;

// Set in a neis entry when the edge lies on a tile border; the low byte then holds the side, so
// the entry no longer names a polygon.
inline constexpr unsigned short DT_EXT_LINK = 0x8000;
// Ends both a polygon's link chain and a tile's free list. Index 0 is a usable link, so 0 can't
// serve as the end mark.
inline constexpr unsigned int DT_NULL_LINK = 0xFFFFFFFFu;
// Without this bit the polygon at the far end gets no link back to the connection, which leaves it
// one-way.
inline constexpr unsigned char DT_OFFMESH_CON_BIDIR = 1;
// As a link's side it means that the target is in the same tile; as a connection's side it means
// that both ends are looked up in the connection's own tile.
inline constexpr unsigned char DT_LINK_INTERNAL = 0xFF;
inline constexpr int DT_MAX_AREAS = 32;
inline constexpr int DT_MAX_TILES_PER_CELL = 32;

// Tile flags of the mesh: the mesh frees the tile data on destruction.
inline constexpr int DT_TILE_FREE_DATA = 0x01;
// Header flags of a tile: it carries height-mesh data.
inline constexpr unsigned int DT_TILE_HAS_HEIGHT_MESH = 0x01;

// Polygon vertex slots an off-mesh connection polygon reuses for its state.
inline constexpr int DT_OFFMESH_STATE_SLOT = 4;
// Slots 0 and 1 stay in use as the vertices of the connection's two end points, so the state takes
// the last two of the six slots.
inline constexpr int DT_OFFMESH_LINK_TYPE_SLOT = 5;
// These are single bits and can be combined: activated with a user id is 0x01 | 0x04 = 0x05.
inline constexpr unsigned short DT_OFFMESH_ACTIVATED = 0x01;
inline constexpr unsigned short DT_OFFMESH_OCCUPIED = 0x02;
inline constexpr unsigned short DT_OFFMESH_HAS_USER_ID = 0x04;
inline constexpr unsigned short DT_OFFMESH_HAS_COST_OVERRIDE = 0x08;

// The type is packed into two bits of dtPoly::areaAndtype, so a value must stay below 4.
enum dtPolyTypes : unsigned char
{
    DT_POLYTYPE_GROUND = 0,
    DT_POLYTYPE_OFFMESH_CONNECTION = 1,
};

// The stored records below are read in place from little-endian tile data.
struct dtPoly
{
    // Index into the tile's links, or DT_NULL_LINK for a polygon without any. It is rebuilt when
    // the tile is linked, so the stored value doesn't matter.
    unsigned int firstLink;
    unsigned short verts[DT_VERTS_PER_POLYGON];
    // One entry for each edge, where edge j runs from vertex j to the next one. 0 means no
    // neighbour, a plain value is the neighbour's index plus one, and DT_EXT_LINK marks a border:
    // 5 is polygon 4 of this tile, 0x8002 is border side 2.
    unsigned short neis[DT_VERTS_PER_POLYGON];
    unsigned int flags;
    unsigned char vertCount;
    // Area in the low six bits and type in the top two: 0x45 is area 5, type 1.
    unsigned char areaAndtype;
    unsigned char padding[2];

    unsigned char getArea() const { return areaAndtype & 0x3F; }
    unsigned char getType() const { return areaAndtype >> 6; }
    // Keeps the type bits and cuts the area to six bits, so an area of 64 would be stored as 0.
    void setArea(unsigned char a) { areaAndtype = static_cast<unsigned char>((areaAndtype & 0xC0) | (a & 0x3F)); }
    void setType(unsigned char t) { areaAndtype = static_cast<unsigned char>((areaAndtype & 0x3F) | (t << 6)); }
};

// A node of the tile's link pool. It sits either in one polygon's chain or in the free list, and
// both are threaded through next.
struct dtLink
{
    dtPolyRef ref;
    unsigned int next;
    // The polygon edge the link leaves through. Links of an off-mesh polygon hold the end point
    // here, 0 or 1, and links from a ground polygon onto a connection hold 0xFF.
    unsigned char edge;
    unsigned char side;
    // The part of the edge that is open to the neighbour across a tile border, as fractions scaled
    // to 0-255. Links that don't come from a border edge leave both at 0.
    unsigned char bmin;
    unsigned char bmax;
};

struct dtPolyDetail
{
    unsigned int vertBase;
    unsigned int triBase;
    unsigned short vertCount;
    unsigned short triCount;
};

struct dtBVNode
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

struct dtOffMeshConnection
{
    // Two points in a row: the start in elements 0 to 2, the end in 3 to 5.
    float pos[6];
    // Half the width of the box searched for a landing polygon, and also the largest horizontal
    // distance at which one is accepted.
    float rad;
    float costOverride;
    // Index of the polygon, in the same tile, that stands for this connection.
    unsigned short poly;
    unsigned char flags;
    // DT_LINK_INTERNAL, or the side of the neighbouring tile in which the end point is looked up.
    unsigned char side;
    unsigned int userId;
};

struct dtMeshHeader
{
    int magic;
    int version;
    int x;
    int y;
    int layer;
    unsigned int userId;
    int polyCount;
    int vertCount;
    int maxLinkCount;
    int detailMeshCount;
    int detailVertCount;
    int detailTriCount;
    int bvNodeCount;
    int offMeshConCount;
    int offMeshBase;
    unsigned int flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

// Because the records are used where they lie, a changed size would shift each later element of an
// array. The check sees sizes only: swapping two fields of equal width would pass it and still
// misread the data.
static_assert(sizeof(dtMeshHeader) == 104 && sizeof(dtPoly) == 36 && sizeof(dtLink) == 12 &&
              sizeof(dtPolyDetail) == 12 && sizeof(dtBVNode) == 16 && sizeof(dtOffMeshConnection) == 40,
              "stored navigation records must keep their sizes");

struct dtMeshTile
{
    // Must equal the salt in a reference for the checked lookup to accept it, so changing it
    // invalidates the references handed out before.
    unsigned int salt;
    unsigned int linksFreeList;
    // Null while the slot holds no tile; test it before using the other section pointers.
    dtMeshHeader* header;
    dtPoly* polys;
    // Not read-only after loading: linking moves the end point vertices of off-mesh connections
    // onto the polygons they land on.
    float* verts;
    dtLink* links;
    dtPolyDetail* detailMeshes;
    float* detailVerts;
    unsigned short* detailTris;
    dtBVNode* bvTree;
    dtOffMeshConnection* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;
    dtMeshTile* next;
};

struct dtNavMeshParams
{
    float orig[3];
    float tileWidth;
    float tileHeight;
    int maxTiles;
    int maxPolys;
};

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus init(const dtNavMeshParams* params, int slotCount);
    dtStatus loadTileSet(const unsigned char* blob, int blobSize);
    dtStatus addTile(unsigned char* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result);

    const dtNavMeshParams* getParams() const { return &m_params; }
    int getMaxTiles() const { return m_maxTiles; }
    const dtMeshTile* getTile(int i) const;
    const dtMeshTile* getTileAt(int x, int y, int layer) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    // False (and tx, ty untouched) for a point that is not finite.
    bool calcTileLoc(const float* pos, int* tx, int* ty) const;

    dtStatus getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    bool isValidPolyRef(dtPolyRef ref) const;
    dtPolyRef getPolyRefBase(const dtMeshTile* tile) const;
    dtTileRef getTileRef(const dtMeshTile* tile) const;

    dtPolyRef encodePolyId(unsigned int salt, unsigned int it, unsigned int ip) const;
    void decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const;
    unsigned int decodePolyIdSalt(dtPolyRef ref) const;
    unsigned int decodePolyIdTile(dtPolyRef ref) const;
    unsigned int decodePolyIdPoly(dtPolyRef ref) const;
    int getSaltBits() const { return m_saltBits; }
    int getTileBits() const { return m_tileBits; }
    int getPolyBits() const { return m_polyBits; }

    dtStatus getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos,
                                               float* endPos) const;
    dtStatus setOffMeshConnectionOccupied(dtPolyRef ref, bool occupied);
    dtStatus setOffMeshConnectionActivated(dtPolyRef ref, bool activated);
    dtStatus getOffMeshConnectionLinkType(dtPolyRef ref, unsigned short* linkType) const;
    dtStatus getOffMeshConnectionState(dtPolyRef ref, unsigned short* state) const;
    dtStatus setOffMeshConnectionUserId(dtPolyRef ref, unsigned int userId);
    dtStatus getOffMeshConnectionUserId(dtPolyRef ref, unsigned int* userId) const;
    dtStatus setOffMeshConnectionCostOverride(dtPolyRef ref, float costOverride);

    unsigned int getChangeCounter() const { return m_changeCounter; }

    // The blob's tile count; the crowd manager walks tiles 0 to count - 1.
    int m_tileCount;

private:
    dtStatus findOffMeshPoly(dtPolyRef ref, dtMeshTile** tile, dtPoly** poly) const;
    dtOffMeshConnection* offMeshConnectionOf(const dtMeshTile* tile, const dtPoly* poly) const;
    bool takeFreeSlot(dtTileRef wantedRef, dtMeshTile** tile);
    void mapSections(dtMeshTile* tile, unsigned char* data) const;
    void setRefBits(int saltBits, int tileBits, int polyBits);

    // Linking (DetourNavMeshLinks.cpp).
    void connectIntLinks(dtMeshTile* tile);
    void baseOffMeshLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void connectWithTile(dtMeshTile* tile, dtMeshTile* other, int side);
    int findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyRef* con,
                            float* conarea, int maxcon) const;
    int queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax, dtPolyRef* polys,
                            int maxPolys) const;
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* extents,
                                    float* nearestPt) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, unsigned int ip, const float* pos, float* closest) const;

    dtNavMeshParams m_params;
    float m_orig[3];
    float m_tileWidth;
    float m_tileHeight;
    int m_maxTiles;
    int m_tileLutSize;
    int m_tileLutMask;
    dtMeshTile** m_posLookup;
    dtMeshTile* m_nextFree;
    dtMeshTile* m_tiles;
    int m_saltBits;
    int m_tileBits;
    int m_polyBits;
    // The reference fields' shifts and masks, worked out from the bit counts
    // once; a field whose shift would reach 32 bits decodes as 0.
    unsigned int m_saltShift;
    // The masks are applied after the shift, so they are aligned to bit 0. With 10 polygon bits
    // and 12 tile bits, 0x00C00805 gives polygon 5, tile 2 (shift 10) and salt 3 (shift 22).
    unsigned int m_saltMask;
    unsigned int m_tileShift;
    unsigned int m_tileMask;
    unsigned int m_polyMask;
    unsigned int m_changeCounter;
};

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* navmesh);

// The change counter after one more change: it skips 0 when it wraps, so a
// copy of 0 always means "never seen".
inline unsigned int dtNextChangeCounter(unsigned int counter) { return counter == 0xFFFFFFFFu ? 1u : counter + 1u; }

// Inline: every search step resolves references through these.
inline unsigned int dtNavMesh::decodePolyIdSalt(dtPolyRef ref) const { return (ref >> m_saltShift) & m_saltMask; }

inline unsigned int dtNavMesh::decodePolyIdTile(dtPolyRef ref) const { return (ref >> m_tileShift) & m_tileMask; }

inline unsigned int dtNavMesh::decodePolyIdPoly(dtPolyRef ref) const { return ref & m_polyMask; }

inline void dtNavMesh::decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const
{
    salt = decodePolyIdSalt(ref);
    it = decodePolyIdTile(ref);
    ip = decodePolyIdPoly(ref);
}

// Checked lookup. The output pointers are written only on success, so a caller's earlier values
// survive a failure.
inline dtStatus dtNavMesh::getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (!ref)
        return DT_FAILURE;
    unsigned int salt, it, ip;
    decodePolyId(ref, salt, it, ip);
    // The order matters: the tile index is checked before the slot is read, and the header is
    // known to be present before its polygon count is used.
    if (it >= static_cast<unsigned int>(m_maxTiles) || m_tiles[it].salt != salt || !m_tiles[it].header ||
        ip >= static_cast<unsigned int>(m_tiles[it].header->polyCount))
        return DT_FAILURE | DT_INVALID_PARAM;
    *tile = &m_tiles[it];
    *poly = &m_tiles[it].polys[ip];
    return DT_SUCCESS;
}

// Skips all checks, so the reference must already be known to be valid. 0 is not refused here: it
// decodes to tile 0, polygon 0.
inline void dtNavMesh::getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    const unsigned int it = decodePolyIdTile(ref);
    *tile = &m_tiles[it];
    *poly = &m_tiles[it].polys[decodePolyIdPoly(ref)];
}

inline bool dtNavMesh::isValidPolyRef(dtPolyRef ref) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    return ref && !dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly));
}
