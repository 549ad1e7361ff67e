#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Vector and geometry helpers on 3-float vectors (y up). "2D" helpers work in
// the horizontal x-z plane.

template <class T> inline T dtMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T dtMax(T a, T b) { return a > b ? a : b; }
// Both tests are made before either is used, so floats clamp with min and max
// instructions rather than branches; the result is that of testing lo first.
template <class T> inline T dtClamp(T v, T lo, T hi)
{
    const T belowHi = v > hi ? hi : v;
    return v < lo ? lo : belowHi;
}
template <class T> inline T dtSqr(T a) { return a * a; }

inline void dtVcopy(float* dest, const float* a)
{
    dest[0] = a[0];
    dest[1] = a[1];
    dest[2] = a[2];
}
inline void dtVset(float* dest, float x, float y, float z)
{
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
}
inline void dtVadd(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] + b[0];
    dest[1] = a[1] + b[1];
    dest[2] = a[2] + b[2];
}
inline void dtVsub(float* dest, const float* a, const float* b)
{
    dest[0] = a[0] - b[0];
    dest[1] = a[1] - b[1];
    dest[2] = a[2] - b[2];
}
inline void dtVscale(float* dest, const float* v, float s)
{
    dest[0] = v[0] * s;
    dest[1] = v[1] * s;
    dest[2] = v[2] * s;
}
// dest = a + b * s
inline void dtVmad(float* dest, const float* a, const float* b, float s)
{
    dest[0] = a[0] + b[0] * s;
    dest[1] = a[1] + b[1] * s;
    dest[2] = a[2] + b[2] * s;
}
inline void dtVlerp(float* dest, const float* a, const float* b, float t)
{
    dest[0] = a[0] + (b[0] - a[0]) * t;
    dest[1] = a[1] + (b[1] - a[1]) * t;
    dest[2] = a[2] + (b[2] - a[2]) * t;
}
inline void dtVmin(float* mn, const float* v)
{
    mn[0] = dtMin(mn[0], v[0]);
    mn[1] = dtMin(mn[1], v[1]);
    mn[2] = dtMin(mn[2], v[2]);
}
inline void dtVmax(float* mx, const float* v)
{
    mx[0] = dtMax(mx[0], v[0]);
    mx[1] = dtMax(mx[1], v[1]);
    mx[2] = dtMax(mx[2], v[2]);
}
inline float dtVdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float dtVlenSqr(const float* v) { return dtVdot(v, v); }
inline float dtVlen(const float* v) { return std::sqrt(dtVlenSqr(v)); }
inline float dtVdistSqr(const float* a, const float* b)
{
    return dtSqr(b[0] - a[0]) + dtSqr(b[1] - a[1]) + dtSqr(b[2] - a[2]);
}
inline float dtVdist(const float* a, const float* b) { return std::sqrt(dtVdistSqr(a, b)); }
inline float dtVdist2DSqr(const float* a, const float* b) { return dtSqr(b[0] - a[0]) + dtSqr(b[2] - a[2]); }
inline float dtVdist2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }
inline void dtVnormalize(float* v) { dtVscale(v, v, 1.0f / std::sqrt(dtVlenSqr(v))); }
// The horizontal direction from a to b, unit length unless a and b coincide.
void dtVdir2D(float* dest, const float* a, const float* b);

inline constexpr float dtEqualThresholdSqr = (1.0f / 16384.0f) * (1.0f / 16384.0f);
inline bool dtVequal(const float* a, const float* b) { return dtVdistSqr(a, b) < dtEqualThresholdSqr; }

inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Parameter of the point of segment a-b nearest to p in 2D, clamped to [0, 1].
inline float dtDistancePtSegParam2D(const float* p, const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    const float d = dx * dx + dz * dz;
    float t = dx * (p[0] - a[0]) + dz * (p[2] - a[2]);
    if (d > 0.0f)
        t /= d;
    else
        t = 0.0f;
    return dtClamp(t, 0.0f, 1.0f);
}
// Squared 2D distance from p to segment a-b; t receives the clamped parameter.
inline float dtDistancePtSegSqr2D(const float* p, const float* a, const float* b, float& t)
{
    t = dtDistancePtSegParam2D(p, a, b);
    const float x = a[0] + t * (b[0] - a[0]) - p[0];
    const float z = a[2] + t * (b[2] - a[2]) - p[2];
    return x * x + z * z;
}

