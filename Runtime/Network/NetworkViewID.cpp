#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (m_Type == kScene)
        std::snprintf(text, sizeof text, "SceneID: %lu Level Prefix: %lu", static_cast<unsigned long>(m_ID),
                      static_cast<unsigned long>(m_LevelPrefix));
    else
        std::snprintf(text, sizeof text, "AllocatedID: %ld", static_cast<long>(m_ID));
    return text;
}
