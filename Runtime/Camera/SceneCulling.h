#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"

struct CullingParameters;
namespace Mirun
{
struct SceneNode;
}

// The tests a cull applies to each box and node; the projector uses them too.
// Against the cull's occlusion buffer while it has one, else the planes.
bool IsAABBVisible(const CullingParameters& parameters, const AABB& bounds);
// Layer, renderer, pending removal, LOD level and layer distance, in that order.
bool IsNodeVisible(const Mirun::SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
bool IsLayerDistanceCulled(std::uint32_t layer, const AABB& bounds, const CullingParameters& parameters);
