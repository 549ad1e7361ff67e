#pragma once

#include <cstdint>
#include <map>

// Vertex-array objects of one buffer, by the source mask of the channel
// bindings they were set up for.
using GLVertexArrayCache = std::map<std::uint32_t, unsigned>;

// What binding a buffer's vertex-array object gave the draw.
enum class VertexArrayUse
{
    // The cached object is bound, its arrays set up.
    kReady,
    // A new object is bound: its arrays need setting up.
    kNeedsSetup,
    // The context made no object (Mesa's ES 1.1 contexts refuse one although
    // they list the extension): none is bound, the arrays are set up as
    // without objects.
    kUnavailable,
};

// Binds the cached vertex-array object for sourceMask through the calling
// device's own table, or makes, caches and binds a new one. A new object
// starts with every array off, which forgetEnabledArrays tells the device's
// own bookkeeping before the object is bound.
template <class GL, class ForgetEnabledArrays>
VertexArrayUse BindCachedVertexArray(GL& gl, GLVertexArrayCache& cache, std::uint32_t sourceMask,
                                     ForgetEnabledArrays forgetEnabledArrays)
{
    auto found = cache.find(sourceMask);
    if (found != cache.end())
    {
        // Name 0 remembers a refusal: the context is not asked again.
        if (found->second == 0)
            return VertexArrayUse::kUnavailable;
        gl.BindVertexArrayOES(found->second);
        return VertexArrayUse::kReady;
    }
    gl.BindVertexArrayOES(0);
    unsigned name = 0;
    gl.GenVertexArraysOES(1, &name);
    cache[sourceMask] = name;
    if (name == 0)
        return VertexArrayUse::kUnavailable;
    forgetEnabledArrays();
    gl.BindVertexArrayOES(name);
    return VertexArrayUse::kNeedsSetup;
}