// dtDistancePtSegSqr2D for four segments a[i]-b[i] at once, given as separate
// x and z coordinates; each lane does the same arithmetic, so the results are
// the same bit for bit.
inline void dtDistancePtSegSqr2D4(float px, float pz, const float* ax, const float* az, const float* bx,
                                  const float* bz, float* dist, float* param)
{
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 vpx = _mm_set1_ps(px);
    const __m128 vpz = _mm_set1_ps(pz);
    const __m128 vax = _mm_loadu_ps(ax);
    const __m128 vaz = _mm_loadu_ps(az);
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(bx), vax);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(bz), vaz);
    const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
    __m128 t = _mm_add_ps(_mm_mul_ps(dx, _mm_sub_ps(vpx, vax)), _mm_mul_ps(dz, _mm_sub_ps(vpz, vaz)));
    // t / d where d > 0, else 0; the other lanes divide by 1 so nothing traps.
    const __m128 positive = _mm_cmpgt_ps(d, zero);
    const __m128 divisor = _mm_or_ps(_mm_and_ps(positive, d), _mm_andnot_ps(positive, one));
    t = _mm_and_ps(positive, _mm_div_ps(t, divisor));
    // dtClamp (t, 0, 1), NaN kept.
    const __m128 above = _mm_cmpgt_ps(t, one);
    t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
    t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
    const __m128 x = _mm_sub_ps(_mm_add_ps(vax, _mm_mul_ps(t, dx)), vpx);
    const __m128 z = _mm_sub_ps(_mm_add_ps(vaz, _mm_mul_ps(t, dz)), vpz);
    _mm_storeu_ps(dist, _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(z, z)));
    _mm_storeu_ps(param, t);
#else
    for (int i = 0; i < 4; ++i)
    {
        const float p[3] = {px, 0.0f, pz};
        const float a[3] = {ax[i], 0.0f, az[i]};
        const float b[3] = {bx[i], 0.0f, bz[i]};
        dist[i] = dtDistancePtSegSqr2D(p, a, b, param[i]);
    }
#endif
}

// For four edges a[i]-b[i], given as separate x and z coordinates, bit i is
// set when edge i crosses the line z = pz to the right of px, by the
// even-odd rule's test: ((b.z > pz) != (a.z > pz)) and px < the crossing's x.
// Each lane does the scalar arithmetic, so the bits are the same.
inline unsigned int dtRightCrossings2D4(float px, float pz, const float* ax, const float* az, const float* bx,
                                        const float* bz)
{
#if defined(__SSE2__)
    const __m128 vpz = _mm_set1_ps(pz);
    const __m128 vax = _mm_loadu_ps(ax);
    const __m128 vaz = _mm_loadu_ps(az);
    const __m128 vbx = _mm_loadu_ps(bx);
    const __m128 vbz = _mm_loadu_ps(bz);
    const __m128 straddles = _mm_xor_ps(_mm_cmpgt_ps(vbz, vpz), _mm_cmpgt_ps(vaz, vpz));
    // Lanes that do not straddle may divide by zero; their result is masked.
    const __m128 x =
        _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(vax, vbx), _mm_sub_ps(vpz, vbz)), _mm_sub_ps(vaz, vbz)), vbx);
    const __m128 right = _mm_cmplt_ps(_mm_set1_ps(px), x);
    return static_cast<unsigned int>(_mm_movemask_ps(_mm_and_ps(straddles, right)));
#else
    unsigned int crossings = 0;
    for (int i = 0; i < 4; ++i)
        if (((bz[i] > pz) != (az[i] > pz)) && (px < (ax[i] - bx[i]) * (pz - bz[i]) / (az[i] - bz[i]) + bx[i]))
            crossings |= 1u << i;
    return crossings;
#endif
}

void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
// Height of triangle a-b-c under p when p's x-z lies inside it.
inline bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    dtVsub(v0, c, a);
    dtVsub(v1, b, a);
    dtVsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    if (denom == 0.0f)
        return false; // a triangle without horizontal extent holds no point
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// Inside test for polygons wound like the mesh's; points on an edge are inside.
bool dtPointInPolygon(const float* p, const float* verts, int nverts);

// Clips segment p0-p1 against a convex polygon in 2D; the edges are the start
// vertex indices of the entering and leaving edges, -1 when none.
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                              float& tmax, int& segMin, int& segMax);
bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);

inline bool dtOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}
inline bool dtOverlapQuantBounds(const unsigned short* amin, const unsigned short* amax, const unsigned short* bmin,
                                 const unsigned short* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}

inline unsigned int dtNextPow2(unsigned int v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
inline unsigned int dtIlog2(unsigned int v)
{
    unsigned int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

inline int dtOppositeTile(int side) { return (side + 4) & 0x7; }
