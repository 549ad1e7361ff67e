/*
 * Holds the crowd's storage and carries out the calls made between updates. Agents live in fixed
 * slots of parallel arrays, and one slot number finds an agent's record, filter and link
 * animation. init must succeed before agents are added, and addAgent enlarges the arrays together
 * when no slot is free. requestMoveTarget and adjustMoveTarget only record a request and mark the
 * agent; dtCrowd::update later turns it into a corridor change, while setPath writes the corridor
 * at once. Calls that take an agent off a link go through clearLinkIfActive, which also releases
 * the link in the mesh.
 */
#include "External/Recast/DetourCrowd/DetourCrowd.h"

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowdArrays.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <utility>

namespace
{
// Length of the shared path buffer and of each agent's corridor, so a path cut to fit the buffer
// also fits the corridor.
constexpr int kMaxPathResult = 256;
constexpr int kPathQueueNodes = 4096;
constexpr int kCrowdQueryNodes = 512;
constexpr int kObstacleCircles = 8;
constexpr int kObstacleSegments = 8;

bool isFinite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The grid turns agent bounds into cell numbers, so every size must be finite.
bool validParams(const dtCrowdAgentParams& params)
{
    return std::isfinite(params.radius) && std::isfinite(params.height) && std::isfinite(params.maxSpeed) &&
           std::isfinite(params.maxAcceleration);
}
}

// The object is built inside memory from dtAlloc, so it must go back through dtFreeCrowd; a plain
// delete would use the wrong allocator.
dtCrowd* dtAllocCrowd()
{
    void* mem = dtAlloc(sizeof(dtCrowd));
    return mem ? new (mem) dtCrowd : nullptr;
}

void dtFreeCrowd(dtCrowd* crowd)
{
    if (!crowd)
        return;
    crowd->~dtCrowd();
    dtFree(crowd);
}

dtCrowd::dtCrowd()
    : m_maxAgents(0), m_maxPathIterations(0), m_agents(nullptr), m_activeAgents(nullptr), m_agentAnims(nullptr),
      m_filters(nullptr), m_obstacleQuery(nullptr), m_grid(nullptr), m_pathResult(nullptr), m_maxPathResult(0),
      m_ext{}, m_maxAgentRadius(0), m_velocitySampleCount(0), m_moveRequests(nullptr), m_moveRequestCount(0),
      m_navquery(nullptr), m_nav(nullptr)
{
}

dtCrowd::~dtCrowd()
{
    purge();
    m_pathq.release();
}

// The arrays are freed before m_maxAgents drops to zero, because dtFreeArray needs that count to
// destroy their elements. The mesh is not owned here, so its pointer is only cleared.
void dtCrowd::purge()
{
    dtFreeArray(m_agents, m_maxAgents);
    m_agents = nullptr;
    dtFree(m_activeAgents);
    m_activeAgents = nullptr;
    dtFreeArray(m_agentAnims, m_maxAgents);
    m_agentAnims = nullptr;
    dtFreeArray(m_filters, m_maxAgents);
    m_filters = nullptr;
    dtFreeArray(m_moveRequests, m_maxAgents);
    m_moveRequests = nullptr;
    m_moveRequestCount = 0;
    m_maxAgents = 0;
    dtFree(m_pathResult);
    m_pathResult = nullptr;
    m_maxPathResult = 0;
    dtFreeProximityGrid(m_grid);
    m_grid = nullptr;
    dtFreeObstacleAvoidanceQuery(m_obstacleQuery);
    m_obstacleQuery = nullptr;
    dtFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    m_nav = nullptr;
}

// Starts over from an empty crowd. A false return can leave some members allocated; the next
// purge, run by init and by the destructor, frees them. maxAgents must be at least 1, since grow
// refuses a capacity that does not exceed the current one, which is 0 here.
bool dtCrowd::init(int maxAgents, float maxAgentRadius, dtNavMesh* nav, int maxPathIterations)
{
    purge();
    m_nav = nav;
    m_maxAgentRadius = maxAgentRadius;
    // Search box for snapping a new agent to the mesh: a maximum radius of 0.6 gives 1.2, 0.9 and
    // 1.2.
    dtVset(m_ext, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    m_maxPathIterations = maxPathIterations;

    m_obstacleQuery = dtAllocObstacleAvoidanceQuery();
    if (!m_obstacleQuery || !m_obstacleQuery->init(kObstacleCircles, kObstacleSegments))
        return false;
    // Avoidance settings go back to their defaults here, so callers set theirs after init.
    for (dtObstacleAvoidanceParams& params : m_obstacleQueryParams)
        params = dtObstacleAvoidanceParams();

    m_pathResult = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * kMaxPathResult));
    if (!m_pathResult)
        return false;
    m_maxPathResult = kMaxPathResult;
    if (!m_pathq.init(kMaxPathResult, kPathQueueNodes, nav))
        return false;
    m_navquery = dtAllocNavMeshQuery();
    if (!m_navquery || dtStatusFailed(m_navquery->init(nav, kCrowdQueryNodes)))
        return false;
    m_moveRequestCount = 0;
    return grow(maxAgents);
}

