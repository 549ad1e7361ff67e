/*
 * Stores navigation mesh tiles, links them to their neighbours and resolves references to them.
 * loadTileSet reads a saved set, calls init to size the slot array, hash table and reference bits,
 * then passes a copy of each tile to addTile, which validates it, takes a slot, maps its sections
 * and connects it. A slot's next pointer serves either the free list or a hash chain, never both
 * at once. The remaining methods look up tiles by cell or read and change the off-mesh connections
 * stored inside the tile data.
 */
#include "External/Recast/Detour/DetourNavMesh.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourTileData.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Unsigned arithmetic lets negative coordinates wrap without undefined behaviour. The mask must be
// a power of two minus one. Different cells can land in the same bucket, so lookups still compare
// x and y.
int computeTileHash(int x, int y, int mask)
{
    const unsigned int h1 = 0x8DA6B343u;
    const unsigned int h2 = 0x27E9C7BFu;
    const unsigned int n = h1 * static_cast<unsigned int>(x) - h2 * static_cast<unsigned int>(y);
    return static_cast<int>(n & static_cast<unsigned int>(mask));
}

// Copies the bytes because p need not be aligned for a 32-bit read; the value is taken in the
// machine's own byte order.
std::uint32_t readU32(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

std::int32_t readI32(const unsigned char* p) { return static_cast<std::int32_t>(readU32(p)); }

// Sides run round the cell starting at +x, so side + 4 is the opposite one: side 1 is (+1,+1) and
// side 5 is (-1,-1). dtOppositeTile depends on this order.
void neighbourCell(int x, int y, int side, int& nx, int& ny)
{
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    nx = x + dx[side & 7];
    ny = y + dy[side & 7];
}
}

// The object is built in memory from the dtAlloc hook, so it must be released with dtFreeNavMesh
// rather than delete.
dtNavMesh* dtAllocNavMesh()
{
    void* mem = dtAlloc(sizeof(dtNavMesh));
    return mem ? new (mem) dtNavMesh : nullptr;
}

void dtFreeNavMesh(dtNavMesh* navmesh)
{
    if (!navmesh)
        return;
    navmesh->~dtNavMesh();
    dtFree(navmesh);
}

// Zero slots and null arrays let the destructor and the cell lookups work on a mesh whose init
// never ran.
dtNavMesh::dtNavMesh()
    : m_tileCount(0), m_params{}, m_orig{}, m_tileWidth(0), m_tileHeight(0), m_maxTiles(0), m_tileLutSize(0),
      m_tileLutMask(0), m_posLookup(nullptr), m_nextFree(nullptr), m_tiles(nullptr), m_saltBits(0), m_tileBits(0),
      m_polyBits(0), m_saltShift(0), m_saltMask(0), m_tileShift(0), m_tileMask(0), m_polyMask(0), m_changeCounter(1)
{
}

// Only tile data added with DT_TILE_FREE_DATA is owned by the mesh; other data stays with whoever
// passed it in.
dtNavMesh::~dtNavMesh()
{
    for (int i = 0; i < m_maxTiles; ++i)
    {
        if (m_tiles[i].flags & DT_TILE_FREE_DATA)
        {
            dtFree(m_tiles[i].data);
            m_tiles[i].data = nullptr;
            m_tiles[i].dataSize = 0;
        }
    }
    dtFree(m_posLookup);
    dtFree(m_tiles);
}

