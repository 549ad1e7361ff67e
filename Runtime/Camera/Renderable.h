#pragma once

// Something that draws itself when the render loops reach its render queue
// (projectors, the halo manager), registered with the render manager.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable() = 0;
};
