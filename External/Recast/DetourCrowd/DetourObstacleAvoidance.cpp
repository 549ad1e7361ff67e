/*
 * Picks a velocity for an agent by scoring candidate velocities against nearby circles and wall
 * segments and keeping the one with the lowest penalty. The query is initialised once for its
 * capacity, then filled with obstacles before either sampler runs. Both samplers start with the
 * same setup step, which derives per-obstacle data and stores the parameters that the scoring
 * reads, so scoring depends on that step having run. The geometry works in the xz plane, and an
 * optional debug object records each scored candidate with the parts of its penalty.
 */
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <new>

namespace
{
constexpr float kPi = 3.14159265f;

float dot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
// Signed area of the two vectors in the xz plane, near zero when they are parallel. The ray test
// relies on this to reject parallel input before dividing.
float perp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }

// Time at which two circles (summed radius r, relative motion v, centre offset
// s) first touch; half the time they need to separate when already overlapping.
bool sweepCircleCircle(const float* s, float r, const float* v, float& t0)
{
    const float a = dot2D(v, v);
    const float b = dot2D(v, s);
    const float c = dot2D(s, s) - r * r;
    // The contact times are the roots of a*t*t - 2*b*t + c = 0, so this is the discriminant with
    // the factor 4 cancelled. A negative value means the circles never touch, and a tiny a means
    // there is no relative motion to divide by.
    const float d = b * b - a * c;
    if (d < 0.0f || a < 1e-12f)
        return false;
    const float rd = std::sqrt(d);
    t0 = (b - rd) / a;
    const float t1 = (b + rd) / a;
    // Roots on both sides of zero mean the circles overlap now. With offset 1, summed radius 2 and
    // closing speed 1 the roots are -1 and 3, and t0 becomes 0.5. Two negative roots leave t0
    // negative with a true result, so the caller has to check the sign.
    if (t0 < 0.0f && t1 > 0.0f)
        t0 = -t0 * 0.5f;
    return true;
}

// Intersects the ray ap + t*u with the segment bp to bq. The length of u counts: t must lie in [0,
// 1], so with a velocity as u only hits within one time unit are reported. Parallel input gives no
// hit, and t may have been written even when the result is false.
bool raySegment(const float* ap, const float* u, const float* bp, const float* bq, float& t)
{
    float v[3];
    float w[3];
    dtVsub(v, bq, bp);
    dtVsub(w, ap, bp);
    float d = perp2D(u, v);
    if (std::fabs(d) < 1e-6f)
        return false;
    d = 1.0f / d;
    t = perp2D(v, w) * d;
    if (t < 0.0f || t > 1.0f)
        return false;
    const float s = perp2D(u, w) * d;
    return s >= 0.0f && s <= 1.0f;
}

// First time within [0, 1] a ray from p along v enters the circle around c.
bool rayCircle(const float* p, const float* v, const float* c, float r, float& t)
{
    float s[3];
    dtVsub(s, c, p);
    const float a = dot2D(v, v);
    const float b = dot2D(v, s);
    const float d = b * b - a * (dot2D(s, s) - r * r);
    if (a < 1e-12f || d < 0.0f)
        return false;
    t = (b - std::sqrt(d)) / a;
    return t >= 0.0f && t <= 1.0f;
}

// First time a circle of radius r moving from p with velocity v touches the
// segment; none when it is already within r of it.
bool sweepCircleSegment(const float* p, const float* v, float r, const float* a, const float* b, float& t)
{
    float segT = 0;
    if (dtDistancePtSegSqr2D(p, a, b, segT) < r * r)
        return false;
    float dir[3];
    dtVsub(dir, b, a);
    const float len = std::sqrt(dot2D(dir, dir));
    bool hit = false;
    t = FLT_MAX;
    float ht = 0;
    if (len > 1e-6f)
    {
        // The swept circle is treated as a point moving against the segment grown by r. The
        // straight side of that shape is the segment shifted by r along its normal, which is
        // flipped where needed to face p so that the near side is tested.
        float n[3] = {-dir[2] / len, 0, dir[0] / len};
        float toP[3];
        dtVsub(toP, p, a);
        if (dot2D(n, toP) < 0.0f)
            dtVscale(n, n, -1.0f);
        float oa[3];
        float ob[3];
        dtVmad(oa, a, n, r);
        dtVmad(ob, b, n, r);
        if (raySegment(p, v, oa, ob, ht))
        {
            t = ht;
            hit = true;
        }
    }
    // The rounded ends of the grown shape are circles around a and b. Keeping the smallest time
    // finds the first contact, and a segment too short to have a normal is still covered by these
    // two tests.
    for (const float* end : {a, b})
    {
        if (rayCircle(p, v, end, r, ht) && ht < t)
        {
            t = ht;
            hit = true;
        }
    }
    return hit;
}

