/*
 * Checks how a navigation mesh takes in serialized tiles, hands out references, links polygons and
 * keeps the state of off-mesh connections. Most tests build bytes from a small L-shaped mesh, load
 * them as a whole set or tile by tile, then compare statuses, references and link lists. The
 * refusal tests overwrite one field at a fixed byte offset before loading, so they depend on the
 * stored layout. The out-of-memory test swaps the global allocator hooks and has to put them back
 * for the tests that follow.
 */
#include "NavTestMeshes.h"

#include "External/Recast/Detour/DetourAlloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using navmesh::Bytes;
using navmesh::TileSpec;

namespace
{
// Holds copies of the link fields the tests compare; the list index is left out because linksOf
// has already followed it.
struct LinkView
{
    dtPolyRef ref;
    int edge;
    int side;
    int bmin;
    int bmax;
};

// Walks the polygon's chain of indices into the tile's link array until DT_NULL_LINK. The result
// keeps chain order, which several tests rely on.
std::vector<LinkView> linksOf(const dtNavMesh& mesh, dtPolyRef ref)
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    EXPECT_EQ(mesh.getTileAndPolyByRef(ref, &tile, &poly), DT_SUCCESS);
    std::vector<LinkView> out;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
    {
        const dtLink& l = tile->links[i];
        out.push_back({l.ref, l.edge, l.side, l.bmin, l.bmax});
    }
    return out;
}

// Passes no flags, no wanted reference and no place for the resulting one, so the mesh picks the
// slot.
dtStatus addBytes(dtNavMesh& mesh, Bytes& data)
{
    return mesh.addTile(data.data(), static_cast<int>(data.size()), 0, 0, nullptr);
}

// The tile limit in the parameters stays at 4 whatever the slot count, so a test can encode slot 3
// on a mesh that has just two slots.
NavMeshPtr emptyMesh(int slots)
{
    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams params = lMeshParams();
    params.maxTiles = 4;
    EXPECT_EQ(mesh->init(&params, slots), DT_SUCCESS);
    return mesh;
}

// Copies bytes because an offset need not be aligned for T. There is no bounds check, so the
// offset plus sizeof(T) must lie within the data.
template <class T> void poke(Bytes& data, std::size_t offset, T value)
{
    std::memcpy(data.data() + offset, &value, sizeof(T));
}
}

TEST(NavMeshLoad, EmptyTileSetHasNoSlots)
{
    const Bytes blob = navmesh::buildTileSet(lMeshParams(), {});
    NavMeshPtr mesh(dtAllocNavMesh());
    EXPECT_EQ(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size())), DT_SUCCESS);
    EXPECT_EQ(mesh->m_tileCount, 0);
    EXPECT_EQ(mesh->getMaxTiles(), 0);
    EXPECT_EQ(mesh->getTile(0), nullptr);
}

TEST(NavMeshLoad, BlobHeaderChecks)
{
    Bytes blob = navmesh::buildTileSet(lMeshParams(), {});
    NavMeshPtr mesh(dtAllocNavMesh());
    poke<int>(blob, 4, 2);
    EXPECT_EQ(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size())), DT_FAILURE | DT_WRONG_VERSION);
    // The version is still wrong from the step above, so getting DT_WRONG_MAGIC shows that the
    // magic is checked first.
    poke<int>(blob, 0, 0x12345678);
    EXPECT_EQ(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size())), DT_FAILURE | DT_WRONG_MAGIC);
    // Twelve bytes are too few for the header. The size is judged before the magic, which is still
    // wrong here.
    EXPECT_EQ(mesh->loadTileSet(blob.data(), 12), DT_FAILURE | DT_INVALID_PARAM);
    Bytes tooMany = navmesh::buildTileSet(lMeshParams(), {});
    poke<int>(tooMany, 8, 1000000); // more records than the blob can hold
    EXPECT_EQ(mesh->loadTileSet(tooMany.data(), static_cast<int>(tooMany.size())), DT_FAILURE | DT_INVALID_PARAM);
    // None of the failed loads may leave slots behind.
    EXPECT_EQ(mesh->getMaxTiles(), 0);
}

