/*
 * Checks that cooked cloth meshes load with the right counts and flag, and that unsuitable input
 * is refused. Each test cooks a 3 x 3 grid into a stream and hands the stream to the sdk.
 */
#include <cstdint>
#include <vector>

#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/Cooking.h"
#include "ClothGrid.h"
#include "KitFixture.h"

namespace physicskit::test {

class ClothMeshTest : public KitTest {
protected:
    ClothMeshDesc grid(std::uint32_t flags) { return points.desc(flags); }

    ClothGrid points{3, 1.0f};
};

TEST_F(ClothMeshTest, ACookedClothMeshKeepsItsCountsAndTearability)
{
    for (const bool tearable : {false, true}) {
        ByteStream stream;
        ASSERT_TRUE(CookClothMesh(grid(tearable ? std::uint32_t{ClothMeshTearable} : 0u), stream));
        ClothMesh* mesh = sdk->createClothMesh(stream);
        ASSERT_NE(mesh, nullptr);
        // Nine points form 2 x 2 cells of two triangles each, so 8 triangles; the first one's
        // second index is the point one row down, 0 + 3.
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
    // A 16-bit index reaches 65536 points at most.
    std::vector<float> many(3 * 70000, 0.0f);
    tooLarge.points = many.data();
    tooLarge.numVertices = 70000;
    ByteStream refused;
    EXPECT_FALSE(CookClothMesh(tooLarge, refused));

    ByteStream triangleStream;
    TriangleMeshDesc triangleMesh;
    // Copies just the geometry shared by both descriptions, so the stream's kind is what gets it
    // refused.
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
