#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class Renderer;

// Kept inside every animation that culls by bounds; the scene links it into
// its animation list while the animation culls that way.
struct AnimationCullingRecord
{
    explicit AnimationCullingRecord(Animation* owner) : animation(owner) {}

    Animation* animation;
    IntrusiveListNode<AnimationCullingRecord> link {this};
    bool visibleThisCull = false;
};

// What renderers and the scene's culling tell the animations that cull by
// renderer visibility or by bounds, and ask of them. The animation subsystem
// installs the implementation; until then nothing listens.
class AnimationCullingHooks
{
public:
    virtual ~AnimationCullingHooks() = default;
    virtual void SetVisible(Animation&, bool) {}
    // Whether any of the animation's culling renderers is still visible.
    virtual void UpdateVisibilityFromRenderers(Animation&) {}
    virtual void RendererRemoved(Animation&, Renderer&) {}
    // The local culling bounds of its culling type, in world space.
    virtual AABB GetWorldCullingBounds(Animation&) { return AABB::zero; }
};