// Everything new is allocated before the old arrays are touched, so a failure leaves the crowd as
// it was. On success the agents have moved in memory: pointers obtained earlier from getAgent,
// getFilter or getActiveAgents no longer hold, while slot numbers do.
bool dtCrowd::grow(int newCapacity)
{
    if (newCapacity <= m_maxAgents)
        return false;
    auto* agents = dtAllocArray<dtCrowdAgent>(newCapacity);
    auto* requests = dtAllocArray<MoveRequest>(newCapacity);
    auto* filters = dtAllocArray<dtQueryFilter>(newCapacity);
    auto* anims = dtAllocArray<dtCrowdAgentAnimation>(newCapacity);
    auto* active = static_cast<dtCrowdAgent**>(dtAlloc(sizeof(dtCrowdAgent*) * static_cast<std::size_t>(newCapacity)));
    dtProximityGrid* grid = dtAllocProximityGrid();
    if (!agents || !requests || !filters || !anims || !active || !grid ||
        !grid->init(newCapacity * 4, m_maxAgentRadius * 1.1f))
    {
        dtFreeArray(agents, newCapacity);
        dtFreeArray(requests, newCapacity);
        dtFreeArray(filters, newCapacity);
        dtFreeArray(anims, newCapacity);
        dtFree(active);
        dtFreeProximityGrid(grid);
        return false;
    }
    // The grid and the active list are not carried over, because each update refills both before
    // reading them.
    for (int i = 0; i < m_maxAgents; ++i)
    {
        agents[i] = std::move(m_agents[i]);
        requests[i] = m_moveRequests[i];
        filters[i] = m_filters[i];
        anims[i] = m_agentAnims[i];
    }
    dtFreeArray(m_agents, m_maxAgents);
    dtFreeArray(m_moveRequests, m_maxAgents);
    dtFreeArray(m_filters, m_maxAgents);
    dtFreeArray(m_agentAnims, m_maxAgents);
    dtFree(m_activeAgents);
    dtFreeProximityGrid(m_grid);
    m_agents = agents;
    m_moveRequests = requests;
    m_filters = filters;
    m_agentAnims = anims;
    m_activeAgents = active;
    m_grid = grid;
    m_maxAgents = newCapacity;
    return true;
}

void dtCrowd::setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params)
{
    if (idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS && params)
        m_obstacleQueryParams[idx] = *params;
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int idx) const
{
    if (idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS)
        return &m_obstacleQueryParams[idx];
    return nullptr;
}

const dtCrowdAgent* dtCrowd::getAgent(int idx) const { return validSlot(idx) ? &m_agents[idx] : nullptr; }

const dtCrowdAgentAnimation* dtCrowd::getAgentAnimation(int idx) const
{
    return validSlot(idx) ? &m_agentAnims[idx] : nullptr;
}

// The mask and radius are written again on each call, so a change to the agent's parameters
// reaches the filter the next time it is fetched. Other settings stay with the slot.
dtQueryFilter* dtCrowd::getFilter(int idx)
{
    if (!validSlot(idx))
        return nullptr;
    dtQueryFilter& filter = m_filters[idx];
    filter.setIncludeFlags(m_agents[idx].params.walkableMask);
    filter.setAgentRadius(m_agents[idx].clearance);
    return &filter;
}

