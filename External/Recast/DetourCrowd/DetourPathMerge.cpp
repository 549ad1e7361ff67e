/*
 * Splices a short run of visited polygons into a corridor in place, joining the two lists at a
 * polygon they share. If the merge finds no usable join, the path and its count stay unchanged.
 * The result never exceeds maxPath, and polygons that do not fit are dropped from the far end.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"

#include <cstring>

namespace
{
int firstIndexOf(const dtPolyRef* list, int count, dtPolyRef ref)
{
    for (int j = 0; j < count; ++j)
        if (list[j] == ref)
            return j;
    return -1;
}

// The last path polygon (searching from the end) that occurs in visited, with
// its first index in visited; false when none does.
bool lastShared(const dtPolyRef* path, int npath, const dtPolyRef* visited, int nvisited, int& i, int& j)
{
    for (i = npath - 1; i >= 0; --i)
        if ((j = firstIndexOf(visited, nvisited, path[i])) >= 0)
            return true;
    return false;
}

// Moves `size` polygons of the path from index `from` to index `to`.
void shiftPath(dtPolyRef* path, int from, int to, int size)
{
    // The size turns negative when the new beginning alone exceeds maxPath; nothing is kept then.
    if (size > 0)
        std::memmove(path + to, path + from, sizeof(dtPolyRef) * static_cast<std::size_t>(size));
}
}

// Visited runs from the old start to the new one, so it goes in reversed. Path A, B, C, D with
// visited A, B, X joins at B and gives X, B, C, D.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1;
    int furthestVisited = -1;
    if (!lastShared(path, npath, visited, nvisited, furthestPath, furthestVisited))
        return npath;
    const int req = nvisited - furthestVisited;
    const int orig = dtMin(furthestPath + 1, npath);
    int size = dtMax(0, npath - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    // The tail moves first, as writing the new beginning could overwrite it.
    shiftPath(path, orig, req, size);
    for (int k = 0; k < req && k < maxPath; ++k)
        path[k] = visited[nvisited - 1 - k];
    return dtMin(req + size, maxPath);
}

// Joins at the earliest shared path polygon: A, B, C, D with visited D, C, X gives A, B, C, X.
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    for (int i = 0; i < npath; ++i)
    {
        const int j = firstIndexOf(visited, nvisited, path[i]);
        if (j < 0)
            continue;
        const int ppos = i + 1;
        const int vpos = j + 1;
        const int count = dtMin(nvisited - vpos, maxPath - ppos);
        if (count > 0)
            std::memcpy(path + ppos, visited + vpos, sizeof(dtPolyRef) * static_cast<std::size_t>(count));
        return ppos + dtMax(count, 0);
    }
    return npath;
}

int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1;
    int furthestVisited = -1;
    // A join at visited index 0 would put nothing in front, so it is no shortcut.
    if (!lastShared(path, npath, visited, nvisited, furthestPath, furthestVisited) || furthestVisited <= 0)
        return npath;
    // The shared polygon stays in the tail: A, B, C, D, E with visited A, X, D gives A, X, D, E.
    const int req = furthestVisited;
    int size = dtMax(0, npath - furthestPath);
    if (req + size > maxPath)
        size = maxPath - req;
    shiftPath(path, furthestPath, req, size);
    for (int k = 0; k < req && k < maxPath; ++k)
        path[k] = visited[k];
    return dtMin(req + size, maxPath);
}
