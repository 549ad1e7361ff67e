/*
 * Loading, SetOpen and deactivation each work out whether the gate is open and hand the result to
 * the scene.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/Camera/MirunScene.h"

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

void OcclusionPortal::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    PushGateState(IsGateOpen());
}

void OcclusionPortal::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // Passes true outright: a closed door must stop blocking once deactivated, whatever m_Open
    // holds.
    PushGateState(true);
}

bool OcclusionPortal::IsGateOpen() const
{
    return IsActive() ? m_Open : true;
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    PushGateState(IsGateOpen());
}

void OcclusionPortal::PushGateState(bool open) const
{
    if (gateIndex == -1)
        return;
    if (Mirun::Scene* scene = GetScene())
        scene->SetPortalOpen(gateIndex, open);
}
