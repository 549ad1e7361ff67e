/*
 * Gives an occlusion area its defaults, a unit box at the origin serving as both volumes, and
 * registers its renamed field.
 */
#include "Runtime/Camera/PVSVolume.h"

#include "Runtime/Serialize/TransferNameConversions.h"

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

void OcclusionArea::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_Resolution", "m_TargetResolution");
}

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_TargetResolution = 0;
    m_IsViewVolume = true;
    m_IsTargetVolume = true;
}