TEST(NavMeshLoad, TileMagicAndVersion)
{
    struct Case
    {
        std::size_t offset;
        int value;
        dtStatus expected;
    };
    // The version has to match exactly: a lower and a higher number are both refused.
    const Case cases[] = {{4, 12, DT_FAILURE | DT_WRONG_VERSION},
                          {4, 14, DT_FAILURE | DT_WRONG_VERSION},
                          {0, 0x444E4157, DT_FAILURE | DT_WRONG_MAGIC}};
    for (const Case& c : cases)
    {
        NavMeshPtr mesh = emptyMesh(1);
        Bytes data = navmesh::buildTile(lMeshTile(), lMeshParams());
        poke<int>(data, c.offset, c.value);
        EXPECT_EQ(addBytes(*mesh, data), c.expected) << c.value;
    }
}

TEST(NavMeshLoad, SecondTileInTheSameCellFails)
{
    NavMeshPtr mesh = emptyMesh(2);
    Bytes first = navmesh::buildTile(lMeshTile(), lMeshParams());
    // The copy is taken before the first add because addTile gets writable bytes. Two slots exist,
    // so the failure comes from the occupied cell and not from a lack of room.
    Bytes second = first;
    ASSERT_EQ(addBytes(*mesh, first), DT_SUCCESS);
    EXPECT_EQ(addBytes(*mesh, second), DT_FAILURE);
}

TEST(NavMeshLoad, WantedReferenceMustBeAFreeSlot)
{
    NavMeshPtr mesh = emptyMesh(2);
    Bytes data = navmesh::buildTile(lMeshTile(), lMeshParams());
    // Slot 3 can be encoded but lies past the two slots the mesh has, which is reported as being
    // out of memory.
    const dtTileRef beyond = mesh->encodePolyId(1, 3, 0);
    EXPECT_EQ(mesh->addTile(data.data(), static_cast<int>(data.size()), 0, beyond, nullptr),
              DT_FAILURE | DT_OUT_OF_MEMORY);
    dtTileRef placed = 0;
    // Slot 1 is asked for while slot 0 is also free, and with salt 9 instead of a new mesh's 1.
    // Both must survive, so that references saved earlier still resolve.
    const dtTileRef wanted = mesh->encodePolyId(9, 1, 0);
    ASSERT_EQ(mesh->addTile(data.data(), static_cast<int>(data.size()), 0, wanted, &placed), DT_SUCCESS);
    EXPECT_EQ(placed, wanted);
    EXPECT_EQ(mesh->getTileAt(0, 0, 0), mesh->getTile(1));
}

TEST(NavMeshInit, ReferenceBitWidths)
{
    NavMeshPtr mesh(dtAllocNavMesh());
    const dtNavMeshParams params = navParams(1, 1, 1, 65536);
    EXPECT_EQ(mesh->init(&params, 1), DT_SUCCESS);
    // One tile needs 0 bits and 65536 polygons need 16, which leaves 32 - 0 - 16 = 16 bits for the
    // salt.
    EXPECT_EQ(mesh->getTileBits(), 0);
    EXPECT_EQ(mesh->getPolyBits(), 16);
    EXPECT_EQ(mesh->getSaltBits(), 16);

    NavMeshPtr crowded(dtAllocNavMesh());
    // 12 tile bits and 12 polygon bits leave 8 of the 32 for the salt, too few for init to accept.
    const dtNavMeshParams tooMany = navParams(1, 1, 1 << 12, 1 << 12);
    EXPECT_EQ(crowded->init(&tooMany, 4), DT_FAILURE | DT_INVALID_PARAM);
}

