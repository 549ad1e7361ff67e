// Feeds arbitrary bytes to the physics kit's cooked-mesh reader, as both a
// triangle mesh and a convex mesh. Every input must either load or be
// refused with a report; nothing may crash or read out of bounds. When the
// input holds all the data its counts promise, the trailing hash is
// repaired first, so mutations reach the checks and the mesh building
// behind it instead of stopping at the hash.

#include <cstddef>
#include <cstdint>

#include <cstring>
#include <vector>

#include "External/physicskit/CookedMesh.h"
#include "External/physicskit/SDK.h"
#include "tests/External/physicskit/KitStreams.h"

namespace {

physicskit::SDK& kit()
{
    static physicskit::test::RecordingOutput output;
    static physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    output.errors.clear();
    return *sdk;
}

void repairHash(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < physicskit::kCookedPayloadOffset)
        return;
    std::uint32_t vertices = 0, triangles = 0;
    std::memcpy(&vertices, bytes.data() + 12, 4);
    std::memcpy(&triangles, bytes.data() + 16, 4);
    const std::size_t payload = std::size_t(vertices) * 12 + std::size_t(triangles) * 12;
    if (bytes.size() < physicskit::kCookedPayloadOffset + payload + 4)
        return;
    const std::uint32_t hash = physicskit::cookedPayloadHash(bytes.data() + physicskit::kCookedPayloadOffset, payload);
    std::memcpy(bytes.data() + physicskit::kCookedPayloadOffset + payload, &hash, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    physicskit::SDK& sdk = kit();
    std::vector<std::uint8_t> bytes(data, data + size);
    repairHash(bytes);
    physicskit::test::ByteStream triangles(bytes);
    if (auto* mesh = sdk.createTriangleMesh(triangles))
        sdk.releaseTriangleMesh(*mesh);
    physicskit::test::ByteStream convex(bytes);
    if (auto* mesh = sdk.createConvexMesh(convex))
        sdk.releaseConvexMesh(*mesh);
    return 0;
}