// Works once per mesh: a second call is refused while the slot array exists. slotCount sizes the
// storage, while params->maxTiles and params->maxPolys decide how reference bits are divided.
dtStatus dtNavMesh::init(const dtNavMeshParams* params, int slotCount)
{
    if (!params || slotCount < 0 || m_tiles)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_params = *params;
    dtVcopy(m_orig, params->orig);
    m_tileWidth = params->tileWidth;
    m_tileHeight = params->tileHeight;
    m_maxTiles = slotCount;
    // About four slots share a bucket, rounded up to a power of two for the mask: 100 slots give
    // 25, hence 32 buckets and mask 31.
    m_tileLutSize = static_cast<int>(dtNextPow2(static_cast<unsigned int>(slotCount / 4)));
    // Fewer than four slots make the quotient 0, which dtNextPow2 wraps round to 0 again.
    if (!m_tileLutSize)
        m_tileLutSize = 1;
    m_tileLutMask = m_tileLutSize - 1;

    m_tiles = static_cast<dtMeshTile*>(dtAlloc(sizeof(dtMeshTile) * std::size_t(m_maxTiles ? m_maxTiles : 1)));
    m_posLookup = static_cast<dtMeshTile**>(dtAlloc(sizeof(dtMeshTile*) * std::size_t(m_tileLutSize)));
    if (!m_tiles || !m_posLookup)
    {
        // Leave the mesh as if init never ran, so its destructor frees only what exists.
        dtFree(m_tiles);
        dtFree(m_posLookup);
        m_tiles = nullptr;
        m_posLookup = nullptr;
        m_maxTiles = 0;
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    // Zeroed slots have a null header and no flags, which is how lookups and the destructor
    // recognise an empty one.
    std::memset(m_tiles, 0, sizeof(dtMeshTile) * std::size_t(m_maxTiles ? m_maxTiles : 1));
    std::memset(m_posLookup, 0, sizeof(dtMeshTile*) * std::size_t(m_tileLutSize));
    m_nextFree = nullptr;
    // Built from the back so that slot 0 is handed out first. The salt starts at 1 so that even
    // slot 0, polygon 0 has a nonzero reference, 0 being kept for "no reference".
    for (int i = m_maxTiles - 1; i >= 0; --i)
    {
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }

    // Each field gets enough bits for its count rounded up to a power of two, and the salt takes
    // what is left. With maxTiles 100 and maxPolys 1000 that is 7 and 10 bits, leaving 15 for the
    // salt.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(params->maxTiles))));
    const int polyBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(params->maxPolys))));
    const unsigned int saltBits = 32u - static_cast<unsigned int>(tileBits + polyBits);
    setRefBits(static_cast<int>(dtMin(31u, saltBits)), tileBits, polyBits);
    if (m_saltBits < 10)
        return DT_FAILURE | DT_INVALID_PARAM;
    return DT_SUCCESS;
}

