/*
 * Declares a query object that collects circle and segment obstacles, then picks a velocity for
 * one agent by a grid or an adaptive sampling pass. The caller sizes the obstacle storage with
 * init, calls reset before gathering a new set, adds the obstacles and then calls one sampling
 * method, which reports its choice through nvel. Weights and pattern settings arrive with each
 * sampling call, so agents with different settings can share one query. A debug recorder may be
 * passed along and defaults to null.
 */
#pragma once

// Velocity-sampling obstacle avoidance: candidate velocities are scored against
// the desired and current velocity, the side neighbours are passed on, the time
// to the first contact and the steering target; the cheapest one wins.

struct dtObstacleCircle
{
    float p[3];
    float vel[3];
    float dvel[3];
    float rad;
    float dp[3];
    float np[3];
};

struct dtObstacleSegment
{
    float p[3];
    float q[3];
    unsigned char solid;
    // Not an argument of addSegment, unlike solid, so it has to be filled in after the segment is
    // added.
    unsigned char touch;
};

// Every candidate an agent's sampling evaluated, for inspection.
class dtObstacleAvoidanceDebugData
{
public:
    dtObstacleAvoidanceDebugData();
    ~dtObstacleAvoidanceDebugData();
    // A member-wise copy would leave two objects holding the same raw arrays, so copying is ruled
    // out.
    dtObstacleAvoidanceDebugData(const dtObstacleAvoidanceDebugData&) = delete;
    dtObstacleAvoidanceDebugData& operator=(const dtObstacleAvoidanceDebugData&) = delete;

    bool init(int maxSamples);
    // Only the count is cleared; the arrays and their capacity stay for the next round of samples.
    void reset() { m_nsamples = 0; }
    void addSample(const float* vel, float ssize, float pen, float vpen, float vcpen, float spen, float tpen);
    // Rescales each penalty kind to [0, 1] across the samples.
    void normalizeSamples();

    int getSampleCount() const { return m_nsamples; }
    // Velocities are packed three floats per sample, so sample 2 starts at m_vel[6]. This and the
    // getters below do not check i, which must be below getSampleCount().
    const float* getSampleVelocity(int i) const { return &m_vel[i * 3]; }
    float getSampleSize(int i) const { return m_ssize[i]; }
    float getSamplePenalty(int i) const { return m_pen[i]; }
    float getSampleDesiredVelocityPenalty(int i) const { return m_vpen[i]; }
    float getSampleCurrentVelocityPenalty(int i) const { return m_vcpen[i]; }
    float getSamplePreferredSidePenalty(int i) const { return m_spen[i]; }
    float getSampleCollisionTimePenalty(int i) const { return m_tpen[i]; }

private:
    void freeArrays();

    int m_nsamples;
    int m_maxSamples;
    float* m_vel;
    float* m_ssize;
    float* m_pen;
    float* m_vpen;
    float* m_vcpen;
    float* m_spen;
    float* m_tpen;
};

dtObstacleAvoidanceDebugData* dtAllocObstacleAvoidanceDebugData();
void dtFreeObstacleAvoidanceDebugData(dtObstacleAvoidanceDebugData* data);

struct dtObstacleAvoidanceParams
{
    // With these defaults weightCurVel and weightTarget are zero and gridSize is 0, so a caller
    // that relies on any of the three must set it.
    float velBias = 0.7f;
    float weightDesVel = 1.0f;
    float weightCurVel = 0.0f;
    float weightSide = 0.8f;
    float weightToi = 1.0f;
    float weightTarget = 0.0f;
    float horizTime = 2.0f;
    unsigned char gridSize = 0;
    unsigned char adaptiveDivs = 7;
    unsigned char adaptiveRings = 3;
    unsigned char adaptiveDepth = 3;
};

class dtObstacleAvoidanceQuery
{
public:
    static constexpr int MAX_PATTERN_DIVS = 32;
    static constexpr int MAX_PATTERN_RINGS = 4;

    dtObstacleAvoidanceQuery();
    ~dtObstacleAvoidanceQuery();
    dtObstacleAvoidanceQuery(const dtObstacleAvoidanceQuery&) = delete;
    dtObstacleAvoidanceQuery& operator=(const dtObstacleAvoidanceQuery&) = delete;

    bool init(int maxCircles, int maxSegments);
    void reset();
    void addCircle(const float* pos, float rad, const float* vel, const float* dvel);
    void addSegment(const float* p, const float* q, unsigned char solid);

    int sampleVelocityGrid(const float* pos, float rad, float wallRadius, float vmax, const float* vel,
                           const float* dvel, const float* target, float* nvel,
                           const dtObstacleAvoidanceParams* params, dtObstacleAvoidanceDebugData* debug = nullptr);
    int sampleVelocityAdaptive(const float* pos, float rad, float wallRadius, float vmax, const float* vel,
                               const float* dvel, const float* target, float* nvel,
                               const dtObstacleAvoidanceParams* params,
                               dtObstacleAvoidanceDebugData* debug = nullptr);

    int getObstacleCircleCount() const { return m_ncircles; }
    // Points into the query's own array and i is unchecked. Use the pointer before the obstacle
    // set is next reset or resized.
    const dtObstacleCircle* getObstacleCircle(int i) const { return &m_circles[i]; }
    int getObstacleSegmentCount() const { return m_nsegments; }
    const dtObstacleSegment* getObstacleSegment(int i) const { return &m_segments[i]; }

    // The penalty of one candidate velocity; needs a prepared query.
    float processSample(const float* vcand, float cs, const float* pos, float rad, float wallRadius,
                        const float* vel, const float* dvel, const float* target,
                        dtObstacleAvoidanceDebugData* debug);

private:
    // Private, as is begin, so outside code can get a query ready for processSample only by way of
    // a sampling method.
    void prepare(const float* pos, const float* dvel, float wallRadius);
    void begin(const float* pos, const float* dvel, float wallRadius, float vmax, float* nvel,
               const dtObstacleAvoidanceParams* params, dtObstacleAvoidanceDebugData* debug);

    // processSample receives neither the params nor the maximum speed, so both have to be stored
    // here before it runs.
    dtObstacleAvoidanceParams m_params;
    float m_invHorizTime;
    float m_vmax;
    float m_invVmax;
    int m_maxCircles;
    dtObstacleCircle* m_circles;
    int m_ncircles;
    int m_maxSegments;
    dtObstacleSegment* m_segments;
    int m_nsegments;
};

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery();
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query);
