/*
 * Builds filters with no excluded flags and area costs of 1, making getCost plain distance.
 */
#include "External/Recast/Detour/DetourQueryFilter.h"

dtQueryFilter::dtQueryFilter() : dtQueryFilter(0xFFFFFFFFu) {}

dtQueryFilter::dtQueryFilter(unsigned int includeFlags)
    : m_includeFlags(includeFlags), m_excludeFlags(0), m_agentRadius(0.0f)
{
    for (float& cost : m_areaCost)
        cost = 1.0f;
}
