#include <cstdint>
#include <vector>

#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/Cooking.h"
#include "KitFixture.h"

namespace physicskit::test {

class ClothMeshTest : public KitTest {
protected:
    // A 3 x 3 grid of points in the x-z plane, as 8 triangles with 16-bit indices.
    ClothMeshDesc grid(std::uint32_t flags)
    {
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                points.insert(points.end(), {float(x), 0.0f, float(z)});
        for (std::uint16_t z = 0; z < 2; ++z)
            for (std::uint16_t x = 0; x < 2; ++x) {
                const auto corner = static_cast<std::uint16_t>(z * 3 + x);
                triangles.insert(triangles.end(), {corner, static_cast<std::uint16_t>(corner + 3), static_cast<std::uint16_t>(corner + 1),
                                                   static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(corner + 3),
                                                   static_cast<std::uint16_t>(corner + 4)});
            }
        ClothMeshDesc desc;
        desc.numVertices = 9;
        desc.numTriangles = 8;
        desc.points = points.data();
        desc.triangles = triangles.data();
        desc.triangleStrideBytes = 6;
        desc.flags = MeshFlag16BitIndices | flags;
        return desc;
    }

    std::vector<float> points;
    std::vector<std::uint16_t> triangles;
};

TEST_F(ClothMeshTest, ACookedClothMeshKeepsItsCountsAndTearability)
{
    for (const bool tearable : {false, true}) {
        points.clear();
        triangles.clear();
        ByteStream stream;
        ASSERT_TRUE(CookClothMesh(grid(tearable ? std::uint32_t{ClothMeshTearable} : 0u), stream));
        ClothMesh* mesh = sdk->createClothMesh(stream);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getVertexCount(), 9u);
        EXPECT_EQ(mesh->getTriangleCount(), 8u);
        EXPECT_EQ(mesh->isTearable(), tearable);
        EXPECT_EQ(mesh->data().indices[1], 3u);
    }
    EXPECT_EQ(sdk->getNbClothMeshes(), 2u);
}

TEST_F(ClothMeshTest, RefusesMeshesBeyond16BitIndicesAndStreamsOfOtherKinds)
{
    ClothMeshDesc tooLarge = grid(0);
    std::vector<float> many(3 * 70000, 0.0f);
    tooLarge.points = many.data();
    tooLarge.numVertices = 70000;
    ByteStream refused;
    EXPECT_FALSE(CookClothMesh(tooLarge, refused));

    ByteStream triangleStream;
    TriangleMeshDesc triangleMesh;
    static_cast<SimpleTriangleMesh&>(triangleMesh) = grid(0);
    ASSERT_TRUE(CookTriangleMesh(triangleMesh, triangleStream));
    EXPECT_EQ(sdk->createClothMesh(triangleStream), nullptr);

    ByteStream stream;
    ASSERT_TRUE(CookClothMesh(grid(0), stream));
    ClothMesh* mesh = sdk->createClothMesh(stream);
    ASSERT_NE(mesh, nullptr);
    sdk->releaseClothMesh(*mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 0u);
}

}  // namespace physicskit::test