// Scores how long reaching the target would take after following vcand for horizTime, relative to
// heading straight there at the desired speed. With the target 10 away, desired speed 2 and
// horizTime 2, going straight at speed 2 gives (4 + 6) / 10 = 1 times the weight, while standing
// still gives (2 + 10) / 10 = 1.2.
float targetPenalty(const dtObstacleAvoidanceParams& params, const float* vcand, const float* pos,
                    const float* dvel, const float* target)
{
    const float dvelLen = dtVlen(dvel);
    // The negated comparisons also reject NaN, and a near-zero desired speed must stop here
    // because it is a divisor below.
    if (!(params.weightTarget > 0.0f) || !(dvelLen > 0.001f) || !target)
        return 0.0f;
    // The term applies only when the target lies beyond what the desired speed covers in
    // horizTime.
    const float h = dtVdist2D(pos, target);
    if (!(h > dvelLen * params.horizTime))
        return 0.0f;
    float reached[3];
    dtVmad(reached, pos, vcand, params.horizTime);
    const float u = dtVdist2D(reached, target);
    const float dvelSqr = dvelLen * dvelLen;
    const auto f = [](float a, float b, float c) { return a * (b / c + 1.0f); };
    const float vSqr = dot2D(vcand, vcand);
    return params.weightTarget * (f(params.horizTime, vSqr, dvelSqr) + f(u / dvelLen, dvelSqr, dvelSqr)) /
           f(h / dvelLen, dvelSqr, dvelSqr);
}
}

dtObstacleAvoidanceDebugData::dtObstacleAvoidanceDebugData()
    : m_nsamples(0), m_maxSamples(0), m_vel(nullptr), m_ssize(nullptr), m_pen(nullptr), m_vpen(nullptr),
      m_vcpen(nullptr), m_spen(nullptr), m_tpen(nullptr)
{
}

dtObstacleAvoidanceDebugData::~dtObstacleAvoidanceDebugData() { freeArrays(); }

void dtObstacleAvoidanceDebugData::freeArrays()
{
    // Clearing each pointer after freeing it keeps a later init or the destructor from releasing
    // the same block again.
    for (float** array : {&m_vel, &m_ssize, &m_pen, &m_vpen, &m_vcpen, &m_spen, &m_tpen})
    {
        dtFree(*array);
        *array = nullptr;
    }
    m_maxSamples = 0;
    m_nsamples = 0;
}

bool dtObstacleAvoidanceDebugData::init(int maxSamples)
{
    freeArrays();
    if (maxSamples <= 0)
        return false;
    const auto bytes = sizeof(float) * static_cast<std::size_t>(maxSamples);
    m_vel = static_cast<float*>(dtAlloc(bytes * 3));
    bool ok = m_vel != nullptr;
    // The allocation stands left of the &&, so it runs even after an earlier failure. A single
    // freeArrays call then releases whatever was obtained.
    for (float** array : {&m_ssize, &m_pen, &m_vpen, &m_vcpen, &m_spen, &m_tpen})
        ok = (*array = static_cast<float*>(dtAlloc(bytes))) != nullptr && ok;
    if (!ok)
    {
        freeArrays();
        return false;
    }
    m_maxSamples = maxSamples;
    return true;
}