// The parameters allow 4 tiles, yet the mesh gets the 3 slots passed to init. The change counter
// starts at 1, as 0 is skipped when it wraps.
TEST(NavMeshInit, SlotCountComesFromTheArgument)
{
    NavMeshPtr mesh = emptyMesh(3);
    EXPECT_EQ(mesh->getMaxTiles(), 3);
    EXPECT_EQ(mesh->getChangeCounter(), 1u);
}

TEST(NavMeshRefs, BadReferencesFailWithoutTouchingOutputs)
{
    NavMeshPtr mesh = loadMesh(lMeshTiledParams(), lMeshTiles());
    ASSERT_TRUE(mesh);
    const dtPolyRef good = polyRef(*mesh, 1, 1);
    unsigned int salt, it, ip;
    mesh->decodePolyId(good, salt, it, ip);
    EXPECT_EQ(salt, 1u);
    EXPECT_EQ(it, 1u);
    EXPECT_EQ(ip, 1u);

    // A stale salt, a slot beyond the three and a polygon beyond the tile's one.
    const dtPolyRef bad[] = {mesh->encodePolyId(2, 0, 0), mesh->encodePolyId(1, 3, 0), mesh->encodePolyId(1, 0, 1)};
    for (dtPolyRef ref : bad)
    {
        // These made-up pointers are compared and not followed; they show that a failed lookup
        // leaves both outputs as they were.
        const dtMeshTile* tile = reinterpret_cast<const dtMeshTile*>(0x10);
        const dtPoly* poly = reinterpret_cast<const dtPoly*>(0x20);
        EXPECT_EQ(mesh->getTileAndPolyByRef(ref, &tile, &poly), DT_FAILURE | DT_INVALID_PARAM);
        EXPECT_EQ(tile, reinterpret_cast<const dtMeshTile*>(0x10));
        EXPECT_EQ(poly, reinterpret_cast<const dtPoly*>(0x20));
        EXPECT_FALSE(mesh->isValidPolyRef(ref));
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The null reference fails without the DT_INVALID_PARAM detail that the other bad references
    // get.
    EXPECT_EQ(mesh->getTileAndPolyByRef(0, &tile, &poly), DT_FAILURE);
}

TEST(NavMeshRefs, TileLocation)
{
    NavMeshPtr mesh = loadMesh(lMeshTiledParams(), lMeshTiles());
    ASSERT_TRUE(mesh);
    int tx = -7, ty = -7;
    const float inside[3] = {1.5f, 0.0f, 2.0f};
    ASSERT_TRUE(mesh->calcTileLoc(inside, &tx, &ty));
    EXPECT_EQ(tx, 1);
    EXPECT_EQ(ty, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[3] = {nan, 0.0f, 0.0f};
    EXPECT_FALSE(mesh->calcTileLoc(bad, &tx, &ty));
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite coordinates are clamped to huge cell numbers of the right sign, while a NaN, which
    // has no cell, makes the call fail.
    const float far[3] = {inf, 0.0f, -inf};
    ASSERT_TRUE(mesh->calcTileLoc(far, &tx, &ty));
    EXPECT_GT(tx, 1 << 30);
    EXPECT_LT(ty, -(1 << 30));

    // The L shape leaves cell (0, 1) empty. From cell (0, 0), side 0 leads to the neighbour at x +
    // 1.
    EXPECT_EQ(mesh->getTileAt(0, 1, 0), nullptr);
    const dtMeshTile* tiles[4];
    EXPECT_EQ(mesh->getNeighbourTilesAt(0, 0, 0, tiles, 4), 1);
    EXPECT_EQ(tiles[0], mesh->getTileAt(1, 0, 0));
}

TEST(NavMeshLinks, InternalLinksFollowSharedEdges)
{
    NavMeshPtr mesh = loadMesh(lMeshParams(), {lMeshTile()});
    ASSERT_TRUE(mesh);
    const dtPolyRef a = polyRef(*mesh, 0, 0), b = polyRef(*mesh, 0, 1), c = polyRef(*mesh, 0, 2);
    const auto la = linksOf(*mesh, a);
    ASSERT_EQ(la.size(), 1u);
    EXPECT_EQ(la[0].ref, b);
    EXPECT_EQ(la[0].edge, 2);
    // Side 0xFF marks a link inside one tile; links across a border carry the direction of the
    // side instead.
    EXPECT_EQ(la[0].side, 0xFF);
    const auto lb = linksOf(*mesh, b);
    ASSERT_EQ(lb.size(), 2u);
    EXPECT_EQ(lb[0].ref, a); // edge 0 comes first
    EXPECT_EQ(lb[1].ref, c);
    EXPECT_EQ(lb[1].edge, 1);
}

TEST(NavMeshLinks, BorderEdgesLinkAcrossTilesBothWays)
{
    NavMeshPtr mesh = loadMesh(lMeshTiledParams(), lMeshTiles());
    ASSERT_TRUE(mesh);
    const dtPolyRef a = polyRef(*mesh, 0, 0), b = polyRef(*mesh, 1, 0), cLow = polyRef(*mesh, 1, 1),
                    cHigh = polyRef(*mesh, 2, 0);
    const auto la = linksOf(*mesh, a);
    ASSERT_EQ(la.size(), 1u);
    EXPECT_EQ(la[0].ref, b);
    EXPECT_EQ(la[0].side, 0);
    // The two border edges cover each other completely, so the portal takes the whole byte range 0
    // to 255.
    EXPECT_EQ(la[0].bmin, 0);
    EXPECT_EQ(la[0].bmax, 255);
    const auto lh = linksOf(*mesh, cHigh);
    ASSERT_EQ(lh.size(), 1u);
    EXPECT_EQ(lh[0].ref, cLow);
    EXPECT_EQ(lh[0].side, 6);
    // cLow also touches b within its own tile, so its list is searched instead of relying on a
    // position. Sides 2 and 6 are opposites, four steps apart out of eight.
    bool lowToHigh = false;
    for (const LinkView& l : linksOf(*mesh, cLow))
        lowToHigh = lowToHigh || (l.ref == cHigh && l.side == 2);
    EXPECT_TRUE(lowToHigh);
}

// The left tile's border edge runs from z = 1 down to z = 0, so the overlap is measured from z =
// 1. It starts at (1 - 0.747) * 255 = 64.5 and ends at (1 - 0.245) * 255 = 192.5, and both are cut
// down to whole bytes: 64 and 192.
TEST(NavMeshLinks, PartialBorderOverlapGivesPortalBytes)
{
    TileSpec left;
    left.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    left.polys = {quad(0, 1, 2, 3)};
    TileSpec right;
    right.x = 1;
    right.verts = {{1, 0, 0.245f}, {1, 0, 0.747f}, {2, 0, 0.747f}, {2, 0, 0.245f}};
    right.polys = {quad(0, 1, 2, 3)};
    NavMeshPtr mesh = loadMesh(navParams(1, 1, 2, 4), {left, right});
    ASSERT_TRUE(mesh);
    const auto l = linksOf(*mesh, polyRef(*mesh, 0, 0));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].bmin, 64);
    EXPECT_EQ(l[0].bmax, 192);
}

