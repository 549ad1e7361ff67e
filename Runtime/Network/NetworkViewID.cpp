/*
 * Turns a view ID into readable text, with ToString wrapping what Format writes into a stack
 * buffer.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

std::size_t NetworkViewID::Format(char (&text)[kTextCapacity]) const
{
    // The longest text, a scene ID with two ten-digit numbers, takes 44 characters, so nothing is
    // cut.
    const int length =
        m_Type == kScene ? std::snprintf(text, sizeof text, "SceneID: %lu Level Prefix: %lu",
                                         static_cast<unsigned long>(m_ID), static_cast<unsigned long>(m_LevelPrefix))
                         : std::snprintf(text, sizeof text, "AllocatedID: %ld", static_cast<long>(m_ID));
    return static_cast<std::size_t>(length);
}

std::string NetworkViewID::ToString() const
{
    char text[kTextCapacity];
    return std::string(text, Format(text));
}
