/*
 * Guards a material's values and blends the values of two materials in contact. loadFromDesc and
 * the setters generated here all end in accept, which takes over a whole valid descriptor or
 * reports an error and leaves the old one alone. A refused value therefore never leaves the
 * material half changed.
 */
#include "External/physicskit/Material.h"

#include <algorithm>

#include "External/physicskit/Scene.h"

namespace physicskit {

bool MaterialDesc::isValid() const
{
    const bool finite = isFinite(dynamicFriction) && isFinite(staticFriction) && isFinite(restitution) &&
                        isFinite(dynamicFrictionV) && isFinite(staticFrictionV) && isFinite(dirOfAnisotropy);
    // The modes are unsigned and ordered, so a single upper bound rejects unknown ones. Friction
    // may exceed 1, restitution may not.
    return finite && dynamicFriction >= 0 && staticFriction >= 0 && restitution >= 0 && restitution <= 1 &&
           dynamicFrictionV >= 0 && staticFrictionV >= 0 && frictionCombineMode <= CombineMax &&
           restitutionCombineMode <= CombineMax;
}

bool Material::accept(const MaterialDesc& candidate)
{
    if (!candidate.isValid()) {
        m_Scene.reportError(ErrorCode::InvalidParameter, "Material: invalid value refused", __FILE__, __LINE__);
        return false;
    }
    m_Desc = candidate;
    return true;
}

void Material::loadFromDesc(const MaterialDesc& desc) { accept(desc); }

// Each setter edits a copy, so one isValid covers all fields and a refused value never reaches
// m_Desc.
#define QUORVA_MATERIAL_SETTER(name, field, type) \
    void Material::name(type v)                   \
    {                                             \
        MaterialDesc candidate = m_Desc;          \
        candidate.field = v;                      \
        accept(candidate);                        \
    }

QUORVA_MATERIAL_SETTER(setDynamicFriction, dynamicFriction, float)
QUORVA_MATERIAL_SETTER(setStaticFriction, staticFriction, float)
QUORVA_MATERIAL_SETTER(setRestitution, restitution, float)
QUORVA_MATERIAL_SETTER(setDynamicFrictionV, dynamicFrictionV, float)
QUORVA_MATERIAL_SETTER(setStaticFrictionV, staticFrictionV, float)
QUORVA_MATERIAL_SETTER(setDirOfAnisotropy, dirOfAnisotropy, const Vec3&)
QUORVA_MATERIAL_SETTER(setFrictionCombineMode, frictionCombineMode, std::uint32_t)
QUORVA_MATERIAL_SETTER(setRestitutionCombineMode, restitutionCombineMode, std::uint32_t)

#undef QUORVA_MATERIAL_SETTER

float Material::effectiveFriction() const
{
    return (m_Desc.flags & MaterialFlagDisableFriction) ? 0.0f : m_Desc.dynamicFriction;
}

float combineMaterialValues(float a, float b, std::uint32_t modeA, std::uint32_t modeB)
{
    // With values 0.2 and 0.6, modes min and multiply give multiply, so 0.12; average would give
    // 0.4, min 0.2 and max 0.6.
    switch (std::max(modeA, modeB)) {
    case CombineMin:
        return std::min(a, b);
    case CombineMultiply:
        return a * b;
    case CombineMax:
        return std::max(a, b);
    // Average, and the fallback for a number that matches no case.
    default:
        return 0.5f * (a + b);
    }
}

}  // namespace physicskit
