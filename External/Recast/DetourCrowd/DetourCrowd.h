/*
 * Declares the crowd, which moves many agents over one navigation mesh, and the records it keeps
 * for each. A caller runs init, adds agents, gives them targets or paths, and calls update once
 * per time step. An agent's record carries the results from phase to phase: corridor, corners,
 * desired velocity, planned velocity, position. Public calls take slot numbers, which stay the
 * same until the agent is removed, even when the arrays grow.
 */
#pragma once

#include "External/Recast/DetourCrowd/DetourContext.h"
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"
#include "External/Recast/DetourCrowd/DetourPathQueue.h"
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"

inline constexpr int DT_CROWDAGENT_MAX_NEIGHBOURS = 8;
inline constexpr int DT_CROWDAGENT_MAX_CORNERS = 4;
inline constexpr int DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS = 8;

// idx is a position in the active list of the current update, not a slot number, and dist is the
// squared horizontal distance.
struct dtCrowdNeighbour
{
    int idx;
    float dist;
};

// A waiting agent stands near a link that is closed, occupied or could not be entered; an agent in
// the OFFMESH state is crossing one and is left out of steering and collision handling.
enum CrowdAgentState : unsigned char
{
    DT_CROWDAGENT_STATE_IDLE = 0,
    DT_CROWDAGENT_STATE_WALKING = 1,
    DT_CROWDAGENT_STATE_OFFMESH = 2,
    DT_CROWDAGENT_STATE_WAITING_OFFMESH = 3,
};

// Separation reads the neighbour list, which is gathered only for agents that have the obstacle
// avoidance flag. Without the auto-traverse flag the caller moves the agent over a link and then
// calls completeOffMeshLink.
enum UpdateFlags : unsigned char
{
    DT_CROWD_ANTICIPATE_TURNS = 0x01,
    DT_CROWD_OBSTACLE_AVOIDANCE = 0x02,
    DT_CROWD_SEPARATION = 0x04,
    DT_CROWD_OPTIMIZE_VIS = 0x08,
    DT_CROWD_OPTIMIZE_TOPO = 0x10,
    DT_CROWD_AUTO_TRAVERSE_OFFMESH = 0x20,
};

struct dtCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    unsigned char updateFlags;
    unsigned char obstacleAvoidanceType;
    unsigned int walkableMask;
    void* userData;
};

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS];
    int nneis;
    dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS];
    // The next turns ahead, nearest first, three floats each; only the first ncorners entries
    // count.
    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS];
    int ncorners;
    float npos[3];
    float disp[3];
    // Velocity wanted by steering. Avoidance turns it into nvel, and vel then approaches nvel
    // within the acceleration limit.
    float dvel[3];
    float vel[3];
    float nvel[3];
    // Holds the position before the step while an update runs.
    float reportedVel[3];
    // Given to the agent's filter as its radius, and added to the range within which walls are
    // gathered.
    float clearance;
    // Seconds of walking since the corridor's last topology optimization.
    float topologyOptTime;
    float desiredSpeed;
    unsigned char state;
    unsigned char active;
    unsigned char stopped;
    // Set near the goal: integrate then takes dvel as it is, without avoidance or acceleration
    // limit.
    unsigned char directVelocity;
    unsigned char movePending;
};

// State of a link crossing: from initPos, where the agent was, to startPos and on to endPos. t and
// tmax are distances, not seconds.
struct dtCrowdAgentAnimation
{
    float initPos[3];
    float startPos[3];
    float endPos[3];
    dtPolyRef polyRef;
    float t;
    float tmax;
    unsigned char active;
};

// idx picks an agent by its position in the active list, not by its slot.
struct dtCrowdAgentDebugInfo
{
    int idx;
    float optStart[3];
    float optEnd[3];
    dtObstacleAvoidanceDebugData* vod;
};