// The connection is stored as polygon 3, after A, B and C. Its edge 0 is the start and edge 1 the
// end, and the end's link is first in the chain. Asking for the end points from C swaps them, so
// they follow the direction of travel.
TEST(NavMeshOffMesh, ConnectionLinksBothEnds)
{
    NavMeshPtr mesh = loadMesh(lMeshParams(), {lMeshWithOffMesh()});
    ASSERT_TRUE(mesh);
    const dtPolyRef a = polyRef(*mesh, 0, 0), c = polyRef(*mesh, 0, 2), con = polyRef(*mesh, 0, 3);
    const auto lcon = linksOf(*mesh, con);
    ASSERT_EQ(lcon.size(), 2u);
    EXPECT_EQ(lcon[0].ref, c);
    EXPECT_EQ(lcon[0].edge, 1);
    EXPECT_EQ(lcon[1].ref, a);
    EXPECT_EQ(lcon[1].edge, 0);
    EXPECT_EQ(linksOf(*mesh, c).front().ref, con); // bidirectional: the landing links back

    float start[3], end[3];
    ASSERT_EQ(mesh->getOffMeshConnectionPolyEndPoints(a, con, start, end), DT_SUCCESS);
    EXPECT_FLOAT_EQ(start[2], 0.5f);
    EXPECT_FLOAT_EQ(end[2], 2.5f);
    ASSERT_EQ(mesh->getOffMeshConnectionPolyEndPoints(c, con, start, end), DT_SUCCESS);
    EXPECT_FLOAT_EQ(start[2], 2.5f);
    unsigned short linkType = 0;
    EXPECT_EQ(mesh->getOffMeshConnectionLinkType(con, &linkType), DT_SUCCESS);
    EXPECT_EQ(linkType, 7);
    EXPECT_EQ(mesh->getOffMeshConnectionLinkType(a, &linkType), DT_FAILURE);
}

