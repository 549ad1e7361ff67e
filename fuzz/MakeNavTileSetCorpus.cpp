// Writes the navigation fuzzer's seed corpus into the folder given: tile sets
// with one and several tiles, border links, off-mesh connections, a
// bounding-volume tree and height-mesh detail.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/navmesh/NavMeshTileBuilder.h"

namespace
{
dtNavMeshParams params(float tileSize, int maxTiles)
{
    dtNavMeshParams p{};
    p.tileWidth = tileSize;
    p.tileHeight = tileSize;
    p.maxTiles = maxTiles;
    p.maxPolys = 64;
    return p;
}

void writeSeed(const std::string& folder, const std::string& name, const dtNavMeshParams& p,
               const std::vector<navmesh::TileSpec>& tiles)
{
    std::vector<navmesh::TileRecord> records;
    // Tile references pack a salt above the tile index above the polygon index. Six low bits cover
    // maxPolys = 64, and the tile bits fit the two values of maxTiles used here, 1 and 4; other
    // limits need other shifts. With salt 1, tile 3 of four gets 256 | 192 = 448, and a lone tile
    // gets 64.
    const unsigned int tileBits = p.maxTiles > 1 ? 2u : 0u;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        records.push_back({(1u << (6 + tileBits)) | (static_cast<unsigned int>(i) << 6), navmesh::buildTile(tiles[i], p)});
    const navmesh::Bytes blob = navmesh::buildTileSet(p, records);
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    navmesh::GridSpec grid;
    grid.columns = 4;
    grid.rows = 4;
    grid.cellFlags = {1, 1, 0, 1, 1, 2, 1, 1, 0, 1, 1, 1, 1, 1, 4, 1};
    // Four by four cells have 5 * 5 = 25 corners. Index 12 is the middle one, 2 * 5 + 2, so
    // raising it slopes the four cells around the centre.
    grid.heights.assign(25, 0.0f);
    grid.heights[12] = 0.4f;

    // With no tiles the record loop does not run, so this seed is built from the parameters alone.
    writeSeed(folder, "empty", params(4, 1), {});
    writeSeed(folder, "one-tile", params(4, 1), navmesh::gridTiles(grid, 4, 4, false));
    writeSeed(folder, "bv-tree", params(4, 1), navmesh::gridTiles(grid, 4, 4, true));
    // Pieces of 2 by 2 cells split the grid into four tiles, hence the tile size of 2 and maxTiles
    // of 4.
    writeSeed(folder, "four-tiles", params(2, 4), navmesh::gridTiles(grid, 2, 2, true));

    std::vector<navmesh::TileSpec> linked = navmesh::gridTiles(grid, 4, 4, false);
    navmesh::OffMeshSpec con;
    con.start = {0.5f, 0.0f, 0.5f};
    con.end = {3.5f, 0.0f, 3.5f};
    con.bidirectional = true;
    linked[0].offMesh.push_back(con);
    linked[0].heightMesh = true;
    // Detail indices below the polygon's vertex count name its own corners, and later ones name
    // the extra detail vertices. For this four-cornered polygon, index 4 is the point added here,
    // and the four triangles fan around it, one per edge.
    linked[0].polys[0].detailVerts = {{{0.5f, 0.2f, 0.5f}}};
    linked[0].polys[0].detailTris = {{{0, 1, 4}}, {{1, 2, 4}}, {{2, 3, 4}}, {{3, 0, 4}}};
    writeSeed(folder, "off-mesh-height-mesh", params(4, 1), linked);
    return 0;
}
