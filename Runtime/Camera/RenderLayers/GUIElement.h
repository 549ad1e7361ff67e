#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"

class Camera;
class Transform;

// A flat screen element placed by its game object's transform: x and y of the
// world position in viewport units, the local z as its draw and hit order.
// Cameras with a GUILayer draw every enabled element of the scene.
class GUIElement : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 133;
    static constexpr const char* kClassName = "GUIElement";
    static constexpr bool kIsAbstract = true;

    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Only queue the change; it takes effect at the next GUI layer drawing.
    void AddToManager() override;
    void RemoveFromManager() override;

    // cameraRect is the drawing camera's pixel rectangle.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Left and bottom edges inside, right and top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    // The transform's local z; 0 without a transform.
    float GetDepth() const;
    // 1 << layer of the game object, 0 for layers past 31 or without one.
    unsigned GetLayerBit() const;

protected:
    Transform* GetTransform() const;
};

// The script entries: the camera's pixel rectangle, or the window's at its
// origin without a camera.
bool GUIElementHitTest(GUIElement& element, const Vector2f& screenPosition, const Camera* camera);
Rectf GUIElementGetScreenRect(GUIElement& element, const Camera* camera);