// Each end is attached on its own: the start keeps its link to the ground even though the far end
// finds no polygon within reach.
TEST(NavMeshOffMesh, EndFartherThanItsRadiusGetsNoLink)
{
    TileSpec tile = lMeshWithOffMesh();
    tile.offMesh[0].end = {2.5f, 0.0f, 2.5f}; // 0.5 beyond C, radius 0.3
    NavMeshPtr mesh = loadMesh(lMeshParams(), {tile});
    ASSERT_TRUE(mesh);
    const auto lcon = linksOf(*mesh, polyRef(*mesh, 0, 3));
    ASSERT_EQ(lcon.size(), 1u);
    EXPECT_EQ(lcon[0].edge, 0);
}

TEST(NavMeshOffMesh, StateAccessorsAndChangeCounter)
{
    NavMeshPtr mesh = loadMesh(lMeshParams(), {lMeshWithOffMesh()});
    ASSERT_TRUE(mesh);
    const dtPolyRef con = polyRef(*mesh, 0, 3);
    unsigned short state = 0;

    // The connection is active after loading, so switching it on changes nothing: the call fails
    // and the counter stays put.
    EXPECT_EQ(mesh->setOffMeshConnectionActivated(con, true), DT_FAILURE);
    EXPECT_EQ(mesh->getChangeCounter(), 1u);
    EXPECT_EQ(mesh->setOffMeshConnectionActivated(con, false), DT_SUCCESS);
    EXPECT_EQ(mesh->getChangeCounter(), 2u);

    // Occupancy is set without raising the change counter, unlike activation and cost. The state
    // equals the occupied bit alone because the connection was switched off above.
    EXPECT_EQ(mesh->setOffMeshConnectionOccupied(con, true), DT_SUCCESS);
    EXPECT_EQ(mesh->getOffMeshConnectionState(con, &state), DT_SUCCESS);
    EXPECT_EQ(state, DT_OFFMESH_OCCUPIED);
    EXPECT_EQ(mesh->getChangeCounter(), 2u);

    // A negative cost means no override. This first call succeeds and counts as a change but
    // leaves the flag clear; a second negative cost then fails.
    EXPECT_EQ(mesh->setOffMeshConnectionCostOverride(con, -5.0f), DT_SUCCESS);
    EXPECT_EQ(mesh->getChangeCounter(), 3u);
    EXPECT_EQ(mesh->getOffMeshConnectionState(con, &state), DT_SUCCESS);
    EXPECT_EQ(state & DT_OFFMESH_HAS_COST_OVERRIDE, 0);
    EXPECT_EQ(mesh->setOffMeshConnectionCostOverride(con, -1.0f), DT_FAILURE);
    EXPECT_EQ(mesh->setOffMeshConnectionCostOverride(con, 2.5f), DT_SUCCESS);
    EXPECT_EQ(mesh->getOffMeshConnectionState(con, &state), DT_SUCCESS);
    EXPECT_NE(state & DT_OFFMESH_HAS_COST_OVERRIDE, 0);

    // With no user id set, the call fails with its own detail bit and must leave the 99 alone.
    unsigned int userId = 99;
    EXPECT_EQ(mesh->getOffMeshConnectionUserId(con, &userId), DT_FAILURE | DT_NO_USER_ID);
    EXPECT_EQ(userId, 99u);
    EXPECT_EQ(mesh->setOffMeshConnectionUserId(con, 1234), DT_SUCCESS);
    EXPECT_EQ(mesh->getOffMeshConnectionUserId(con, &userId), DT_SUCCESS);
    EXPECT_EQ(userId, 1234u);
    EXPECT_EQ(mesh->setOffMeshConnectionUserId(polyRef(*mesh, 0, 0), 1), DT_FAILURE);
}