void dtObstacleAvoidanceDebugData::addSample(const float* vel, float ssize, float pen, float vpen, float vcpen,
                                             float spen, float tpen)
{
    // Samples beyond the capacity are dropped silently. An object that was never initialised has
    // capacity 0 and so records nothing.
    if (m_nsamples >= m_maxSamples)
        return;
    dtVcopy(&m_vel[m_nsamples * 3], vel);
    m_ssize[m_nsamples] = ssize;
    m_pen[m_nsamples] = pen;
    m_vpen[m_nsamples] = vpen;
    m_vcpen[m_nsamples] = vcpen;
    m_spen[m_nsamples] = spen;
    m_tpen[m_nsamples] = tpen;
    ++m_nsamples;
}

// Rescales each penalty array on its own to [0, 1], in place, so afterwards the total no longer
// equals the sum of its parts. Values 2, 3 and 6 become 0, 0.25 and 1.
void dtObstacleAvoidanceDebugData::normalizeSamples()
{
    for (float* array : {m_pen, m_vpen, m_vcpen, m_spen, m_tpen})
    {
        if (m_nsamples == 0)
            return;
        float minPen = FLT_MAX;
        float maxPen = -FLT_MAX;
        for (int i = 0; i < m_nsamples; ++i)
        {
            minPen = dtMin(minPen, array[i]);
            maxPen = dtMax(maxPen, array[i]);
        }
        const float range = maxPen - minPen;
        // A nearly flat array keeps scale 1, which avoids dividing by almost zero and leaves its
        // values close to 0.
        const float scale = range > 0.001f ? 1.0f / range : 1.0f;
        for (int i = 0; i < m_nsamples; ++i)
            array[i] = dtClamp((array[i] - minPen) * scale, 0.0f, 1.0f);
    }
}

dtObstacleAvoidanceDebugData* dtAllocObstacleAvoidanceDebugData()
{
    // The object is constructed in memory from dtAlloc, so it has to be released through the
    // matching free function, which runs the destructor before dtFree. Plain delete would not
    // match the allocation.
    void* mem = dtAlloc(sizeof(dtObstacleAvoidanceDebugData));
    return mem ? new (mem) dtObstacleAvoidanceDebugData : nullptr;
}

void dtFreeObstacleAvoidanceDebugData(dtObstacleAvoidanceDebugData* data)
{
    if (!data)
        return;
    data->~dtObstacleAvoidanceDebugData();
    dtFree(data);
}

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery()
{
    void* mem = dtAlloc(sizeof(dtObstacleAvoidanceQuery));
    return mem ? new (mem) dtObstacleAvoidanceQuery : nullptr;
}

void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query)
{
    if (!query)
        return;
    query->~dtObstacleAvoidanceQuery();
    dtFree(query);
}

dtObstacleAvoidanceQuery::dtObstacleAvoidanceQuery()
    : m_params(), m_invHorizTime(0), m_vmax(0), m_invVmax(0), m_maxCircles(0), m_circles(nullptr), m_ncircles(0),
      m_maxSegments(0), m_segments(nullptr), m_nsegments(0)
{
}

dtObstacleAvoidanceQuery::~dtObstacleAvoidanceQuery()
{
    dtFree(m_circles);
    dtFree(m_segments);
}

// May be called again: the old arrays are freed and the stored obstacles are lost. If either
// allocation fails both capacities become 0, so later adds are ignored, and an array that did
// succeed stays owned until the next init or the destructor.
bool dtObstacleAvoidanceQuery::init(int maxCircles, int maxSegments)
{
    dtFree(m_circles);
    dtFree(m_segments);
    m_circles = static_cast<dtObstacleCircle*>(dtAlloc(sizeof(dtObstacleCircle) * static_cast<std::size_t>(maxCircles)));
    m_segments =
        static_cast<dtObstacleSegment*>(dtAlloc(sizeof(dtObstacleSegment) * static_cast<std::size_t>(maxSegments)));
    m_ncircles = 0;
    m_nsegments = 0;
    if (!m_circles || !m_segments)
    {
        m_maxCircles = 0;
        m_maxSegments = 0;
        return false;
    }
    m_maxCircles = maxCircles;
    m_maxSegments = maxSegments;
    for (int i = 0; i < maxCircles; ++i)
        m_circles[i] = dtObstacleCircle{};
    for (int i = 0; i < maxSegments; ++i)
        m_segments[i] = dtObstacleSegment{};
    return true;
}

