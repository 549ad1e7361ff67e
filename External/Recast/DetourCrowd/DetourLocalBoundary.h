#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

// The walls near an agent, cached for obstacle avoidance: the nearest few
// segments in ascending distance, each a solid wall or a portal into a polygon
// the agent's filter rejects.
class dtLocalBoundary
{
public:
    static constexpr int MAX_LOCAL_SEGS = 8;
    static constexpr int MAX_LOCAL_POLYS = 16;

    struct Segment
    {
        float s[6];
        float d;
        unsigned char solid;
    };

    dtLocalBoundary();

    void reset();
    void update(dtPolyRef ref, const float* pos, float collisionQueryRange, dtNavMeshQuery* navquery,
                const dtQueryFilter* filter);
    // Keeps the nearest segments sorted; exposed so the order can be checked.
    void addSegment(float dist, const float* s, unsigned char solid);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const Segment& getSegment(int i) const { return m_segs[i]; }

private:
    float m_center[3];
    Segment m_segs[MAX_LOCAL_SEGS];
    int m_nsegs;
};