// The blob holds magic, version and tile count, then the mesh parameters from byte 12, then from
// byte 40 one record per tile: reference, data size, data. Tile data is copied, so the blob may be
// released afterwards. On a failure midway the tiles already added stay in the mesh and are freed
// with it.
dtStatus dtNavMesh::loadTileSet(const unsigned char* blob, int blobSize)
{
    constexpr int kHeaderSize = 40;
    if (!blob || blobSize < kHeaderSize)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (readI32(blob) != DT_NAVMESH_SET_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (readI32(blob + 4) != DT_NAVMESH_SET_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    // Every record takes at least its 8-byte head, which bounds the slot count
    // by the blob before anything is allocated for it.
    const int tileCount = readI32(blob + 8);
    if (tileCount < 0 || tileCount > (blobSize - kHeaderSize) / 8)
        return DT_FAILURE | DT_INVALID_PARAM;
    // An empty set succeeds without calling init.
    if (tileCount == 0)
    {
        m_tileCount = 0;
        return DT_SUCCESS;
    }
    dtNavMeshParams params;
    std::memcpy(&params, blob + 12, sizeof(params));
    const dtStatus status = init(&params, tileCount);
    if (dtStatusFailed(status))
        return status;

    std::size_t offset = kHeaderSize;
    for (int i = 0; i < tileCount; ++i)
    {
        if (offset + 8 > std::size_t(blobSize))
            return DT_FAILURE | DT_INVALID_PARAM;
        const auto tileRef = static_cast<dtTileRef>(readU32(blob + offset));
        const int dataSize = readI32(blob + offset + 4);
        offset += 8;
        // A record with a zero reference or size is treated as its 8-byte head alone, so the next
        // record is read right after it.
        if (!tileRef || !dataSize)
            continue;
        // The negative test comes first because the cast would turn such a size into a huge one.
        // Comparing with the bytes that remain avoids an overflowing sum; offset cannot exceed
        // blobSize after the check above.
        if (dataSize < 0 || std::size_t(dataSize) > std::size_t(blobSize) - offset)
            return DT_FAILURE | DT_INVALID_PARAM;
        auto* data = static_cast<unsigned char*>(dtAlloc(std::size_t(dataSize)));
        if (!data)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        std::memcpy(data, blob + offset, std::size_t(dataSize));
        offset += std::size_t(dataSize);
        // Passing the saved reference puts the tile back into its old slot with its old salt, so
        // references made before saving still resolve.
        const dtStatus added = addTile(data, dataSize, DT_TILE_FREE_DATA, tileRef, nullptr);
        if (dtStatusFailed(added))
        {
            dtFree(data); // a refused tile was never handed to the mesh
            return added;
        }
    }
    // Set only once the whole set is in, and counts skipped records too.
    m_tileCount = tileCount;
    return DT_SUCCESS;
}

// Without a wanted reference the head of the free list is taken. Otherwise the reference names the
// slot, and the list is walked to unlink exactly that one, keeping prev because the list is singly
// linked. Returns false when no slot is free, the index is out of range or the wanted slot is
// already in use.
bool dtNavMesh::takeFreeSlot(dtTileRef wantedRef, dtMeshTile** result)
{
    if (!wantedRef)
    {
        if (!m_nextFree)
            return false;
        *result = m_nextFree;
        m_nextFree = m_nextFree->next;
        (*result)->next = nullptr;
        return true;
    }
    const unsigned int index = decodePolyIdTile(wantedRef);
    if (index >= static_cast<unsigned int>(m_maxTiles))
        return false;
    dtMeshTile* target = &m_tiles[index];
    dtMeshTile* prev = nullptr;
    for (dtMeshTile* t = m_nextFree; t; prev = t, t = t->next)
    {
        if (t != target)
            continue;
        if (prev)
            prev->next = t->next;
        else
            m_nextFree = t->next;
        t->next = nullptr;
        // The slot takes over the reference's salt, so getTileRef gives back the same reference.
        t->salt = decodePolyIdSalt(wantedRef);
        *result = t;
        return true;
    }
    return false;
}

// Points the tile's arrays into data without copying, so the block must neither move nor be freed
// while the tile is in use. The offsets are computed from the header's counts, which is why
// addTile validates the data first.
void dtNavMesh::mapSections(dtMeshTile* tile, unsigned char* data) const
{
    auto* header = reinterpret_cast<dtMeshHeader*>(data);
    const dtTileLayout layout = dtComputeTileLayout(*header);
    tile->header = header;
    tile->verts = reinterpret_cast<float*>(data + layout.verts);
    tile->polys = reinterpret_cast<dtPoly*>(data + layout.polys);
    tile->links = reinterpret_cast<dtLink*>(data + layout.links);
    tile->detailMeshes = reinterpret_cast<dtPolyDetail*>(data + layout.detailMeshes);
    tile->detailVerts = reinterpret_cast<float*>(data + layout.detailVerts);
    tile->detailTris = reinterpret_cast<unsigned short*>(data + layout.detailTris);
    tile->bvTree = header->bvNodeCount ? reinterpret_cast<dtBVNode*>(data + layout.bvTree) : nullptr;
    tile->offMeshCons = reinterpret_cast<dtOffMeshConnection*>(data + layout.offMeshCons);
}

// Every failure returns before the tile's data pointer is set, so refused data still belongs to
// the caller. On success the mesh frees it only if flags contains DT_TILE_FREE_DATA. A lastRef of
// 0 accepts any free slot.
dtStatus dtNavMesh::addTile(unsigned char* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result)
{
    const dtStatus valid = dtValidateTileData(data, dataSize);
    if (dtStatusFailed(valid))
        return valid;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
    // Every polygon index must fit the references' polygon bits.
    if (m_polyBits < 31 && static_cast<unsigned int>(header->polyCount) > (1u << m_polyBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    // A cell may hold several tiles, but only one for each layer.
    if (getTileAt(header->x, header->y, header->layer))
        return DT_FAILURE;

    dtMeshTile* tile = nullptr;
    if (!takeFreeSlot(lastRef, &tile))
        return DT_FAILURE | DT_OUT_OF_MEMORY;

    // The slot has left the free list by now, so its next pointer can be reused to push it onto
    // the front of its bucket's chain.
    const int h = computeTileHash(header->x, header->y, m_tileLutMask);
    tile->next = m_posLookup[h];
    m_posLookup[h] = tile;

    mapSections(tile, data);
    tile->linksFreeList = 0;
    const int linkCount = header->maxLinkCount;
    // Threads the link array into a free list before anything is connected: three links become 0,
    // 1, 2, DT_NULL_LINK.
    for (int i = 0; i < linkCount; ++i)
        tile->links[i].next = i + 1 < linkCount ? static_cast<unsigned int>(i + 1) : DT_NULL_LINK;
    if (!linkCount)
        tile->linksFreeList = DT_NULL_LINK;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    connectIntLinks(tile);
    baseOffMeshLinks(tile);

    const dtMeshTile* neis[DT_MAX_TILES_PER_CELL];
    int nneis = getTilesAt(header->x, header->y, neis, DT_MAX_TILES_PER_CELL);
    // The tile is already in the hash chain and finds itself here, so it has to be skipped. The
    // others are further layers of the same cell, marked by side -1.
    for (int j = 0; j < nneis; ++j)
        if (neis[j] != tile)
            connectWithTile(tile, const_cast<dtMeshTile*>(neis[j]), -1);
    // Covers the diagonal cells as well as the four that share an edge.
    for (int side = 0; side < 8; ++side)
    {
        nneis = getNeighbourTilesAt(header->x, header->y, side, neis, DT_MAX_TILES_PER_CELL);
        for (int j = 0; j < nneis; ++j)
            connectWithTile(tile, const_cast<dtMeshTile*>(neis[j]), side);
    }

    if (result)
        *result = getTileRef(tile);
    return DT_SUCCESS;
}

// Links are stored per tile, so each kind is made in both directions. Side -1 has to be kept as it
// is, since dtOppositeTile(-1) would give 3, a real side.
void dtNavMesh::connectWithTile(dtMeshTile* tile, dtMeshTile* other, int side)
{
    const int opposite = side < 0 ? -1 : dtOppositeTile(side);
    connectExtLinks(tile, other, side);
    connectExtLinks(other, tile, opposite);
    connectExtOffMeshLinks(tile, other, side);
    connectExtOffMeshLinks(other, tile, opposite);
}

// Returns the slot even when it holds no tile; its header is null then.
const dtMeshTile* dtNavMesh::getTile(int i) const
{
    if (i < 0 || i >= m_maxTiles)
        return nullptr;
    return &m_tiles[i];
}

const dtMeshTile* dtNavMesh::getTileAt(int x, int y, int layer) const
{
    if (!m_posLookup)
        return nullptr;
    for (const dtMeshTile* tile = m_posLookup[computeTileHash(x, y, m_tileLutMask)]; tile; tile = tile->next)
        if (tile->header && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
    return nullptr;
}

// Matches beyond maxTiles are dropped silently, so the result never exceeds the size of the
// caller's array.
int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    if (!m_posLookup)
        return 0;
    int n = 0;
    for (const dtMeshTile* tile = m_posLookup[computeTileHash(x, y, m_tileLutMask)]; tile; tile = tile->next)
        if (tile->header && tile->header->x == x && tile->header->y == y && n < maxTiles)
            tiles[n++] = tile;
    return n;
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const
{
    int nx = 0;
    int ny = 0;
    neighbourCell(x, y, side, nx, ny);
    return getTilesAt(nx, ny, tiles, maxTiles);
}

// Rounds down rather than towards zero: with origin -10 and width 32, x = 25 falls in cell 1 and x
// = -15 in cell -1, not 0. NaN is refused because it would pass through dtClamp and has no defined
// conversion to int; tx and ty are then left unwritten.
bool dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    const float fx = std::floor((pos[0] - m_orig[0]) / m_tileWidth);
    const float fy = std::floor((pos[2] - m_orig[2]) / m_tileHeight);
    // Out-of-range cells are clamped: no tile lies beyond the int range anyway.
    if (std::isnan(fx) || std::isnan(fy))
        return false;
    const float lim = 2147483520.0f; // the largest float below 2^31
    *tx = static_cast<int>(dtClamp(fx, -lim, lim));
    *ty = static_cast<int>(dtClamp(fy, -lim, lim));
    return true;
}

// A reference holds the salt in its high bits, then the slot index, then the polygon index. With
// 15, 7 and 10 bits the salt shift is 17 and the masks are 0x7FFF, 0x7F and 0x3FF. Shifting a
// 32-bit value by 32 or more is undefined, hence the special cases.
void dtNavMesh::setRefBits(int saltBits, int tileBits, int polyBits)
{
    m_saltBits = saltBits;
    m_tileBits = tileBits;
    m_polyBits = polyBits;
    const auto lowBits = [](int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; };
    const unsigned int saltShift = static_cast<unsigned int>(polyBits + tileBits);
    m_saltShift = saltShift >= 32 ? 0u : saltShift;
    m_saltMask = saltShift >= 32 ? 0u : lowBits(saltBits);
    m_tileShift = polyBits >= 32 ? 0u : static_cast<unsigned int>(polyBits);
    m_tileMask = polyBits >= 32 ? 0u : lowBits(tileBits);
    m_polyMask = lowBits(polyBits);
}

// The parts are not masked, so each must already fit its field or it would spill into the next.
// With 7 tile and 10 polygon bits, salt 1, slot 5 and polygon 3 give 0x20000 | 0x1400 | 3 =
// 0x21403.
dtPolyRef dtNavMesh::encodePolyId(unsigned int salt, unsigned int it, unsigned int ip) const
{
    const unsigned int saltShift = static_cast<unsigned int>(m_polyBits + m_tileBits);
    const unsigned int saltPart = saltShift >= 32 ? 0u : salt << saltShift;
    const unsigned int tilePart = m_polyBits >= 32 ? 0u : it << m_polyBits;
    return saltPart | tilePart | ip;
}

// The slot index comes from pointer subtraction, so tile must point into this mesh's own array. A
// polygon's reference is this base with its index in the low bits.
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    return encodePolyId(tile->salt, static_cast<unsigned int>(tile - m_tiles), 0);
}

// A tile's reference is the same number as that of its polygon 0.
dtTileRef dtNavMesh::getTileRef(const dtMeshTile* tile) const { return getPolyRefBase(tile); }

// Gives the end points in the direction of travel. The first link on edge 0 shows what lies at the
// stored start: if that is prevRef the stored order holds, otherwise the ends are swapped. Without
// such a link the stored order is kept.
dtStatus dtNavMesh::getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos,
                                                      float* endPos) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(getTileAndPolyByRef(polyRef, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return DT_FAILURE;
    int idx0 = 0;
    int idx1 = 1;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    }
    dtVcopy(startPos, &tile->verts[poly->verts[idx0] * 3]);
    dtVcopy(endPos, &tile->verts[poly->verts[idx1] * 3]);
    return DT_SUCCESS;
}

// Common gate for the off-mesh accessors: it rejects bad references and ordinary polygons, leaving
// the outputs untouched. It casts const away so that getters and setters can share it; the const
// callers only read through the pointers.
dtStatus dtNavMesh::findOffMeshPoly(dtPolyRef ref, dtMeshTile** tile, dtPoly** poly) const
{
    const dtMeshTile* t = nullptr;
    const dtPoly* p = nullptr;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &t, &p)) || p->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return DT_FAILURE;
    *tile = const_cast<dtMeshTile*>(t);
    *poly = const_cast<dtPoly*>(p);
    return DT_SUCCESS;
}

