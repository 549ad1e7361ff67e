#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The name all peers agree on for one network view: a scene ID (placed in a
// level, stamped with the level prefix) or an allocated one (handed out at
// run time; its prefix is always 0). All zero is the unassigned ID.
struct NetworkViewID {
    static constexpr std::uint32_t kAllocated = 0;
    static constexpr std::uint32_t kScene = 1;

    std::uint32_t m_LevelPrefix = 0;
    std::uint32_t m_ID = 0;
    std::uint32_t m_Type = kAllocated;

    static NetworkViewID Unassigned() { return {}; }
    static NetworkViewID Scene(std::uint32_t id, std::uint32_t levelPrefix) { return {levelPrefix, id, kScene}; }
    static NetworkViewID Allocated(std::uint32_t id) { return {0, id, kAllocated}; }

    bool IsUnassigned() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>".
    std::string ToString() const;
    // The same text into the buffer, which always has room for it; its length.
    static constexpr std::size_t kTextCapacity = 64;
    std::size_t Format(char (&text)[kTextCapacity]) const;

    friend bool operator==(const NetworkViewID&, const NetworkViewID&) = default;
};
