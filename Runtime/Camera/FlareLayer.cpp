/*
 * Registers the game object's camera with the flare manager and remembers that pointer, so removal
 * erases the same camera's fades without looking the component up again.
 */
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"

void FlareLayer::AddToManager()
{
    const GameObject* gameObject = GetGameObject();
    m_Camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (m_Camera != nullptr)
        GetFlareManager().AddCamera(*m_Camera);
}

void FlareLayer::RemoveFromManager()
{
    if (m_Camera != nullptr)
        GetFlareManager().RemoveCamera(*m_Camera);
    m_Camera = nullptr;
}
