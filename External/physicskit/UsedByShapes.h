#pragma once

#include <cstdint>

namespace physicskit {

// Meshes and skeletons that shapes point at. The SDK refuses to release one
// while a shape still uses it, so no shape is left pointing at freed data.
class UsedByShapes {
public:
    void addUser() { ++m_Users; }
    void removeUser() { --m_Users; }
    bool inUse() const { return m_Users > 0; }

private:
    std::uint32_t m_Users = 0;
};

}  // namespace physicskit