// Returns the slot number, or -1 when the input is not finite, no polygon lies within the search
// box, or memory runs out. The agent starts idle at the snapped point, not at pos.
int dtCrowd::addAgent(const float* pos, const dtCrowdAgentParams& params)
{
    if (!m_navquery || !isFinite3(pos) || !validParams(params))
        return -1;
    // Snap first: a point off the mesh must leave the crowd as it was.
    const dtQueryFilter filter(params.walkableMask);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_navquery->findNearestPoly(pos, m_ext, &filter, &ref, nearest)) || !ref)
        return -1;

    int idx = -1;
    for (int i = 0; i < m_maxAgents && idx < 0; ++i)
        if (!m_agents[i].active)
            idx = i;
    // The old capacity is the first slot of the enlarged arrays: with 4 full slots the crowd grows
    // to 8 and the agent takes slot 4. A capacity of 0 grows to 1.
    if (idx < 0)
    {
        idx = m_maxAgents;
        if (!grow(dtMax(m_maxAgents * 2, 1)))
            return -1;
    }

    dtCrowdAgent& ag = m_agents[idx];
    if (!ag.corridor.init(m_nav, kMaxPathResult))
        return -1;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.params = params;
    for (float* v : {ag.disp, ag.dvel, ag.vel, ag.nvel, ag.reportedVel})
        dtVset(v, 0, 0, 0);
    ag.clearance = 0;
    ag.topologyOptTime = 0;
    ag.desiredSpeed = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVcopy(ag.npos, nearest);
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    // The slot counts as taken only from here, after the corridor has its memory; an earlier
    // return leaves it free.
    ag.active = 1;
    ag.stopped = 0;
    ag.directVelocity = 0;
    // A request left over from the slot's previous agent is dropped by the next update because
    // this mark is clear.
    ag.movePending = 0;
    return idx;
}

void dtCrowd::updateAgentParameters(int idx, const dtCrowdAgentParams& params)
{
    if (validSlot(idx) && validParams(params))
        m_agents[idx].params = params;
}

void dtCrowd::removeAgent(int idx)
{
    if (!validSlot(idx))
        return;
    // The link has to be released while the animation still names it; otherwise the mesh would
    // keep it occupied with nobody on it.
    completeOffMeshLink(idx);
    m_agents[idx].active = 0;
    m_agents[idx].corridor.release();
}

// Fills the list in slot order and stops at maxAgents. A position in this list is not a slot
// number once an inactive slot precedes it; agentIndex converts an agent back to its slot.
int dtCrowd::getActiveAgents(dtCrowdAgent** agents, int maxAgents)
{
    int n = 0;
    for (int i = 0; i < m_maxAgents && n < maxAgents; ++i)
        if (m_agents[i].active)
            agents[n++] = &m_agents[i];
    return n;
}

// Keeps at most one request per slot, so a second order for the same agent changes the first one.
// Returns null when the list is full.
dtCrowd::MoveRequest* dtCrowd::findOrAppendRequest(int idx, bool& appended)
{
    appended = false;
    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i].idx == idx)
            return &m_moveRequests[i];
    if (m_moveRequestCount >= m_maxAgents)
        return nullptr;
    appended = true;
    MoveRequest* req = &m_moveRequests[m_moveRequestCount++];
    *req = MoveRequest{};
    req->idx = idx;
    return req;
}

// Overwrites what an earlier request asked for. The search itself starts in updateMoveRequests.
bool dtCrowd::requestMoveTarget(int idx, dtPolyRef ref, const float* pos)
{
    if (!validSlot(idx) || !ref || !isFinite3(pos))
        return false;
    bool appended = false;
    MoveRequest* req = findOrAppendRequest(idx, appended);
    if (!req)
        return false;
    req->ref = ref;
    dtVcopy(req->pos, pos);
    // Start of the polygon trail that follows the goal if adjustMoveTarget shifts it before the
    // path arrives.
    req->temp[0] = ref;
    req->ntemp = 1;
    req->pathqRef = DT_PATHQ_INVALID;
    // This is kRequestRequesting in the update code. An agent on a link keeps its link state and
    // finishes the crossing first.
    req->state = 2;
    dtCrowdAgent& ag = m_agents[idx];
    if (!isOnLink(ag))
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    // Without this mark updateMoveRequests would discard the request as failed.
    ag.movePending = 1;
    return true;
}

bool dtCrowd::adjustMoveTarget(int idx, dtPolyRef ref, const float* pos)
{
    if (!validSlot(idx) || !ref || !isFinite3(pos))
        return false;
    bool appended = false;
    MoveRequest* req = findOrAppendRequest(idx, appended);
    if (!req)
        return false;
    // With no request under way, state 4 (kRequestAdjust) makes the update drag the end of the
    // present corridor without a path search. An existing request keeps its state, and its pending
    // goal is shifted instead.
    if (appended)
        req->state = 4;
    req->aref = ref;
    dtVcopy(req->apos, pos);
    dtCrowdAgent& ag = m_agents[idx];
    if (!isOnLink(ag))
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    ag.movePending = 1;
    return true;
}

// Frees the link for other agents and ends the animation. Clearing active matters too, since
// traverseLinks moves an agent for as long as it is set.
void dtCrowd::clearLinkIfActive(int idx)
{
    dtCrowdAgentAnimation& anim = m_agentAnims[idx];
    if (anim.active && m_nav)
        m_nav->setOffMeshConnectionOccupied(anim.polyRef, false);
    anim.active = 0;
}

