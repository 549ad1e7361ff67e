// Writes the cooked-mesh seed corpus: a quad, a cube hull and a larger grid.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "External/physicskit/Cooking.h"
#include "tests/External/physicskit/KitStreams.h"

namespace {

// The folder in the path must already exist, since ofstream creates files but not directories. The
// temporary stream closes at the end of the statement, so the file is complete before the next
// mesh is cooked.
void save(const std::string& path, physicskit::test::ByteStream& stream)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.bytes().data()), static_cast<std::streamsize>(stream.bytes().size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    physicskit::InitCooking();

    const float quad[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, with
    // their right-hand normals along +y.
    const std::uint32_t quadTriangles[] = {0, 2, 1, 0, 3, 2};
    physicskit::TriangleMeshDesc quadDesc;
    quadDesc.numVertices = 4;
    quadDesc.numTriangles = 2;
    quadDesc.points = quad;
    quadDesc.triangles = quadTriangles;
    physicskit::test::ByteStream quadStream;
    physicskit::CookTriangleMesh(quadDesc, quadStream);
    save(dir + "/quad", quadStream);

    std::vector<float> grid;
    std::vector<std::uint32_t> gridTriangles;
    // Stored row by row, so vertex (x, z) has index z * 4 + x, which the triangle loop relies on.
    // The modulo keeps the surface uneven: x = 2, z = 2 gives 4 % 3 = 1.
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x)
            grid.insert(grid.end(), {float(x), float((x * z) % 3), float(z)});
    for (std::uint32_t z = 0; z < 3; ++z)
        for (std::uint32_t x = 0; x < 3; ++x) {
            const std::uint32_t i = z * 4 + x;
            // Two triangles per cell: i = 0 gives 0, 4, 1 and 1, 4, 5, and the last cell, i = 10,
            // reaches vertex 15. Nine cells make the 18 triangles declared below.
            gridTriangles.insert(gridTriangles.end(), {i, i + 4, i + 1, i + 1, i + 4, i + 5});
        }
    physicskit::TriangleMeshDesc gridDesc;
    gridDesc.numVertices = 16;
    gridDesc.numTriangles = 18;
    gridDesc.points = grid.data();
    gridDesc.triangles = gridTriangles.data();
    physicskit::test::ByteStream gridStream;
    physicskit::CookTriangleMesh(gridDesc, gridStream);
    save(dir + "/grid", gridStream);

    std::vector<float> cube;
    // Bits 0, 1 and 2 of i are x, y and z, so i = 5 is corner (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        cube.insert(cube.end(), {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    physicskit::ConvexMeshDesc cubeDesc;
    cubeDesc.numVertices = 8;
    cubeDesc.points = cube.data();
    physicskit::test::ByteStream cubeStream;
    physicskit::CookConvexMesh(cubeDesc, cubeStream);
    save(dir + "/cube", cubeStream);
    return 0;
}
