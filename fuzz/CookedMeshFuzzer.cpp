// Feeds arbitrary bytes to the physics kit's cooked-mesh reader, as both a
// triangle mesh and a convex mesh. Every input must either load or be
// refused with a report; nothing may crash or read out of bounds.

#include <cstddef>
#include <cstdint>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    physicskit::SDK& sdk = kit();
    const std::vector<std::uint8_t> bytes(data, data + size);
    physicskit::test::ByteStream triangles(bytes);
    if (auto* mesh = sdk.createTriangleMesh(triangles))
        sdk.releaseTriangleMesh(*mesh);
    physicskit::test::ByteStream convex(bytes);
    if (auto* mesh = sdk.createConvexMesh(convex))
        sdk.releaseConvexMesh(*mesh);
    return 0;
}