class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    bool init(int maxAgents, float maxAgentRadius, dtNavMesh* nav, int maxPathIterations);
    void purge();

    void setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int idx) const;

    const dtCrowdAgent* getAgent(int idx) const;
    // This is the number of slots, free ones included.
    int getAgentCount() const { return m_maxAgents; }
    int addAgent(const float* pos, const dtCrowdAgentParams& params);
    void updateAgentParameters(int idx, const dtCrowdAgentParams& params);
    void removeAgent(int idx);
    int getActiveAgents(dtCrowdAgent** agents, int maxAgents);
    const dtCrowdAgentAnimation* getAgentAnimation(int idx) const;
    // The caller sets the costs; the include mask and radius follow the agent.
    dtQueryFilter* getFilter(int idx);

    bool requestMoveTarget(int idx, dtPolyRef ref, const float* pos);
    bool adjustMoveTarget(int idx, dtPolyRef ref, const float* pos);
    void resetMoveTarget(int idx);
    void setPath(int idx, const float* target, const dtPolyRef* path, int npath, bool partial);
    void completeOffMeshLink(int idx);
    void setAgentStopped(int idx);
    void clearAgentStopped(int idx);
    void invalidatePath(int idx);
    void setAgentVelocity(int idx, const float* vel);
    void setAgentPosition(int idx, const float* pos);
    void getSteeringTarget(const dtCrowdAgent* ag, float* target) const;
    void moveAgentAlongSurface(int idx, const float* target);

    void update(float dt, dtCrowdAgentDebugInfo* debug, dtContext* context);

    const float* getQueryExtents() const { return m_ext; }
    int getVelocitySampleCount() const { return m_velocitySampleCount; }
    dtNavMeshQuery* getNavMeshQuery() { return m_navquery; }

private:
    // The goal is ref and pos. aref and apos hold an adjustment the next update has yet to apply,
    // with aref zero when there is none. temp lists the polygons the goal has crossed since the
    // request, so they can be joined to the path when it arrives.
    struct MoveRequest
    {
        unsigned char state;
        int idx;
        dtPolyRef ref;
        float pos[3];
        dtPathQueueRef pathqRef;
        dtPolyRef aref;
        float apos[3];
        dtPolyRef temp[32];
        int ntemp;
    };

    bool grow(int newCapacity);
    // Checks the range only; a free slot passes, so callers of getAgent look at active themselves.
    bool validSlot(int idx) const { return idx >= 0 && idx < m_maxAgents; }
    bool isOnLink(const dtCrowdAgent& ag) const { return ag.state == DT_CROWDAGENT_STATE_OFFMESH; }
    MoveRequest* findOrAppendRequest(int idx, bool& appended);
    void clearLinkIfActive(int idx);

    void updateMoveRequests();
    void fetchPathResult(MoveRequest& req);
    void optimizeTopology(dtCrowdAgent** agents, int nagents, float dt);
    void findNeighbours(dtCrowdAgent** agents, int nagents);
    void findCornersAndOptimize(dtCrowdAgent** agents, int nagents, dtCrowdAgentDebugInfo* debug, int debugIdx);
    // The surface cost of a straight walk, as far as the walk gets.
    float rayCost(dtPolyRef startRef, const float* from, const float* to, const dtQueryFilter* filter) const;
    void checkPathValidity(dtCrowdAgent** agents, int nagents);
    void triggerOffMeshConnections(dtCrowdAgent** agents, int nagents);
    void steer(dtCrowdAgent** agents, int nagents, float dt);
    void planVelocities(dtCrowdAgent** agents, int nagents, dtCrowdAgentDebugInfo* debug, int debugIdx);
    void integrate(dtCrowdAgent** agents, int nagents, float dt);
    void handleCollisions(dtCrowdAgent** agents, int nagents);
    void constrainToSurface(dtCrowdAgent** agents, int nagents);
    void traverseLinks(dtCrowdAgent** agents, int nagents, float dt);

    int agentIndex(const dtCrowdAgent* ag) const { return static_cast<int>(ag - m_agents); }

    int m_maxAgents;
    int m_maxPathIterations;
    dtCrowdAgent* m_agents;
    // Rebuilt at the start of each update, with room for every slot.
    dtCrowdAgent** m_activeAgents;
    dtCrowdAgentAnimation* m_agentAnims;
    dtQueryFilter* m_filters;
    dtPathQueue m_pathq;
    dtObstacleAvoidanceParams m_obstacleQueryParams[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS];
    dtObstacleAvoidanceQuery* m_obstacleQuery;
    dtProximityGrid* m_grid;
    dtPolyRef* m_pathResult;
    int m_maxPathResult;
    float m_ext[3];
    float m_maxAgentRadius;
    int m_velocitySampleCount;
    MoveRequest* m_moveRequests;
    int m_moveRequestCount;
    dtNavMeshQuery* m_navquery;
    dtNavMesh* m_nav;
};

dtCrowd* dtAllocCrowd();
void dtFreeCrowd(dtCrowd* crowd);