// Adding one to 0xFFFFFFFF wraps to 0, which is passed over in favour of 1.
TEST(NavMeshOffMesh, ChangeCounterSkipsZero)
{
    EXPECT_EQ(dtNextChangeCounter(0xFFFFFFFFu), 1u);
    EXPECT_EQ(dtNextChangeCounter(1u), 2u);
}

// Stored tiles come from asset files: every field that indexes or sizes
// something must be checked before the mesh reads through it.
TEST(NavMeshLoad, HostileTileDataIsRefused)
{
    const dtNavMeshParams params = lMeshParams();
    // The polygons follow a 104-byte header and 10 vertices of 12 bytes, so they start at byte
    // 224.
    const std::size_t polys = 104 + 12 * 10; // the L tile with one connection has 10 vertices
    struct Case
    {
        const char* name;
        void (*corrupt)(Bytes&);
    };
    // The corrupting lambdas must convert to plain function pointers and so cannot capture; a
    // static can be used in them without capturing.
    static std::size_t polyOffset;
    polyOffset = polys;
    const Case cases[] = {
        {"truncated", [](Bytes& d) { d.resize(d.size() - 4); }},
        {"negative count", [](Bytes& d) { poke<int>(d, 28, -1); }},
        {"huge link count", [](Bytes& d) { poke<int>(d, 32, 0x7FFFFFFF); }},
        {"seven vertices", [](Bytes& d) { d[polyOffset + 32] = 7; }},
        {"vertex index", [](Bytes& d) { poke<unsigned short>(d, polyOffset + 4, 500); }},
        {"neighbour index", [](Bytes& d) { poke<unsigned short>(d, polyOffset + 16, 40); }},
        {"off-mesh base", [](Bytes& d) { poke<int>(d, 56, 1); }},
        {"detail vertex range", [](Bytes& d) { poke<int>(d, 40, 0); poke<int>(d, 44, 0); }},
        {"vertex not a number", [](Bytes& d) { poke<float>(d, 104, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const Case& c : cases)
    {
        // A new tile for each case keeps the damage of one from hiding the check meant for the
        // next.
        Bytes data = navmesh::buildTile(lMeshWithOffMesh(), params);
        c.corrupt(data);
        NavMeshPtr mesh = emptyMesh(1);
        EXPECT_EQ(addBytes(*mesh, data), DT_FAILURE | DT_INVALID_PARAM) << c.name;
    }
}

// The tile is well formed, but polygon index 2 does not fit in one bit and would spill into the
// bits above it in a reference.
TEST(NavMeshLoad, TileWithMorePolygonsThanTheReferencesHoldIsRefused)
{
    NavMeshPtr mesh(dtAllocNavMesh());
    const dtNavMeshParams params = navParams(5, 5, 1, 2); // one polygon bit: A and B, not C
    ASSERT_EQ(mesh->init(&params, 1), DT_SUCCESS);
    Bytes data = navmesh::buildTile(lMeshTile(), lMeshParams());
    EXPECT_EQ(addBytes(*mesh, data), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(NavMeshLoad, HostileBoundingVolumeSkipIsRefused)
{
    TileSpec tile = lMeshTile();
    tile.bvTree = true;
    Bytes data = navmesh::buildTile(tile, lMeshParams());
    const int nodes = 5; // three leaves under two interior nodes
    std::int32_t count = 0;
    // Offset 48 of the header holds the node count. Checking it first confirms that the tree was
    // built and that the poke below hits a node.
    std::memcpy(&count, data.data() + 48, 4);
    ASSERT_EQ(count, nodes);
    // A node takes 16 bytes, with its index in the last 4, and the nodes end the tile data here. A
    // negative index is a skip distance, and 100 is far more than the 5 nodes.
    poke<int>(data, data.size() - 16 + 12, -100); // the last node skips far past the end
    NavMeshPtr mesh = emptyMesh(1);
    EXPECT_EQ(addBytes(*mesh, data), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(NavMeshLoad, RecordLargerThanTheBlobIsRefused)
{
    Bytes blob = navmesh::buildTileSet(lMeshParams(), {{1u << 4, navmesh::buildTile(lMeshTile(), lMeshParams())}});
    // Byte 44 holds the first record's data size. The whole blob's size cannot fit in what remains
    // after the headers.
    poke<int>(blob, 44, static_cast<int>(blob.size()));
    NavMeshPtr mesh(dtAllocNavMesh());
    EXPECT_EQ(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size())), DT_FAILURE | DT_INVALID_PARAM);
}

namespace
{
int s_allocsLeft = 0;
int s_liveBlocks = 0;

void* failingAlloc(std::size_t size)
{
    // A budget of 2 lets two calls through and fails the third. The count keeps falling below
    // zero, so later calls fail too.
    if (s_allocsLeft-- <= 0)
        return nullptr;
    ++s_liveBlocks;
    return std::malloc(size);
}

void countingFree(void* p)
{
    --s_liveBlocks;
    std::free(p);
}
}

// Raises the budget by one allocation at a time, so that the load breaks at a different step in
// each round. Whatever was obtained before the break must be released, which the live block count
// checks.
TEST(NavMeshLoad, OutOfMemoryAtEveryStepFailsWithoutLeaks)
{
    const Bytes blob = navmesh::buildTileSet(
        lMeshTiledParams(), {{1u << 6, navmesh::buildTile(lMeshTiles()[0], lMeshTiledParams())},
                             {(1u << 6) | (1u << 4), navmesh::buildTile(lMeshTiles()[1], lMeshTiledParams())}});
    // The blob is built before the hooks go in, so that making it uses up none of the budget.
    dtAllocSetCustom(failingAlloc, countingFree);
    for (int budget = 0; budget < 6; ++budget)
    {
        s_allocsLeft = budget;
        s_liveBlocks = 0;
        dtNavMesh* mesh = dtAllocNavMesh();
        if (mesh)
        {
            const dtStatus status = mesh->loadTileSet(blob.data(), static_cast<int>(blob.size()));
            // The mesh object is the first allocation, so a budget of 0 gives no mesh at all.
            // Budgets 1 to 4 fail inside the load, and 5 is just enough.
            EXPECT_EQ(status, budget >= 5 ? DT_SUCCESS : DT_FAILURE | DT_OUT_OF_MEMORY) << budget;
        }
        dtFreeNavMesh(mesh);
        EXPECT_EQ(s_liveBlocks, 0) << budget;
    }
    // The hooks are global; leaving them in place would make allocations in later tests fail.
    dtAllocSetCustom(nullptr, nullptr);
}
