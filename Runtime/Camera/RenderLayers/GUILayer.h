#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Vector3.h"

class Camera;
class GUIElement;

// Put next to a camera, it makes the camera draw the scene's GUI elements
// over its picture, and tells which element lies under a screen point.
class GUILayer final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 92;
    static constexpr const char* kClassName = "GUILayer";
    static constexpr bool kIsAbstract = false;

    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // The camera looks the layer up when it renders.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The element registry lives from class start-up to clean-up.
    static void InitializeClass();
    static void CleanupClass();

    // Draws the registered elements in the camera's culling mask, lowest
    // local z first, after applying the queued joins and leaves.
    void RenderGUILayer();
    // The element under a screen point (z ignored): the greatest local z,
    // the lowest instance ID among equals; layer 2 is never hit. Null
    // outside the camera's viewport or without a camera.
    GUIElement* HitTest(const Vector3f& screenPosition);

private:
    Camera* GetCamera() const;
};
