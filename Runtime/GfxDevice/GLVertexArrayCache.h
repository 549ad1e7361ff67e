#pragma once

#include <cstdint>
#include <map>

// Vertex-array objects of one buffer, by the source mask of the channel
// bindings they were set up for.
using GLVertexArrayCache = std::map<std::uint32_t, unsigned>;

// Binds the cached vertex-array object for sourceMask through the calling
// device's own table, or makes, caches and binds a new one. A new object
// starts with every array off, which forgetEnabledArrays tells the device's
// own bookkeeping before the object is bound. True when the new object's
// arrays still need setting up.
template <class GL, class ForgetEnabledArrays>
bool BindCachedVertexArray(GL& gl, GLVertexArrayCache& cache, std::uint32_t sourceMask,
                           ForgetEnabledArrays forgetEnabledArrays)
{
    auto found = cache.find(sourceMask);
    if (found != cache.end())
    {
        gl.BindVertexArrayOES(found->second);
        return false;
    }
    gl.BindVertexArrayOES(0);
    unsigned name = 0;
    gl.GenVertexArraysOES(1, &name);
    cache[sourceMask] = name;
    forgetEnabledArrays();
    gl.BindVertexArrayOES(name);
    return true;
}

// As BindCachedVertexArray, for a device that leaves its vertex-array object
// bound after a draw: bound is the name bound now (0 for GL's default one),
// so draws of one buffer in a row bind nothing.
template <class GL, class ForgetEnabledArrays>
bool BindCachedVertexArrayUnlessBound(GL& gl, GLVertexArrayCache& cache, std::uint32_t sourceMask, unsigned& bound,
                                      ForgetEnabledArrays forgetEnabledArrays)
{
    const auto found = cache.find(sourceMask);
    if (found != cache.end() && found->second == bound)
        return false;
    const bool needsSetup = BindCachedVertexArray(gl, cache, sourceMask, forgetEnabledArrays);
    bound = cache[sourceMask];
    return needsSetup;
}
