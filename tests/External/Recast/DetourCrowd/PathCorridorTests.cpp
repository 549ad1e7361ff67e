/*
 * Checks how an agent's polygon path is kept up to date while the agent or its target moves, and
 * how path searches are queued and spread over updates. The merge functions are tried on made-up
 * polygon numbers first; the corridor tests then run the same merging on a small mesh with an
 * off-mesh link. The queue tests follow a request from its handle, through updates with an
 * iteration budget, to a result that can be read once.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"
#include "External/Recast/DetourCrowd/DetourPathQueue.h"
#include "tests/External/Recast/Detour/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Path = std::vector<dtPolyRef>;

using MergeFunc = int (*)(dtPolyRef*, int, int, const dtPolyRef*, int);


// The merge functions edit the path in place, so the copy is first grown to the full capacity and
// afterwards cut to the returned length. The path must not be longer than the capacity: the resize
// would shorten the buffer while the old length is still passed on.
Path mergeInto(MergeFunc func, const Path& path, const Path& visited, int capacity = 8)
{
    Path buffer = path;
    buffer.resize(static_cast<std::size_t>(capacity));
    const int n = func(buffer.data(), static_cast<int>(path.size()), capacity, visited.data(),
                       static_cast<int>(visited.size()));
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

// An L-shaped floor: (0.5, 0.5) lies in a, (1.5, 0.5) in b and (1.5, 2.5) in c, with the inner
// bend at (1, 1). The link leaves from x = 0.5 and lands in c at z = 2.5, so a path over it
// bypasses b.
struct CorridorWorld : NavWorld
{
    CorridorWorld() : NavWorld(lMeshParams(), {lMeshWithOffMesh()}) {}
    dtPolyRef a() const { return ref(0, 0); }
    dtPolyRef b() const { return ref(0, 1); }
    dtPolyRef c() const { return ref(0, 2); }
    dtPolyRef link() const { return ref(0, 3); }
};
}

TEST(PathMerge, MergesOfThePathWithTheVisitedPolygons)
{
    enum : dtPolyRef { P = 1, Q, R, S, T, U };
    // Q is the shared polygon: the path is kept up to it and the visited polygons after it are
    // appended. Without a shared polygon nothing changes, and a capacity of 3 cuts off the tail.
    EXPECT_EQ(mergeInto(dtMergeCorridorEndMoved, {P, Q, R}, {Q, S, T}), (Path{P, Q, S, T}));
    EXPECT_EQ(mergeInto(dtMergeCorridorEndMoved, {P, Q, R}, {S, T}), (Path{P, Q, R}));
    EXPECT_EQ(mergeInto(dtMergeCorridorEndMoved, {P, Q, R}, {Q, S, T, U}, 3), (Path{P, Q, S}));
    // The agent walked P -> S -> Q: the path now starts at Q, reached via S.
    EXPECT_EQ(mergeInto(dtMergeCorridorStartMoved, {P, Q, R}, {P, S, Q}), (Path{Q, R}));
    // The visited polygons go in front in reverse, back to the shared P, because the agent now
    // stands in S.
    EXPECT_EQ(mergeInto(dtMergeCorridorStartMoved, {P, Q, R}, {P, S}), (Path{S, P, Q, R}));
    EXPECT_EQ(mergeInto(dtMergeCorridorStartMoved, {P, Q, R}, {T}), (Path{P, Q, R}));
    // The shortcut keeps the visited order: P and T replace what came before the shared R. When
    // only the first visited polygon is shared there is nothing to put in front, so the path
    // stays.
    EXPECT_EQ(mergeInto(dtMergeCorridorStartShortcut, {P, Q, R, S}, {P, T, R}), (Path{P, T, R, S}));
    EXPECT_EQ(mergeInto(dtMergeCorridorStartShortcut, {P, Q, R}, {P, U}), (Path{P, Q, R}));
}

TEST(PathCorridor, ConstructedResetAndFlags)
{
    CorridorWorld world;
    dtPathCorridor corridor;
    EXPECT_EQ(corridor.getPathCount(), 0);
    // Before the first reset a corridor counts as valid yet stale; reset clears the stale mark.
    EXPECT_TRUE(corridor.isValid());
    EXPECT_TRUE(corridor.isStale());
    ASSERT_TRUE(corridor.init(world.mesh.get(), 16));
    const float pos[3] = {0.5f, 0, 0.5f};
    corridor.reset(world.a(), pos);
    EXPECT_EQ(corridor.getPathCount(), 1);
    EXPECT_FALSE(corridor.isStale());
    const dtPolyRef path[] = {world.a(), world.b()};
    corridor.setCorridor(pos, path, 2, true);
    EXPECT_TRUE(corridor.isPartial());
    corridor.setValid(false);
    EXPECT_FALSE(corridor.isValid());
    corridor.setStale(true);
    EXPECT_TRUE(corridor.isStale());
}

TEST(PathCorridor, CornersDropOneUnderfootAndStopAtAnOffMeshStart)
{
    CorridorWorld world;
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(world.mesh.get(), 16));
    float verts[12];
    unsigned char flags[4];
    dtPolyRef polys[4];

    // Standing within 0.01 of the bend at (1, 1): only the end is left.
    const float onCorner[3] = {0.995f, 0, 0.995f};
    const float target[3] = {1.5f, 0, 2.5f};
    const dtPolyRef walk[] = {world.a(), world.b(), world.c()};
    // Here reset fixes the position and leaves a path of one polygon; setCorridor then swaps in
    // target and path but keeps the position, so reset has to come first.
    corridor.reset(world.a(), onCorner);
    corridor.setCorridor(target, walk, 3, false);
    ASSERT_EQ(corridor.findCorners(verts, flags, polys, 4, world.query.get(), &world.filter), 1);
    EXPECT_FLOAT_EQ(verts[2], 2.5f);
    EXPECT_TRUE(flags[0] & DT_STRAIGHTPATH_END);

    // Through the link: the corners end at its start.
    const float start[3] = {0.2f, 0, 0.2f};
    const dtPolyRef jump[] = {world.a(), world.link(), world.c()};
    corridor.reset(world.a(), start);
    corridor.setCorridor(target, jump, 3, false);
    const int n = corridor.findCorners(verts, flags, polys, 4, world.query.get(), &world.filter);
    ASSERT_GE(n, 1);
    EXPECT_TRUE(flags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    EXPECT_EQ(polys[n - 1], world.link());
    EXPECT_FLOAT_EQ(verts[(n - 1) * 3 + 0], 0.5f);
}

TEST(PathCorridor, MovesOverAnOffMeshConnectionOnlyWhenSomethingFollowsIt)
{
    CorridorWorld world;
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(world.mesh.get(), 16));
    const float start[3] = {0.5f, 0, 0.5f};
    const float target[3] = {1.5f, 0, 2.5f};
    dtPolyRef refs[2];
    float linkStart[3];
    float linkEnd[3];

    const dtPolyRef last[] = {world.a(), world.link()};
    corridor.reset(world.a(), start);
    corridor.setCorridor(target, last, 2, false);
    EXPECT_FALSE(corridor.moveOverOffmeshConnection(world.link(), refs, linkStart, linkEnd, world.query.get()));

    const dtPolyRef through[] = {world.a(), world.link(), world.c()};
    // On success the path is cut up to and including the link, which leaves only c, and the
    // position jumps to the link's far end.
    corridor.setCorridor(target, through, 3, false);
    ASSERT_TRUE(corridor.moveOverOffmeshConnection(world.link(), refs, linkStart, linkEnd, world.query.get()));
    EXPECT_EQ(refs[0], world.a());
    EXPECT_EQ(refs[1], world.link());
    EXPECT_EQ(corridor.getPathCount(), 1);
    EXPECT_EQ(corridor.getFirstPoly(), world.c());
    EXPECT_FLOAT_EQ(corridor.getPos()[2], 2.5f);
    EXPECT_FLOAT_EQ(linkStart[0], 0.5f);
}

TEST(PathCorridor, MovingThePositionAndTargetMergesTheWalkedPolygons)
{
    CorridorWorld world;
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(world.mesh.get(), 16));
    const float start[3] = {0.5f, 0, 0.5f};
    corridor.reset(world.a(), start);

    const float inB[3] = {1.5f, 0, 0.5f};
    corridor.moveTargetPosition(inB, world.query.get(), &world.filter);
    // Two pointers in braces pick the vector's range constructor, since a pointer does not convert
    // to a dtPolyRef.
    EXPECT_EQ((Path{corridor.getPath(), corridor.getPath() + corridor.getPathCount()}), (Path{world.a(), world.b()}));
    EXPECT_FLOAT_EQ(corridor.getTarget()[0], 1.5f);

    // Walking from a into b drops a from the front, as in the start-moved merge.
    corridor.movePosition(inB, world.query.get(), &world.filter);
    EXPECT_EQ(corridor.getFirstPoly(), world.b());
    EXPECT_EQ(corridor.getPathCount(), 1);
    EXPECT_FLOAT_EQ(corridor.getPos()[0], 1.5f);

    // Into a wall: the position stops on the mesh's edge.
    const float outside[3] = {1.5f, 0, -3.0f};
    corridor.movePosition(outside, world.query.get(), &world.filter);
    EXPECT_NEAR(corridor.getPos()[2], 0.0f, 1e-4f);

    // The target is still inB, so snapping to it brings z back to 0.5.
    corridor.snapToEnd();
    EXPECT_FLOAT_EQ(corridor.getPos()[2], 0.5f);
}

TEST(PathQueue, HandlesSlotsAndUnreadResults)
{
    CorridorWorld world;
    dtPathQueue queue;
    ASSERT_TRUE(queue.init(32, 64, world.mesh.get()));
    const float from[3] = {0.5f, 0, 0.5f};
    const float to[3] = {1.5f, 0, 2.5f};

    std::vector<dtPathQueueRef> handles;
    for (int i = 0; i < dtPathQueue::MAX_QUEUE; ++i)
        handles.push_back(queue.request(world.a(), world.c(), from, to, &world.filter));
    EXPECT_EQ(handles.front(), 1u);
    EXPECT_EQ(handles.back(), 8u);
    // Eight unread requests fill the queue. The refusal uses up no handle number, as the 9 at the
    // end of the test shows.
    EXPECT_EQ(queue.request(world.a(), world.c(), from, to, &world.filter), DT_PATHQ_INVALID);

    queue.update(1000);
    ASSERT_TRUE(dtStatusSucceed(queue.getRequestStatus(handles[0])));
    dtPolyRef path[32];
    int npath = 0;
    ASSERT_TRUE(dtStatusSucceed(queue.getPathResult(handles[0], path, &npath, 32)));
    EXPECT_GE(npath, 2);
    EXPECT_EQ(path[0], world.a());
    EXPECT_EQ(path[npath - 1], world.c());
    // Reading a result frees its slot, so a handle delivers its path once.
    EXPECT_TRUE(dtStatusFailed(queue.getPathResult(handles[0], path, &npath, 32)));

    // The others stay readable for two more updates, then go.
    queue.update(1000);
    queue.update(1000);
    EXPECT_TRUE(dtStatusSucceed(queue.getRequestStatus(handles[1])));
    queue.update(1000);
    EXPECT_TRUE(dtStatusFailed(queue.getRequestStatus(handles[1])));
    EXPECT_TRUE(dtStatusFailed(queue.getPathResult(handles[1], path, &npath, 32)));
    EXPECT_EQ(queue.request(world.a(), world.c(), from, to, &world.filter), 9u);
}

TEST(PathQueue, AnExhaustedBudgetResumesTheSameQuery)
{
    CorridorWorld world;
    dtPathQueue queue;
    ASSERT_TRUE(queue.init(32, 64, world.mesh.get()));
    const float from[3] = {0.5f, 0, 0.5f};
    const float to[3] = {1.5f, 0, 2.5f};
    const dtPathQueueRef first = queue.request(world.a(), world.c(), from, to, &world.filter);
    const dtPathQueueRef second = queue.request(world.a(), world.c(), from, to, &world.filter);
    // The single iteration goes to the first request and the update ends there. The second has not
    // been started, so its status is plain 0, neither in progress nor failed.
    queue.update(1);
    EXPECT_TRUE(dtStatusInProgress(queue.getRequestStatus(first)));
    EXPECT_EQ(queue.getRequestStatus(second), 0u);
    // Five iterations in all complete the search, which works only if an update carries on where
    // the previous one stopped.
    for (int i = 0; i < 4; ++i)
        queue.update(1);
    EXPECT_TRUE(dtStatusSucceed(queue.getRequestStatus(first)));
}
