/*
 * Geometry tests for the navigation code: nearest point on a triangle in 3D, and point, segment
 * and overlap tests against convex polygons in the x-z plane. The functions keep no state and
 * write only to their output arguments. The point and segment tests share one winding convention,
 * in which a point is inside an edge when its cross product with that edge is not negative.
 */
#include "External/Recast/Detour/DetourCommon.h"

void dtVdir2D(float* dest, const float* a, const float* b)
{
    dtVset(dest, b[0] - a[0], 0.0f, b[2] - a[2]);
    // Coinciding points leave the zero vector, since normalizing it would divide by zero.
    if (dtVlenSqr(dest) > 0.0f)
        dtVnormalize(dest);
}

// Finds which region of the triangle p projects into and stops at the first match: corner a,
// corner b, edge ab, corner c, edge ac, edge bc, then the interior. The order matters, because
// later tests reuse the dot products of earlier ones.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap);
    const float d2 = dtVdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        dtVcopy(closest, a);
        return;
    }
    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp);
    const float d4 = dtVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }
    // vc, vb and va are the unscaled barycentric weights of c, b and a; a weight of zero or less
    // puts p on or beyond the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        dtVmad(closest, a, ab, d1 / (d1 - d3));
        return;
    }
    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp);
    const float d6 = dtVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        dtVmad(closest, a, ac, d2 / (d2 - d6));
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        dtVlerp(closest, b, c, w);
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    for (int k = 0; k < 3; ++k)
        closest[k] = a[k] + ab[k] * v + ac[k] * w;
}

bool dtPointInPolygon(const float* p, const float* verts, int nverts)
{
    for (int j = nverts - 1, i = 0; i < nverts; j = i++)
    {
        const float* a = &verts[j * 3];
        const float* b = &verts[i * 3];
        // For the edge (0,0) to (0,1) in x-z this reduces to p.x < 0, so the inside lies towards
        // +x.
        if ((p[0] - a[0]) * (b[2] - a[2]) < (p[2] - a[2]) * (b[0] - a[0]))
            return false;
    }
    return true;
}

bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                              float& tmax, int& segMin, int& segMax)
{
    const float eps = 1e-8f;
    tmin = 0.0f;
    tmax = 1.0f;
    segMin = -1;
    segMax = -1;
    float dir[3];
    dtVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        dtVsub(diff, p0, &verts[j * 3]);
        // The side value along the segment is n - t * d, which is zero at t = n / d. For the edge
        // (0,0) to (0,1) and a segment from (-1,0.5) to (3,0.5), n = -1 and d = -4, so the segment
        // enters at t = 0.25.
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        if (std::fabs(d) < eps)
        {
            // A segment parallel to the edge never crosses it, so one that starts outside stays
            // outside.
            if (n < 0.0f)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

namespace
{
void dtProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = dtMin(rmin, d);
        rmax = dtMax(rmax, d);
    }
}

bool dtSeparatedOnEdgeNormals(const float* poly, int npoly, const float* a, int na, const float* b, int nb)
{
    const float eps = 1e-4f;
    for (int i = 0, j = npoly - 1; i < npoly; j = i++)
    {
        const float* va = &poly[j * 3];
        const float* vb = &poly[i * 3];
        const float n[3] = {vb[2] - va[2], 0.0f, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        dtProjectPoly(n, a, na, amin, amax);
        dtProjectPoly(n, b, nb, bmin, bmax);
        // The margin makes polygons that merely touch count as separated: with amax = 1 and bmin =
        // 1, 1 < 1.0001 holds. The normal is not unit length, so the margin in world units shrinks
        // as the edge grows.
        if (amax < bmin + eps || bmax < amin + eps)
            return true;
    }
    return false;
}
}

bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    // Separating axis test: convex polygons are apart exactly when some edge normal of either one
    // separates them, so both sets of normals have to be tried.
    return !dtSeparatedOnEdgeNormals(polya, npolya, polya, npolya, polyb, npolyb) &&
           !dtSeparatedOnEdgeNormals(polyb, npolyb, polya, npolya, polyb, npolyb);
}
