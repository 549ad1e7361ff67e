/*
 * Finds equal positions through an ordered map from position to merged index, then rewrites the
 * triangles through the table built on the way.
 */
#include "Runtime/Dynamics/ClothMeshWelding.h"

#include <map>
#include <tuple>

WeldedClothMesh WeldClothMesh(std::span<const Vector3f> positions, std::span<const std::uint32_t> indices)
{
    WeldedClothMesh welded;
    std::map<std::tuple<float, float, float>, std::uint32_t> mergedByPosition;
    welded.meshToWelded.reserve(positions.size());
    for (std::uint32_t i = 0; i < positions.size(); ++i)
    {
        const Vector3f& p = positions[i];
        // The candidate index is the vertex count before the push below, so positions A, B, A give
        // meshToWelded 0, 1, 0.
        const auto [entry, isNew] =
            mergedByPosition.try_emplace({p.x, p.y, p.z}, static_cast<std::uint32_t>(welded.vertices.size()));
        if (isNew)
        {
            welded.vertices.push_back(p);
            welded.firstMeshVertex.push_back(i);
        }
        welded.meshToWelded.push_back(entry->second);
    }
    welded.indices.reserve(indices.size());
    for (std::uint32_t index : indices)
    {
        // Tested before the lookup, which would otherwise read past meshToWelded.
        if (index >= positions.size())
            return {};
        welded.indices.push_back(welded.meshToWelded[index]);
    }
    return welded;
}
