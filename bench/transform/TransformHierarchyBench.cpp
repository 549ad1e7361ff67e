/*
 * Times moving the root of a 10,000-node tree and then reading every node's world matrix, against
 * a recursive multiply over plain structs. Both sides build the tree in the same order and derive
 * local values from the creation index, so a given node starts with the same values in both. The
 * engine side starts its class and message tables before it creates the first object. Building the
 * trees stays outside the timed loops.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// 1 root, 99 branches under it and 100 leaves under each branch: 10,000 transforms.
constexpr int kBranchCount = 99;
constexpr int kLeavesPerBranch = 100;

void StartEngineCore()
{
    // Google Benchmark may call a benchmark function several times while it settles on an
    // iteration count, so the static limits start-up to the first call.
    static const bool started = [] {
        RegisterAllClasses();
        InitializeClassRegistry();
        GetMessageHandler().InitializeMessageIdentifiers();
        InitializeMessageHandlers();
        return true;
    }();
    (void)started;
}

Vector3f LocalPositionOf(int index)
{
    // The remainders vary the position from node to node: index 10 gives (3, 0.5, 1).
    return Vector3f(static_cast<float>(index % 7), 0.5f, static_cast<float>(index % 3));
}

Quaternionf LocalRotationOf(int index)
{
    return EulerToQuaternion(Vector3f(0.01f * static_cast<float>(index % 5), 0.02f, 0.0f));
}

Vector3f LocalScaleOf(int index)
{
    // Scales multiply down the tree: leaf 3 under branch 1 ends up at 1.5 * 1.5 = 2.25, as the
    // root's own scale is 1.
    return index % 2 == 0 ? Vector3f(1.0f, 1.0f, 1.0f) : Vector3f(1.5f, 1.5f, 1.5f);
}

// The same hierarchy as plain data: local values and child indices.
struct PlainNode
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::vector<int> children;
};

// Writes the node's world matrix before visiting its children, because each child multiplies by
// it. The caller must size worlds to the node count beforehand: parentWorld refers into that
// vector during the recursion, so growing it there would leave the reference dangling.
void MultiplyPlainHierarchy(const std::vector<PlainNode>& nodes, int index, const Matrix4x4f& parentWorld,
                            std::vector<Matrix4x4f>& worlds)
{
    const PlainNode& node = nodes[index];
    Matrix4x4f local;
    local.SetTRS(node.position, node.rotation, node.scale);
    MultiplyMatrices3x4(parentWorld, local, worlds[index]);
    for (int child : node.children)
        MultiplyPlainHierarchy(nodes, child, worlds[index], worlds);
}

void BM_TransformHierarchyAfterRootMove(benchmark::State& state)
{
    StartEngineCore();
    std::vector<Transform*> transforms;
    auto addTransform = [&](Transform* parent) {
        // The count before the push is the new node's index: the root is 0, the first branch 1,
        // its leaves 2 to 101, the second branch 102.
        const int index = static_cast<int>(transforms.size());
        Transform& transform = *CreateGameObject("node", {"Transform"}).QueryComponent<Transform>();
        transform.SetLocalTRS(LocalPositionOf(index), LocalRotationOf(index), LocalScaleOf(index));
        if (parent != nullptr)
            transform.SetParent(parent, 0);
        transforms.push_back(&transform);
        return &transform;
    };
    Transform* root = addTransform(nullptr);
    for (int b = 0; b < kBranchCount; ++b)
    {
        Transform* branch = addTransform(root);
        for (int l = 0; l < kLeavesPerBranch; ++l)
            addTransform(branch);
    }

    Matrix4x4f world;
    float x = 0.0f;
    for (auto _ : state)
    {
        // The root gets a new position in every pass, so matrices read in the pass before no
        // longer hold for any node.
        x += 0.25f;
        root->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        for (Transform* transform : transforms)
        {
            transform->GetLocalToWorldMatrix(world);
            benchmark::DoNotOptimize(world);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(transforms.size()));
    // Every call of this function builds its own hierarchy, so it is taken down here, after the
    // timed loop. The pointers in transforms must not be used past this point.
    DestroyObjectImmediately(root->GetGameObject());
}
BENCHMARK(BM_TransformHierarchyAfterRootMove)->Unit(benchmark::kMicrosecond);

void BM_PlainRecursiveMultiply(benchmark::State& state)
{
    std::vector<PlainNode> nodes;
    auto addNode = [&](int parent) {
        // Nodes are linked by index rather than by pointer, because push_back may move the whole
        // vector.
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({LocalPositionOf(index), LocalRotationOf(index), LocalScaleOf(index), {}});
        if (parent >= 0)
            nodes[parent].children.push_back(index);
        return index;
    };
    const int root = addNode(-1);
    for (int b = 0; b < kBranchCount; ++b)
    {
        const int branch = addNode(root);
        for (int l = 0; l < kLeavesPerBranch; ++l)
            addNode(branch);
    }

    // Sized once before the loop, so the passes allocate no matrix storage.
    std::vector<Matrix4x4f> worlds(nodes.size());
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.25f;
        nodes[root].position = Vector3f(x, 0.0f, 0.0f);
        MultiplyPlainHierarchy(nodes, root, Matrix4x4f::identity, worlds);
        benchmark::DoNotOptimize(worlds.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes.size()));
}
BENCHMARK(BM_PlainRecursiveMultiply)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
const bool kRatioRegistered = RegisterBenchRatio("BM_TransformHierarchyAfterRootMove", "BM_PlainRecursiveMultiply");
} // namespace
