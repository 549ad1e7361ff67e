/*
 * Advances the crowd by one time step. Data passes through each agent in a fixed order: requests
 * become corridors, corridors give corners, corners give the desired velocity dvel, avoidance
 * makes nvel of it, and integrate moves npos and brings vel towards nvel. Collisions then push
 * positions apart, and the result is tied back to the mesh surface. Neighbour indices are
 * positions in the active list built at the start, so they have meaning only within that update.
 * Agents on a link are not steered or integrated; traverseLinks carries them across.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kMaxNeighbourCandidates = 64;
constexpr int kMaxTempPath = 32;
constexpr int kCollisionPasses = 4;
constexpr float kTopologyOptimizationTime = 0.5f;

// DetourCrowd.cpp writes the requesting and adjusting states as the plain numbers 2 and 4, so
// these values must not change on their own.
enum MoveRequestState : unsigned char
{
    kRequestFailed = 0,
    kRequestValid = 1,
    kRequestRequesting = 2,
    kRequestWaitingForPath = 3,
    kRequestAdjust = 4,
};

// Height is left out, and two points on the same spot give a zero direction instead of a division
// by zero.
void horizontalDirection(float* dir, const float* from, const float* to)
{
    dtVset(dir, to[0] - from[0], 0.0f, to[2] - from[2]);
    const float len = dtVlen(dir);
    if (len > 0.0f)
        dtVscale(dir, dir, 1.0f / len);
}

// Horizontal distance to the goal, capped; the cap itself when the goal is
// beyond the corners in view.
float distanceToGoal(const dtCrowdAgent& ag, float cap)
{
    // With one corner or none the corridor's target is measured. With more, the last corner counts
    // only if it is flagged as the end of the path.
    const float* point = nullptr;
    if (ag.ncorners <= 1)
        point = ag.corridor.getTarget();
    else if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
        point = &ag.cornerVerts[(ag.ncorners - 1) * 3];
    if (!point)
        return cap;
    return dtMin(cap, dtVdist2D(ag.npos, point));
}

// Keeps the nearest candidates, in no particular order. In a full list holding 1, 9 and 4, a
// newcomer at 5 replaces the 9, while one at 10 is dropped.
void addNeighbour(dtCrowdNeighbour* neis, int& nneis, int maxNeis, int idx, float dist)
{
    if (nneis < maxNeis)
    {
        neis[nneis++] = {idx, dist};
        return;
    }
    int farthest = 0;
    for (int i = 1; i < nneis; ++i)
        if (neis[i].dist > neis[farthest].dist)
            farthest = i;
    if (dist < neis[farthest].dist)
        neis[farthest] = {idx, dist};
}

// Scopes a timed phase of the update.
class PhaseTimer
{
public:
    PhaseTimer(dtContext* context, dtTimerLabel label) : m_context(context), m_label(label)
    {
        if (m_context)
            m_context->startTimer(m_label);
    }
    ~PhaseTimer()
    {
        if (m_context)
            m_context->stopTimer(m_label);
    }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    dtContext* m_context;
    dtTimerLabel m_label;
};
}

// The order of the phases matters, since each reads what earlier ones wrote: neighbours before
// separation and avoidance, corners before link checks and steering, and collisions before the
// return to the surface.
void dtCrowd::update(float dt, dtCrowdAgentDebugInfo* debug, dtContext* context)
{
    m_velocitySampleCount = 0;
    const int debugIdx = debug ? debug->idx : -1;
    // Written as a negated comparison so that a NaN step is refused too. Dividing by dt at the end
    // needs it above zero.
    if (!m_navquery || !(dt > 0.0f) || !std::isfinite(dt))
        return;
    dtCrowdAgent** agents = m_activeAgents;
    const int nagents = getActiveAgents(agents, m_maxAgents);
    {
        PhaseTimer timer(context, DT_TIMER_CROWD_PATHFINDING);
        updateMoveRequests();
    }
    optimizeTopology(agents, nagents, dt);
    {
        PhaseTimer timer(context, DT_TIMER_CROWD_STEERING);
        findNeighbours(agents, nagents);
    }
    {
        PhaseTimer timer(context, DT_TIMER_CROWD_PATH_FOLLOWING);
        findCornersAndOptimize(agents, nagents, debug, debugIdx);
        checkPathValidity(agents, nagents);
        triggerOffMeshConnections(agents, nagents);
        steer(agents, nagents, dt);
    }
    {
        PhaseTimer timer(context, DT_TIMER_CROWD_STEERING);
        planVelocities(agents, nagents, debug, debugIdx);
    }
    {
        PhaseTimer timer(context, DT_TIMER_CROWD_INTEGRATION);
        integrate(agents, nagents, dt);
        handleCollisions(agents, nagents);
    }
    PhaseTimer timer(context, DT_TIMER_CROWD_PATH_FOLLOWING);
    constrainToSurface(agents, nagents);
    traverseLinks(agents, nagents, dt);
    // integrate stored the position before the step in reportedVel. The difference over dt gives
    // the speed really achieved, after collisions, walls and links: 0.3 moved in 0.1 seconds
    // reports 3.
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        float delta[3];
        dtVsub(delta, ag.npos, ag.reportedVel);
        dtVscale(ag.reportedVel, delta, 1.0f / dt);
    }
}

// Works in three passes: start or adjust requests, let the queue search, then collect results. As
// the queue runs between the first and last pass, a path can be requested and delivered in the
// same update.
void dtCrowd::updateMoveRequests()
{
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        MoveRequest& req = m_moveRequests[i];
        dtCrowdAgent& ag = m_agents[req.idx];
        // The agent was removed, or its move was cancelled, after the request was recorded.
        if (!ag.active || !ag.movePending)
        {
            req.state = kRequestFailed;
            continue;
        }
        const dtQueryFilter* filter = getFilter(req.idx);
        if (req.aref)
        {
            if (req.state == kRequestAdjust)
            {
                ag.corridor.moveTargetPosition(req.apos, m_navquery, filter);
                req.state = kRequestValid;
            }
            else
            {
                // The goal moved while its path was still to be found. It is walked over the
                // surface from its old place, and the polygons it crosses are added to temp, whose
                // last entry is the polygon the goal is now in.
                float result[3];
                dtPolyRef visited[DT_MAX_MOVE_VISITED];
                int nvisited = 0;
                if (dtStatusSucceed(m_navquery->moveAlongSurface(req.temp[req.ntemp - 1], req.pos, req.apos, filter,
                                                                 result, visited, &nvisited, DT_MAX_MOVE_VISITED)))
                {
                    req.ntemp = dtMergeCorridorEndMoved(req.temp, req.ntemp, kMaxTempPath, visited, nvisited);
                    dtVcopy(req.pos, result);
                }
                // Marks the adjustment as used, so a later update does not apply it again.
                req.aref = 0;
            }
        }
        if (req.state == kRequestRequesting)
        {
            const dtPolyRef first = ag.corridor.getFirstPoly();
            req.pathqRef = m_pathq.request(first, req.ref, ag.corridor.getPos(), req.pos, filter);
            // If the queue does not take the request, the state stays as it is and the next update
            // asks again.
            if (req.pathqRef != DT_PATHQ_INVALID)
            {
                // The old path is dropped and the agent's own position becomes its target while it
                // waits. The queued search starts from this same polygon, which lets
                // fetchPathResult join the two.
                ag.corridor.setCorridor(ag.corridor.getPos(), &first, 1, false);
                req.state = kRequestWaitingForPath;
            }
        }
    }

    // The iteration limit is shared by the queued searches, so a long search can take several
    // updates.
    m_pathq.update(m_maxPathIterations);

    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i].state == kRequestWaitingForPath)
            fetchPathResult(m_moveRequests[i]);

    for (int i = 0; i < m_moveRequestCount;)
    {
        MoveRequest& req = m_moveRequests[i];
        if (req.state != kRequestValid && req.state != kRequestFailed)
        {
            ++i;
            continue;
        }
        m_agents[req.idx].movePending = 0;
        // The last request fills the gap and i stays put, so the moved entry is examined next.
        // Order in the list is not kept.
        req = m_moveRequests[--m_moveRequestCount];
    }
}

// Joins a finished path to the agent's corridor. The request ends as valid or failed, or keeps
// waiting when the search has neither succeeded nor failed yet.
void dtCrowd::fetchPathResult(MoveRequest& req)
{
    dtCrowdAgent& ag = m_agents[req.idx];
    const dtStatus status = m_pathq.getRequestStatus(req.pathqRef);
    if (dtStatusFailed(status))
    {
        req.pathqRef = DT_PATHQ_INVALID;
        req.state = kRequestFailed;
        return;
    }
    if (!dtStatusSucceed(status))
        return;

    dtPolyRef* res = m_pathResult;
    int nres = 0;
    bool valid = dtStatusSucceed(m_pathq.getPathResult(req.pathqRef, res, &nres, m_maxPathResult)) && nres > 0;
    req.pathqRef = DT_PATHQ_INVALID;
    // The path leads to where the goal was when the search began; the trail in temp extends or
    // shortens its end to where the goal is now.
    if (valid && req.ntemp > 1)
        nres = dtMergeCorridorEndMoved(res, nres, m_maxPathResult, req.temp, req.ntemp);
    const dtPolyRef* path = ag.corridor.getPath();
    const int npath = ag.corridor.getPathCount();
    // The new path must begin in the polygon where the present corridor ends, otherwise the two
    // cannot be joined.
    if (valid && (npath == 0 || res[0] != path[npath - 1]))
        valid = false;
    if (valid && npath > 1)
    {
        // The corridor may have gained polygons while waiting, and those before the joint are put
        // in front. Corridor 1, 2, 3 and result 3, 7, 9 give a prefix of 2 and the path 1, 2, 3,
        // 7, 9. The tail is cut first, so the whole stays within the buffer.
        const int prefix = npath - 1;
        if (prefix + nres > m_maxPathResult)
            nres = m_maxPathResult - prefix;
        // The result has to move up before the prefix is written over its beginning, and the two
        // ranges can overlap, hence memmove.
        if (nres > 0)
            std::memmove(res + prefix, res, sizeof(dtPolyRef) * static_cast<std::size_t>(nres));
        std::memcpy(res, path, sizeof(dtPolyRef) * static_cast<std::size_t>(prefix));
        nres += prefix;
    }
    if (valid)
    {
        float target[3];
        dtVcopy(target, req.pos);
        // When the path ends in another polygon than the one requested, as a partial path does,
        // the target becomes the point of that last polygon closest to the goal.
        if (res[nres - 1] != req.ref &&
            m_navquery->closestPointOnPoly(res[nres - 1], req.pos, target) != DT_SUCCESS)
            valid = false;
        if (valid)
            ag.corridor.setCorridor(target, res, nres, dtStatusDetail(status, DT_PARTIAL_RESULT));
    }
    req.state = valid ? kRequestValid : kRequestFailed;
}

// Improves the corridor of at most one agent per update: the one that has waited longest, once it
// has waited half a second. Since its time then restarts, others that are due get their turn in
// later updates.
void dtCrowd::optimizeTopology(dtCrowdAgent** agents, int nagents, float dt)
{
    dtCrowdAgent* best = nullptr;
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        // Time does not build up for agents that are not walking or whose corridor has two
        // polygons or fewer.
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) ||
            ag.corridor.getPathCount() <= 2)
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= kTopologyOptimizationTime && (!best || ag.topologyOptTime > best->topologyOptTime))
            best = &ag;
    }
    if (!best)
        return;
    best->corridor.optimizePathTopology(m_navquery, getFilter(agentIndex(best)));
    best->topologyOptTime = 0;
}

// Gathers nearby agents and walls. The neighbour list made here also serves separation and
// collision handling.
void dtCrowd::findNeighbours(dtCrowdAgent** agents, int nagents)
{
    m_grid->clear();
    for (int i = 0; i < nagents; ++i)
    {
        const dtCrowdAgent& ag = *agents[i];
        const float r = ag.params.radius;
        // The item number is the position in the active list. The cast keeps it to 16 bits.
        m_grid->addItem(static_cast<unsigned short>(i), ag.npos[0] - r, ag.npos[2] - r, ag.npos[0] + r,
                        ag.npos[2] + r);
    }
    const dtMeshTile* tile = m_nav->getTile(0);
    // Agents farther apart in height than this are on different floors and ignore each other. The
    // value is read from the first tile; without one it is zero, and only agents at exactly the
    // same height are neighbours.
    const float height = tile && tile->header ? tile->header->walkableHeight : 0.0f;
    const int maxNeis = dtMin(nagents, DT_CROWDAGENT_MAX_NEIGHBOURS);
    unsigned short ids[kMaxNeighbourCandidates];
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        if (isOnLink(ag) || !(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
            continue;
        // A fast agent looks farther ahead. Radius 0.5 and speed 3.5 give a range of 7, so
        // neighbours are sought within 14 and walls within 7 plus the clearance.
        const float range = dtMax(ag.params.radius, 2.0f * dtVlen(ag.vel));
        const float queryRange = 2.0f * range;
        const int nids = m_grid->queryItems(ag.npos[0], ag.npos[2], queryRange, ids, kMaxNeighbourCandidates);
        ag.nneis = 0;
        for (int j = 0; j < nids; ++j)
        {
            if (ids[j] == i)
                continue;
            const dtCrowdAgent& other = *agents[ids[j]];
            const float distSqr = dtVdist2DSqr(ag.npos, other.npos);
            if (distSqr > dtSqr(queryRange) || dtSqr(ag.npos[1] - other.npos[1]) > dtSqr(height))
                continue;
            addNeighbour(ag.neis, ag.nneis, maxNeis, ids[j], distSqr);
        }

        // Corners are found later in the update, so the flags tested here come from the previous
        // one.
        const dtPathCorridor& corridor = ag.corridor;
        const bool trivial = corridor.getPathCount() == 0 || corridor.getFirstPoly() == corridor.getLastPoly() ||
                             (ag.ncorners > 0 &&
                              (ag.cornerFlags[0] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION)));
        // No walls are kept when the path is empty, begins and ends in the same polygon, or has
        // the goal or a link as its next corner. Otherwise they are gathered again only after the
        // agent has moved a quarter of its range from where they were last taken.
        if (trivial)
            ag.boundary.reset();
        else if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) >= dtSqr(range * 0.25f))
            ag.boundary.update(corridor.getFirstPoly(), ag.npos, range + ag.clearance, m_navquery,
                               getFilter(agentIndex(&ag)));
    }
}

void dtCrowd::findCornersAndOptimize(dtCrowdAgent** agents, int nagents, dtCrowdAgentDebugInfo* debug,
                                     int debugIdx)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        // A waiting agent keeps its old corners, which triggerOffMeshConnections needs to try the
        // link again.
        if (ag.state != DT_CROWDAGENT_STATE_WALKING)
            continue;
        const dtQueryFilter* filter = getFilter(agentIndex(&ag));
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                              DT_CROWDAGENT_MAX_CORNERS, m_navquery, filter);
        const bool isDebug = debug && debugIdx == i;
        if (isDebug)
        {
            dtVset(debug->optStart, 0, 0, 0);
            dtVset(debug->optEnd, 0, 0, 0);
        }
        if (!(ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) || ag.ncorners == 0)
            continue;
        // Aims at the second corner if there is one, otherwise at the only one.
        const float* target = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
        if (ag.ncorners >= 2)
        {
            const float* pos = ag.corridor.getPos();
            // Cutting the first corner pays only if the straight walk to the second costs less
            // than going by way of the first. With costs of 5 straight against 3 plus 4 the
            // shortcut is tried; over costly ground a straight cost of 8 leaves the corridor
            // alone.
            const float c1 = rayCost(ag.corridor.getFirstPoly(), pos, &ag.cornerVerts[3], filter);
            const float c2 = rayCost(ag.corridor.getFirstPoly(), pos, &ag.cornerVerts[0], filter);
            const float c3 = rayCost(ag.cornerPolys[0], &ag.cornerVerts[0], &ag.cornerVerts[3], filter);
            if (!(c1 < c2 + c3))
                continue;
        }
        // The search for a shortcut reaches 30 radii, which is 18 for a radius of 0.6.
        ag.corridor.optimizePathVisibility(target, ag.params.radius * 30.0f, m_navquery, filter);
        if (isDebug)
        {
            dtVcopy(debug->optStart, ag.corridor.getPos());
            dtVcopy(debug->optEnd, target);
        }
    }
}

float dtCrowd::rayCost(dtPolyRef startRef, const float* from, const float* to, const dtQueryFilter* filter) const
{
    float t = 0;
    float normal[3];
    unsigned int hitFlags = 0;
    float cost = 0;
    m_navquery->raycast(startRef, from, to, filter, &t, normal, &hitFlags, &cost);
    return cost;
}

// Checks only the part of the path the agent is about to use, up to the polygon of its next
// corner, and records the outcome in the corridor. A change farther along is noticed when the
// agent gets nearer.
void dtCrowd::checkPathValidity(dtCrowdAgent** agents, int nagents)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        const dtPolyRef* path = ag.corridor.getPath();
        const int npath = ag.corridor.getPathCount();
        dtPolyRef limit = 0;
        // Without a corner polygon the check stops at the second polygon of the path, or at the
        // first if it is the only one.
        if (ag.ncorners > 0 && ag.cornerPolys[0])
            limit = ag.cornerPolys[0];
        else if (npath > 0)
            limit = npath > 1 ? path[1] : path[0];
        if (!limit)
            continue;
        const dtQueryFilter* filter = getFilter(agentIndex(&ag));
        bool valid = true;
        for (int j = 0; j < npath && valid; ++j)
        {
            valid = m_navquery->isValidPolyRef(path[j], filter);
            if (path[j] == limit)
                break;
        }
        if (valid != ag.corridor.isValid())
            ag.corridor.setValid(valid);
    }
}

// Starts a link crossing for agents that have come close to one. The link must be the last corner
// in view.
void dtCrowd::triggerOffMeshConnections(dtCrowdAgent** agents, int nagents)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        if (isOnLink(ag))
            continue;
        const int last = ag.ncorners - 1;
        // The distance is horizontal and scales with the agent: a radius of 0.4 triggers within
        // 0.9.
        const bool nearLink = ag.ncorners > 0 && (ag.cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
                              dtVdist2DSqr(&ag.cornerVerts[last * 3], ag.npos) < dtSqr(ag.params.radius * 2.25f);
        if (!nearLink)
        {
            // The link is no longer near or no longer on the path, so the agent resumes walking.
            if (ag.state == DT_CROWDAGENT_STATE_WAITING_OFFMESH)
                ag.state = DT_CROWDAGENT_STATE_WALKING;
            continue;
        }
        // Set before the link is examined, so a closed or occupied link leaves the agent waiting.
        // steer holds it at zero speed, and each later update tries again.
        ag.state = DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        const dtPolyRef connection = ag.cornerPolys[last];
        unsigned short linkState = 0;
        if (dtStatusFailed(m_nav->getOffMeshConnectionState(connection, &linkState)) ||
            !(linkState & DT_OFFMESH_ACTIVATED) || (linkState & DT_OFFMESH_OCCUPIED))
            continue;
        const int idx = agentIndex(&ag);
        dtCrowdAgentAnimation& anim = m_agentAnims[idx];
        dtPolyRef refs[2];
        // Takes the corridor past the link and fills in its two end points. If that fails the
        // agent goes on waiting and the link is not claimed.
        if (!ag.corridor.moveOverOffmeshConnection(connection, refs, anim.startPos, anim.endPos, m_navquery))
            continue;
        // Claimed at once, so an agent later in this loop finds the link taken. clearLinkIfActive
        // gives it back by way of polyRef.
        m_nav->setOffMeshConnectionOccupied(connection, true);
        dtVcopy(anim.initPos, ag.npos);
        anim.polyRef = connection;
        anim.t = 0.0f;
        anim.tmax = dtVdist2D(anim.startPos, anim.endPos);
        anim.active = 1;
        ag.state = DT_CROWDAGENT_STATE_OFFMESH;
        // Corners and neighbours belong to the place the agent is leaving; empty lists keep later
        // phases from using them.
        ag.ncorners = 0;
        ag.nneis = 0;
    }
}

// Sets the desired velocity: a direction from the corners, a speed from the distance to the goal,
// and then a push away from close neighbours.
void dtCrowd::steer(dtCrowdAgent** agents, int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING && ag.state != DT_CROWDAGENT_STATE_WAITING_OFFMESH)
            continue;
        ag.directVelocity = 0;
        const bool waiting = ag.state == DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        float dir[3] = {0, 0, 0};
        if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
        {
            if (ag.ncorners > 0)
            {
                const float* p0 = &ag.cornerVerts[0];
                const float* p1 = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
                float dir0[3] = {p0[0] - ag.npos[0], 0, p0[2] - ag.npos[2]};
                float dir1[3] = {p1[0] - ag.npos[0], 0, p1[2] - ag.npos[2]};
                const float len0 = dtVlen(dir0);
                const float len1 = dtVlen(dir1);
                if (len1 > 0.001f)
                    dtVscale(dir1, dir1, 1.0f / len1);
                const float zero[3] = {0, 0, 0};
                // Half the first leg's length, taken along the direction of the second corner, is
                // subtracted, which makes the agent swing wide before a turn. From the origin with
                // corners at (4, 0) and (4, 3), it steers along (2.4, -1.2). With one corner both
                // directions are equal and the result points straight at it.
                const float blended[3] = {dir0[0] - dir1[0] * len0 * 0.5f, 0, dir0[2] - dir1[2] * len0 * 0.5f};
                horizontalDirection(dir, zero, blended);
            }
        }
        else if (!waiting)
        {
            if (ag.ncorners > 0)
                horizontalDirection(dir, ag.npos, &ag.cornerVerts[0]);
            else if (ag.corridor.getPathCount() > 0)
                horizontalDirection(dir, ag.npos, ag.corridor.getTarget());
        }

        float speed = 0.0f;
        if (!ag.stopped && !waiting)
        {
            speed = ag.params.maxSpeed;
            const float slowDownRadius = ag.params.radius * 2.0f;
            // The distance is capped at the slow-down radius, so a result equal to the radius
            // means the goal is not near yet.
            const float dist = distanceToGoal(ag, slowDownRadius);
            const float step = dt * dtVlen(ag.vel);
            // Arrival: the goal lies within the next step, so the agent is put on it instead of
            // overshooting. The second test serves fast agents whose step exceeds the slow-down
            // radius. With radius 0.5, a step of 2 and the goal at 1.5, the capped distance is 1
            // and fails the first test, but 1.5 is below the step.
            if ((dist < step + 0.0001f && dist < slowDownRadius) ||
                (slowDownRadius < step && distanceToGoal(ag, step) < step))
            {
                speed = 0.0f;
                ag.corridor.snapToEnd();
                dtVset(ag.vel, 0, 0, 0);
                dtVcopy(ag.npos, ag.corridor.getPos());
                ag.boundary.reset();
                ag.directVelocity = 1;
            }
            else if (dist < slowDownRadius)
            {
                // Full speed holds down to a third of the slow-down radius and then falls off
                // evenly. With radius 0.5 a goal 0.2 away gives 0.6 of the maximum speed.
                speed *= dtMin(1.0f, 3.0f * dist / slowDownRadius);
                ag.boundary.reset();
                ag.directVelocity = 1;
            }
        }
        ag.desiredSpeed = speed;
        dtVscale(ag.dvel, dir, speed);

        if (!(ag.params.updateFlags & DT_CROWD_SEPARATION))
            continue;
        // Neighbours push only within 2.5 radii, and more strongly the closer they are. With
        // radius 0.4 the limit is 1, and a neighbour at 0.5 gets a weight of 0.7 times 0.75, or
        // 0.525.
        const float separationDist = ag.params.radius * 2.5f;
        float disp[3] = {0, 0, 0};
        float count = 0.0f;
        for (int j = 0; j < ag.nneis; ++j)
        {
            const dtCrowdAgent& nei = *agents[ag.neis[j].idx];
            float diff[3] = {ag.npos[0] - nei.npos[0], 0, ag.npos[2] - nei.npos[2]};
            const float distSqr = dtVlenSqr(diff);
            // Agents on almost the same spot have no usable direction between them;
            // handleCollisions parts those.
            if (distSqr < 0.00001f || distSqr > dtSqr(separationDist))
                continue;
            const float dist = std::sqrt(distSqr);
            const float weight = 0.7f * (1.0f - dtSqr(dist / separationDist));
            dtVmad(disp, disp, diff, weight / dist);
            count += 1.0f;
        }
        if (count > 0.0001f)
        {
            // The push is averaged, so a crowd of neighbours does not add up to a larger one than
            // a single neighbour could give.
            dtVmad(ag.dvel, ag.dvel, disp, 1.0f / count);
            const float speedSqr = dtVlenSqr(ag.dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            if (speedSqr > desiredSqr)
                dtVscale(ag.dvel, ag.dvel, desiredSqr / speedSqr);
        }
    }
}

// Turns the desired velocity into nvel by sampling velocities against neighbours and walls.
// Without the avoidance flag dvel is passed on unchanged.
void dtCrowd::planVelocities(dtCrowdAgent** agents, int nagents, dtCrowdAgentDebugInfo* debug, int debugIdx)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        if (isOnLink(ag))
            continue;
        if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
        {
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        // One query object serves the whole crowd, so the previous agent's obstacles have to go
        // first.
        m_obstacleQuery->reset();
        for (int j = 0; j < ag.nneis; ++j)
        {
            const dtCrowdAgent& nei = *agents[ag.neis[j].idx];
            m_obstacleQuery->addCircle(nei.npos, nei.params.radius, nei.vel, nei.dvel);
        }
        for (int j = 0; j < ag.boundary.getSegmentCount(); ++j)
        {
            const float* s = ag.boundary.getSegment(j).s;
            // Walls that have the agent on their negative side are left out.
            if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f)
                continue;
            m_obstacleQuery->addSegment(s, s + 3, ag.boundary.getSegment(j).solid);
        }
        dtObstacleAvoidanceDebugData* vod = debug && debugIdx == i ? debug->vod : nullptr;
        // A type beyond the last set uses the last set: 12 is read as 7.
        const dtObstacleAvoidanceParams& params =
            m_obstacleQueryParams[dtMin<int>(ag.params.obstacleAvoidanceType, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1)];
        // getFilter has just set this to the agent's clearance, so walls get a radius of their
        // own, apart from the body radius used for neighbours.
        const float wallRadius = getFilter(agentIndex(&ag))->getAgentRadius();
        float target[3];
        getSteeringTarget(&ag, target);
        const int ns =
            params.gridSize != 0
                ? m_obstacleQuery->sampleVelocityGrid(ag.npos, ag.params.radius, wallRadius, ag.desiredSpeed, ag.vel,
                                                      ag.dvel, target, ag.nvel, &params, vod)
                : m_obstacleQuery->sampleVelocityAdaptive(ag.npos, ag.params.radius, wallRadius, ag.desiredSpeed,
                                                          ag.vel, ag.dvel, target, ag.nvel, &params, vod);
        m_velocitySampleCount += ns;
    }
}

// Moves each agent by its velocity and then changes that velocity, so the result of this update's
// avoidance first shows in the position one update later. Agents near their goal are the
// exception.
void dtCrowd::integrate(dtCrowdAgent** agents, int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        // Stored before the link check, so agents on links get a reported velocity as well.
        dtVcopy(ag.reportedVel, ag.npos);
        if (isOnLink(ag))
            continue;
        // Near the goal dvel takes effect at once; the acceleration limit could carry the agent
        // past the goal.
        if (ag.directVelocity)
        {
            dtVcopy(ag.nvel, ag.dvel);
            dtVcopy(ag.vel, ag.dvel);
            dtVmad(ag.npos, ag.npos, ag.dvel, dt);
            continue;
        }
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float len = dtVlen(dv);
        // Limits the change of velocity: an acceleration of 8 over 0.05 seconds allows 0.4, so a
        // wanted change of 1 is scaled to 0.4 of itself.
        const float maxDelta = ag.params.maxAcceleration * dt;
        if (len > maxDelta)
            dtVscale(dv, dv, maxDelta / len);
        dtVadd(ag.vel, ag.vel, dv);
    }
}

// Pushes overlapping agents apart in four small passes. Each pass works out the displacements from
// unchanged positions and then applies them together, so the order of the agents does not affect
// the result.
void dtCrowd::handleCollisions(dtCrowdAgent** agents, int nagents)
{
    for (int pass = 0; pass < kCollisionPasses; ++pass)
    {
        for (int i = 0; i < nagents; ++i)
        {
            dtCrowdAgent& ag = *agents[i];
            if (isOnLink(ag))
                continue;
            dtVset(ag.disp, 0, 0, 0);
            float count = 0.0f;
            for (int j = 0; j < ag.nneis; ++j)
            {
                const dtCrowdAgent& nei = *agents[ag.neis[j].idx];
                float diff[3] = {ag.npos[0] - nei.npos[0], 0, ag.npos[2] - nei.npos[2]};
                const float radii = ag.params.radius + nei.params.radius;
                const float distSqr = dtVlenSqr(diff);
                if (distSqr >= dtSqr(radii))
                    continue;
                // Each agent takes half the overlap, softened by 0.7. With radii adding up to 1
                // and centres 0.6 apart, each moves 0.14, which leaves 0.88 for the next pass.
                // Dividing by the distance makes a unit vector of diff.
                const float dist = std::sqrt(distSqr);
                float weight = 0.0f;
                if (dist < 0.0001f)
                {
                    // Agents on the same spot part sideways to their heading,
                    // each pair in opposite directions.
                    if (agentIndex(&nei) < agentIndex(&ag))
                        dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
                    else
                        dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
                    weight = 0.01f;
                }
                else
                    weight = (1.0f / dist) * (0.5f * (radii - dist)) * 0.7f;
                dtVmad(ag.disp, ag.disp, diff, weight);
                count += 1.0f;
            }
            // Averaging keeps an agent pressed from several sides from being thrown out by the sum
            // of the pushes.
            if (count > 0.0001f)
                dtVscale(ag.disp, ag.disp, 1.0f / count);
        }
        for (int i = 0; i < nagents; ++i)
            if (!isOnLink(*agents[i]))
                dtVadd(agents[i]->npos, agents[i]->npos, agents[i]->disp);
    }
}

// Integration and collisions moved npos freely. The corridor now walks over the surface towards
// it, and the position it reaches replaces npos, so walls stop the agent here and its height comes
// from the mesh.
void dtCrowd::constrainToSurface(dtCrowdAgent** agents, int nagents)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        if (isOnLink(ag))
            continue;
        ag.corridor.movePosition(ag.npos, m_navquery, getFilter(agentIndex(&ag)));
        dtVcopy(ag.npos, ag.corridor.getPos());
    }
}

// Carries agents over links in two stretches: first from where they stood to the start of the
// link, then on to its end. This runs after constrainToSurface, which leaves these agents out.
void dtCrowd::traverseLinks(dtCrowdAgent** agents, int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        dtCrowdAgent& ag = *agents[i];
        const int idx = agentIndex(&ag);
        dtCrowdAgentAnimation& anim = m_agentAnims[idx];
        if (ag.stopped || !anim.active || !(ag.params.updateFlags & DT_CROWD_AUTO_TRAVERSE_OFFMESH))
            continue;
        // t counts distance at twice the maximum speed: 3.5 over 0.1 seconds adds 0.7.
        anim.t += dt * 2.0f * ag.params.maxSpeed;
        if (anim.t > anim.tmax)
        {
            anim.t = anim.tmax;
            // Releases the link and sets the agent walking; the next update treats it as an
            // ordinary agent again.
            completeOffMeshLink(idx);
            continue;
        }
        // Length of the first stretch, at most 15 percent of the link. A link of 4 and a radius of
        // 0.6 give the smaller of 1.35 and 0.6, so the agent reaches the start point at t = 0.6
        // and the end at t = 4.
        const float ta = dtMin(ag.params.radius * 2.25f, anim.tmax * 0.15f);
        if (anim.t < ta)
            dtVlerp(ag.npos, anim.initPos, anim.startPos, dtClamp(anim.t / ta, 0.0f, 1.0f));
        else
            dtVlerp(ag.npos, anim.startPos, anim.endPos, dtClamp((anim.t - ta) / (anim.tmax - ta), 0.0f, 1.0f));
        // The position is set directly, so the velocities are cleared; neighbours that avoid this
        // agent then see it as standing still.
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.dvel, 0, 0, 0);
    }
}
