#pragma once

#include <cstdint>

#include "External/physicskit/Descriptors.h"

namespace physicskit {

class Scene;

// Surface values shared by the shapes that carry its index. The solver uses
// the dynamic friction; static and anisotropic values are kept and returned.
class Material {
public:
    Material(Scene& scene, std::uint16_t index, const MaterialDesc& desc) : m_Scene(scene), m_Index(index), m_Desc(desc) {}

    Scene& getScene() const { return m_Scene; }
    std::uint16_t getMaterialIndex() const { return m_Index; }

    // Refuses an invalid descriptor with an error report and keeps the old values.
    void loadFromDesc(const MaterialDesc& desc);
    void saveToDesc(MaterialDesc& desc) const { desc = m_Desc; }

    void setDynamicFriction(float v);
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    void setStaticFriction(float v);
    float getStaticFriction() const { return m_Desc.staticFriction; }
    void setRestitution(float v);
    float getRestitution() const { return m_Desc.restitution; }
    void setDynamicFrictionV(float v);
    float getDynamicFrictionV() const { return m_Desc.dynamicFrictionV; }
    void setStaticFrictionV(float v);
    float getStaticFrictionV() const { return m_Desc.staticFrictionV; }
    void setDirOfAnisotropy(const Vec3& v);
    Vec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void setFlags(std::uint32_t flags) { m_Desc.flags = flags; }
    std::uint32_t getFlags() const { return m_Desc.flags; }
    void setFrictionCombineMode(std::uint32_t mode);
    std::uint32_t getFrictionCombineMode() const { return m_Desc.frictionCombineMode; }
    void setRestitutionCombineMode(std::uint32_t mode);
    std::uint32_t getRestitutionCombineMode() const { return m_Desc.restitutionCombineMode; }

    // Friction the solver applies, zero when friction is switched off.
    float effectiveFriction() const;

private:
    bool accept(const MaterialDesc& candidate);

    Scene& m_Scene;
    std::uint16_t m_Index;
    MaterialDesc m_Desc;
};

// Combines the values of two touching materials. The two materials' modes
// compete and the higher one (average < min < multiply < max) wins.
float combineMaterialValues(float a, float b, std::uint32_t modeA, std::uint32_t modeB);

}  // namespace physicskit
