/*
 * Keeps a component's place in the per-frame passes in step with its enabled flag and its game
 * object: loading, deactivation and SetEnabled all end in UpdateEnabledState, which acts only on a
 * change.
 */
#include "Runtime/GameCode/Behaviour.h"

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
}

void Behaviour::Update()
{
}

void Behaviour::FixedUpdate()
{
}

void Behaviour::LateUpdate()
{
}

bool Behaviour::HasActiveGameObject()
{
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    UpdateEnabledState(HasActiveGameObject());
}

void Behaviour::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // Passes false instead of asking the game object, which may still report itself active here.
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(HasActiveGameObject());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool wanted = active && GetEnabled();
    if (wanted == m_IsAdded)
        return;
    // Recorded before the virtual call, so a nested update sees the new state and does not join
    // twice.
    m_IsAdded = wanted;
    if (wanted)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
