/*
 * Installs itself as the mesh renderer access on construction and answers every bounds query with
 * the same box, whichever object is asked about.
 */
#pragma once

#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Geometry/AABB.h"

// Object bounds as the rendering subsystem would report them, installed
// while it lives.
class FixedObjectBounds final : public MeshRendererAccess
{
public:
    explicit FixedObjectBounds(const AABB& bounds) : m_Bounds(bounds) { SetMeshRendererAccess(this); }
    // Installs null, not what was there before, so two of these must not overlap in lifetime.
    ~FixedObjectBounds() override { SetMeshRendererAccess(nullptr); }
    FixedObjectBounds(const FixedObjectBounds&) = delete;
    FixedObjectBounds& operator=(const FixedObjectBounds&) = delete;
    void SetSharedMesh(Component&, int) override {}
    void SetMaterial(Component&, int, int) override {}
    bool CalculateObjectBounds(GameObject&, AABB& outBounds) override
    {
        outBounds = m_Bounds;
        return true;
    }

private:
    AABB m_Bounds;
};