void dtObstacleAvoidanceQuery::reset()
{
    m_ncircles = 0;
    m_nsegments = 0;
}

// Copies the obstacle and ignores it once the array is full. The derived dp and np are not set
// here; they hold valid values only after prepare has run.
void dtObstacleAvoidanceQuery::addCircle(const float* pos, float rad, const float* vel, const float* dvel)
{
    if (m_ncircles >= m_maxCircles)
        return;
    dtObstacleCircle& cir = m_circles[m_ncircles++];
    dtVcopy(cir.p, pos);
    cir.rad = rad;
    dtVcopy(cir.vel, vel);
    dtVcopy(cir.dvel, dvel);
}

void dtObstacleAvoidanceQuery::addSegment(const float* p, const float* q, unsigned char solid)
{
    if (m_nsegments >= m_maxSegments)
        return;
    dtObstacleSegment& seg = m_segments[m_nsegments++];
    dtVcopy(seg.p, p);
    dtVcopy(seg.q, q);
    seg.solid = solid;
}

void dtObstacleAvoidanceQuery::prepare(const float* pos, const float* dvel, float wallRadius)
{
    for (int i = 0; i < m_ncircles; ++i)
    {
        dtObstacleCircle& cir = m_circles[i];
        dtVsub(cir.dp, cir.p, pos);
        // A circle centred on the agent has no direction, so x is forced to 1 to give the
        // normalisation a usable vector.
        if (dtVlenSqr(cir.dp) < 0.00001f)
            cir.dp[0] = 1.0f;
        dtVnormalize(cir.dp);
        float dv[3];
        dtVsub(dv, cir.dvel, dvel);
        // np is the perpendicular of dp that points the way the circle drifts relative to the
        // agent's desired motion. With dp = (1, 0, 0) and dv = (0, 0, 1), a is -1 and np is (0, 0,
        // 1). When there is hardly any drift the first branch gives a fixed choice of side.
        const float a = dv[0] * cir.dp[2] - cir.dp[0] * dv[2];
        if (a < 0.01f)
            dtVset(cir.np, -cir.dp[2], 0, cir.dp[0]);
        else
            dtVset(cir.np, cir.dp[2], 0, -cir.dp[0]);
    }
    // The margin makes touch slightly wider than wallRadius. Walls already within the radius are
    // therefore handled by the touch branch of processSample and do not reach the circle sweep,
    // which reports no hit for them.
    const float touchSqr = dtSqr(wallRadius + 0.01f);
    for (int i = 0; i < m_nsegments; ++i)
    {
        dtObstacleSegment& seg = m_segments[i];
        float t = 0;
        seg.touch = dtDistancePtSegSqr2D(pos, seg.p, seg.q, t) < touchSqr ? 1 : 0;
    }
}

// Shared setup for both samplers; obstacles must be added before it, because prepare derives their
// data here. horizTime must not be zero, as it is inverted. nvel is zeroed while dvel and vel are
// still needed for scoring, so it must not share storage with either.
void dtObstacleAvoidanceQuery::begin(const float* pos, const float* dvel, float wallRadius, float vmax,
                                     float* nvel, const dtObstacleAvoidanceParams* params,
                                     dtObstacleAvoidanceDebugData* debug)
{
    prepare(pos, dvel, wallRadius);
    m_params = *params;
    m_invHorizTime = 1.0f / m_params.horizTime;
    m_vmax = vmax;
    m_invVmax = vmax > 0.0f ? 1.0f / vmax : FLT_MAX;
    dtVset(nvel, 0, 0, 0);
    if (debug)
        debug->reset();
}