// Off-mesh polygons are numbered from offMeshBase in the same order as the connection records:
// with base 120, polygon 123 uses record 3. Returns null when the polygon falls outside that
// range.
dtOffMeshConnection* dtNavMesh::offMeshConnectionOf(const dtMeshTile* tile, const dtPoly* poly) const
{
    const int index = static_cast<int>(poly - tile->polys) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return nullptr;
    return &tile->offMeshCons[index];
}

dtStatus dtNavMesh::setOffMeshConnectionOccupied(dtPolyRef ref, bool occupied)
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    // An off-mesh polygon uses its first two vertex entries for its end points; its state bits are
    // kept in another entry of the same array. Changing occupancy does not advance the change
    // counter.
    unsigned short& state = poly->verts[DT_OFFMESH_STATE_SLOT];
    state = static_cast<unsigned short>(occupied ? state | DT_OFFMESH_OCCUPIED : state & ~DT_OFFMESH_OCCUPIED);
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionActivated(dtPolyRef ref, bool activated)
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    unsigned short& state = poly->verts[DT_OFFMESH_STATE_SLOT];
    // Asking for the state it already has is reported as a failure, so the change counter advances
    // only on a real change.
    if (((state & DT_OFFMESH_ACTIVATED) != 0) == activated)
        return DT_FAILURE;
    state = static_cast<unsigned short>(activated ? state | DT_OFFMESH_ACTIVATED : state & ~DT_OFFMESH_ACTIVATED);
    m_changeCounter = dtNextChangeCounter(m_changeCounter);
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionLinkType(dtPolyRef ref, unsigned short* linkType) const
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    *linkType = poly->verts[DT_OFFMESH_LINK_TYPE_SLOT];
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionState(dtPolyRef ref, unsigned short* state) const
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    *state = poly->verts[DT_OFFMESH_STATE_SLOT];
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionUserId(dtPolyRef ref, unsigned int userId)
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    dtOffMeshConnection* con = offMeshConnectionOf(tile, poly);
    if (!con)
        return DT_FAILURE;
    // The flag is set only after the record is found, so it never stands without a stored id.
    // Because the flag marks presence, any id is valid, 0 included.
    poly->verts[DT_OFFMESH_STATE_SLOT] |= DT_OFFMESH_HAS_USER_ID;
    con->userId = userId;
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionUserId(dtPolyRef ref, unsigned int* userId) const
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    // The extra status bit lets a caller tell a connection without an id from a bad reference.
    if (!(poly->verts[DT_OFFMESH_STATE_SLOT] & DT_OFFMESH_HAS_USER_ID))
        return DT_FAILURE | DT_NO_USER_ID;
    const dtOffMeshConnection* con = offMeshConnectionOf(tile, poly);
    if (!con)
        return DT_FAILURE;
    *userId = con->userId;
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionCostOverride(dtPolyRef ref, float costOverride)
{
    dtMeshTile* tile = nullptr;
    dtPoly* poly = nullptr;
    if (dtStatusFailed(findOffMeshPoly(ref, &tile, &poly)))
        return DT_FAILURE;
    dtOffMeshConnection* con = offMeshConnectionOf(tile, poly);
    // An unchanged value also fails, leaving the change counter alone.
    if (!con || con->costOverride == costOverride)
        return DT_FAILURE;
    unsigned short& state = poly->verts[DT_OFFMESH_STATE_SLOT];
    if (costOverride >= 0.0f)
    {
        con->costOverride = costOverride;
        state |= DT_OFFMESH_HAS_COST_OVERRIDE;
    }
    else
    {
        // A negative cost removes the override; -1 is stored whatever negative value was passed.
        con->costOverride = -1.0f;
        state = static_cast<unsigned short>(state & ~DT_OFFMESH_HAS_COST_OVERRIDE);
    }
    m_changeCounter = dtNextChangeCounter(m_changeCounter);
    return DT_SUCCESS;
}
