#pragma once

class Animation;
class Renderer;

// What a renderer tells the animation that culls by its visibility. The
// animation subsystem installs the implementation; until then nothing listens.
class AnimationCullingHooks
{
public:
    virtual ~AnimationCullingHooks() = default;
    virtual void SetVisible(Animation&, bool) {}
    // Whether any of the animation's culling renderers is still visible.
    virtual void UpdateVisibilityFromRenderers(Animation&) {}
    virtual void RendererRemoved(Animation&, Renderer&) {}
};