// Returns the penalty of one candidate, where lower is better, using the state left by begin. cs
// has no effect on the score and is only passed on to the debug record.
float dtObstacleAvoidanceQuery::processSample(const float* vcand, float cs, const float* pos, float rad,
                                              float wallRadius, const float* vel, const float* dvel,
                                              const float* target, dtObstacleAvoidanceDebugData* debug)
{
    float tmin = m_params.horizTime;
    float side = 0.0f;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const dtObstacleCircle& cir = m_circles[i];
        float vab[3];
        // The relative velocity is 2 * vcand - vel - cir.vel. This is the reciprocal form, in
        // which the agent makes only part of the avoiding change and expects the other to make the
        // rest.
        dtVscale(vab, vcand, 2.0f);
        dtVsub(vab, vab, vel);
        dtVsub(vab, vab, cir.vel);
        // Penalises heading towards the circle while also moving to its np side. The smaller of
        // the two terms counts, so passing on the other side or moving clearly away adds 0.
        side += dtClamp(dtMin(dot2D(cir.dp, vab) * 0.5f + 0.5f, dot2D(cir.np, vab) * 2.0f), 0.0f, 1.0f);
        if (dot2D(vab, vab) < 0.0001f)
            continue;
        float s[3];
        dtVsub(s, cir.p, pos);
        float htmin = 0;
        if (!sweepCircleCircle(s, rad + cir.rad, vab, htmin))
            continue;
        if (htmin >= 0.0f && htmin < tmin)
            tmin = htmin;
    }
    for (int i = 0; i < m_nsegments; ++i)
    {
        const dtObstacleSegment& seg = m_segments[i];
        float htmin = 0;
        if (seg.touch)
        {
            float sdir[3];
            dtVsub(sdir, seg.q, seg.p);
            // The normal depends on the order of the endpoints: p = (0, 0, 0) and q = (1, 0, 0)
            // give (0, 0, 1). Candidates pointing against it are taken as leaving the wall and
            // skipped, the rest count as hitting at time 0. Swapping p and q would reverse this.
            const float snorm[3] = {-sdir[2], 0, sdir[0]};
            if (dot2D(snorm, vcand) < 0.0f)
                continue;
            htmin = 0.0f;
        }
        else if (wallRadius <= 0.0f || !seg.solid)
        {
            if (!raySegment(pos, vcand, seg.p, seg.q, htmin))
                continue;
        }
        else if (!sweepCircleSegment(pos, vcand, wallRadius, seg.p, seg.q, htmin))
            continue;
        // Doubling the time makes walls weigh less than circles: a hit at 0.4 counts as 0.8.
        htmin *= 2.0f;
        if (htmin < tmin)
            tmin = htmin;
    }

    const float targetPen = targetPenalty(m_params, vcand, pos, dvel, target);
    const float vpen = m_params.weightDesVel * (dtVdist2D(vcand, dvel) * m_invVmax);
    const float vcpen = m_params.weightCurVel * (dtVdist2D(vcand, vel) * m_invVmax);
    // Averaging over the circles keeps this term from growing with the size of the crowd.
    const float spen = m_params.weightSide * (m_ncircles > 0 ? side / static_cast<float>(m_ncircles) : side);
    // The 0.1 bounds the result. An immediate hit gives 10 times the weight, while no hit within
    // horizTime gives 1 / 1.1, about 0.91 times.
    const float tpen = m_params.weightToi * (1.0f / (0.1f + tmin * m_invHorizTime));
    // The target term is part of the total but has no debug column, so the recorded total can
    // exceed the sum of the recorded parts.
    const float penalty = ((vpen + vcpen) + spen) + tpen + targetPen;
    if (debug)
        debug->addSample(vcand, cs, penalty, vpen, vcpen, spen, tpen);
    return penalty;
}