// Shrinks the corridor to the polygon underfoot. Clearing movePending also cancels a recorded
// request, which the next update then removes.
void dtCrowd::resetMoveTarget(int idx)
{
    if (!validSlot(idx))
        return;
    dtCrowdAgent& ag = m_agents[idx];
    ag.ncorners = 0;
    ag.movePending = 0;
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    dtVset(ag.dvel, 0, 0, 0);
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    clearLinkIfActive(idx);
}

// Installs a path found by the caller. It is accepted only if it can be joined to the polygon the
// agent stands in; otherwise the agent goes idle with a one-polygon corridor marked invalid.
void dtCrowd::setPath(int idx, const float* target, const dtPolyRef* path, int npath, bool partial)
{
    if (!validSlot(idx) || !isFinite3(target) || npath < 0 || (npath > 0 && !path))
        return;
    dtCrowdAgent& ag = m_agents[idx];
    clearLinkIfActive(idx);
    ag.ncorners = 0;
    const dtPolyRef current = ag.corridor.getFirstPoly();
    const auto giveUp = [&]() {
        ag.corridor.reset(current, ag.npos);
        ag.corridor.setValid(false);
        ag.state = DT_CROWDAGENT_STATE_IDLE;
    };
    if (npath == 0)
    {
        giveUp();
        return;
    }
    // Polygons before the agent's own are cut off: path 5, 6, 7 with the agent in 6 leaves 6, 7.
    // An agent without a current polygon takes the path from its beginning.
    int start = current ? -1 : 0;
    for (int i = 0; i < npath && start < 0; ++i)
        if (path[i] == current)
            start = i;
    if (start >= 0)
    {
        ag.corridor.setCorridor(target, path + start, npath - start, partial);
        ag.state = DT_CROWDAGENT_STATE_WALKING;
        return;
    }
    const float far[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    // The agent's polygon is not on the path. The corridor is laid from the path's first polygon
    // and then moved to the agent's position; it is kept only if that brings its front back to the
    // agent's polygon.
    ag.corridor.reset(path[0], far);
    ag.corridor.setCorridor(target, path, npath, partial);
    ag.corridor.movePosition(ag.npos, m_navquery, getFilter(idx));
    if (ag.corridor.getFirstPoly() == current)
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    else
        giveUp();
}

// Ends a crossing, whether traverseLinks reached the far end or the caller moved the agent itself.
// The agent is set walking with zero velocity even if it was not on a link.
void dtCrowd::completeOffMeshLink(int idx)
{
    if (!validSlot(idx))
        return;
    dtCrowdAgent& ag = m_agents[idx];
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    dtVset(ag.vel, 0, 0, 0);
    clearLinkIfActive(idx);
}

// The path stays in place: steer gives a stopped agent zero speed, and traverseLinks holds it
// where it is on a link.
void dtCrowd::setAgentStopped(int idx)
{
    if (validSlot(idx))
        m_agents[idx].stopped = 1;
}

void dtCrowd::clearAgentStopped(int idx)
{
    if (validSlot(idx))
        m_agents[idx].stopped = 0;
}

void dtCrowd::invalidatePath(int idx)
{
    if (validSlot(idx))
        m_agents[idx].corridor.setStale(true);
}

void dtCrowd::setAgentVelocity(int idx, const float* vel)
{
    if (validSlot(idx) && isFinite3(vel))
        dtVcopy(m_agents[idx].vel, vel);
}

// Writes only npos. The corridor follows in the next update's constrainToSurface, whereas
// moveAgentAlongSurface moves both at once.
void dtCrowd::setAgentPosition(int idx, const float* pos)
{
    if (validSlot(idx) && isFinite3(pos))
        dtVcopy(m_agents[idx].npos, pos);
}

// Before corners have been found, the end of the corridor stands in for the next corner.
void dtCrowd::getSteeringTarget(const dtCrowdAgent* ag, float* target) const
{
    dtVcopy(target, ag->ncorners > 0 ? ag->cornerVerts : ag->corridor.getTarget());
}

// The position is read back from the corridor, so the agent ends where the surface let it go,
// which may be short of target.
void dtCrowd::moveAgentAlongSurface(int idx, const float* target)
{
    if (!validSlot(idx) || !isFinite3(target) || !m_navquery)
        return;
    dtCrowdAgent& ag = m_agents[idx];
    ag.corridor.movePosition(target, m_navquery, getFilter(idx));
    dtVcopy(ag.npos, ag.corridor.getPos());
}
