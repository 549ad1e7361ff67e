#pragma once

class Component;
class GameObject;
struct AABB;

// What engine-core code asks of mesh filters and renderers, whose data belongs
// to the rendering subsystem. That subsystem installs its implementation when
// it starts; until then the calls do nothing.
class MeshRendererAccess
{
public:
    virtual ~MeshRendererAccess() = default;
    // meshInstanceID 0 clears the mesh; the filter hands the mesh on to its
    // game object's renderer.
    virtual void SetSharedMesh(Component& meshFilter, int meshInstanceID);
    // The instance ID of the filter's mesh; 0 without one.
    virtual int GetSharedMesh(Component& meshFilter);
    // The renderer's material list must already hold index.
    virtual void SetMaterial(Component& renderer, int materialInstanceID, int index);
    // The renderer's bounds in the object's local space, else its mesh filter's
    // mesh bounds; false when it has neither.
    virtual bool CalculateObjectBounds(GameObject& gameObject, AABB& outBounds);
};

// Null restores the default, which does nothing.
void SetMeshRendererAccess(MeshRendererAccess* access);
MeshRendererAccess& GetMeshRendererAccess();