// Scores a square grid of velocities centred on dvel * velBias and returns how many were scored.
// Ties keep the earlier candidate, and nvel stays zero if none is accepted.
int dtObstacleAvoidanceQuery::sampleVelocityGrid(const float* pos, float rad, float wallRadius, float vmax,
                                                 const float* vel, const float* dvel, const float* target,
                                                 float* nvel, const dtObstacleAvoidanceParams* params,
                                                 dtObstacleAvoidanceDebugData* debug)
{
    begin(pos, dvel, wallRadius, vmax, nvel, params, debug);
    const int gridSize = m_params.gridSize;
    const float cvx = dvel[0] * m_params.velBias;
    const float cvz = dvel[2] * m_params.velBias;
    // A grid of one has no spacing: its single sample sits at the centre.
    const float cs = gridSize > 1 ? vmax * 2.0f * (1.0f - m_params.velBias) / static_cast<float>(gridSize - 1) : 0.0f;
    const float half = static_cast<float>(gridSize - 1) * cs * 0.5f;
    float minPenalty = FLT_MAX;
    int ns = 0;
    for (int y = 0; y < gridSize; ++y)
    {
        for (int x = 0; x < gridSize; ++x)
        {
            const float vcand[3] = {cvx + static_cast<float>(x) * cs - half, 0.0f,
                                    cvz + static_cast<float>(y) * cs - half};
            // The corners of the square exceed the speed limit and are dropped. Half a cell of
            // slack keeps samples just over the limit, so the chosen speed can be slightly above
            // vmax.
            if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > dtSqr(vmax + cs / 2.0f))
                continue;
            const float penalty = processSample(vcand, cs, pos, rad, wallRadius, vel, dvel, target, debug);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                dtVcopy(nvel, vcand);
            }
        }
    }
    return ns;
}

// Searches coarse to fine: each pass scores a ring pattern around the current best velocity, moves
// to the winner and halves the radius. Returns the number of candidates scored over all passes.
// With adaptiveDepth 0 nothing is scored and nvel is the biased desired velocity.
int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* pos, float rad, float wallRadius, float vmax,
                                                     const float* vel, const float* dvel, const float* target,
                                                     float* nvel, const dtObstacleAvoidanceParams* params,
                                                     dtObstacleAvoidanceDebugData* debug)
{
    begin(pos, dvel, wallRadius, vmax, nvel, params, debug);

    float pattern[(MAX_PATTERN_DIVS * MAX_PATTERN_RINGS + 1) * 2];
    // Clamping to at least 1 avoids dividing by zero below, and the upper limits keep the pattern
    // within its array.
    const int ndivs = dtClamp(static_cast<int>(m_params.adaptiveDivs), 1, MAX_PATTERN_DIVS);
    const int nrings = dtClamp(static_cast<int>(m_params.adaptiveRings), 1, MAX_PATTERN_RINGS);
    const float da = (1.0f / static_cast<float>(ndivs)) * kPi * 2.0f;
    const float dang = std::atan2(dvel[2], dvel[0]);
    int npat = 0;
    pattern[npat * 2 + 0] = 0;
    pattern[npat * 2 + 1] = 0;
    ++npat;
    for (int j = 0; j < nrings; ++j)
    {
        const float r = static_cast<float>(nrings - j) / static_cast<float>(nrings);
        // The rings start at the direction of dvel, and odd rings are turned by half a step so
        // their points fall between those of their neighbours. Radii run from the outside in: two
        // rings give 1 and 0.5.
        float a = dang + ((j & 1) ? 0.5f : 0.0f) * da;
        for (int i = 0; i < ndivs; ++i)
        {
            pattern[npat * 2 + 0] = std::cos(a) * r;
            pattern[npat * 2 + 1] = std::sin(a) * r;
            ++npat;
            a += da;
        }
    }

    float cr = vmax * (1.0f - m_params.velBias);
    float res[3] = {dvel[0] * m_params.velBias, 0, dvel[2] * m_params.velBias};
    int ns = 0;
    for (int k = 0; k < m_params.adaptiveDepth; ++k)
    {
        float minPenalty = FLT_MAX;
        float bvel[3] = {0, 0, 0};
        for (int i = 0; i < npat; ++i)
        {
            const float vcand[3] = {res[0] + pattern[i * 2 + 0] * cr, 0.0f, res[2] + pattern[i * 2 + 1] * cr};
            if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > dtSqr(vmax + 0.001f))
                continue;
            const float penalty = processSample(vcand, cr / 10, pos, rad, wallRadius, vel, dvel, target, debug);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                dtVcopy(bvel, vcand);
            }
        }
        // The next pass is centred on this winner and scores it again as its first point. If every
        // candidate was over the speed limit, bvel is still zero and the search goes on around
        // standing still.
        dtVcopy(res, bvel);
        cr *= 0.5f;
    }
    dtVcopy(nvel, res);
    return ns;
}
