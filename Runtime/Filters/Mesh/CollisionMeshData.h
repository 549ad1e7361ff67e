#pragma once

// A mesh's cooked physics meshes. Cooking arrives with the collision mesh
// work; until then the mesh holds an empty one and every step is a no-op.
class CollisionMeshData
{
public:
    void MarkDirty() {}
    // On the loading thread: cook what the mesh's usage flags ask for.
    void PreCook(int /*usageFlags*/) {}
    void AwakeFromLoad(int /*awakeMode*/) {}
    void Release() {}
};
