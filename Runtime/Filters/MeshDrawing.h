#pragma once

#include <cstdint>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

class ChannelBindings;
class Mesh;
class VBO;

// Where every renderer's draw and the immediate draw calls end: one submesh
// of a mesh through its device buffer. A missing mesh, or one without
// submeshes, draws nothing; a subset past the last submesh draws the last.
void DrawMeshSubset(const ChannelBindings& channels, Mesh* mesh, int subsetIndex);
void DrawMeshSubsetWithVBO(VBO& vbo, const Mesh& mesh, const ChannelBindings& channels, int subsetIndex,
                           std::uint32_t missingChannels);
// Draws with the given world matrix (subset -1: every submesh in order) and
// puts the device's view and world matrices back afterwards.
void DrawMeshWithMatrix(const ChannelBindings& channels, Mesh* mesh, const Matrix4x4f& matrix, int subsetIndex,
                        int transformType);
// Scripts' immediate draws: a matrix taken as uniformly scaled, or a pose.
void DrawMeshNow(const ChannelBindings& channels, Mesh* mesh, const Matrix4x4f& matrix, int subsetIndex);
void DrawMeshNowTR(const ChannelBindings& channels, Mesh* mesh, const Vector3f& position, const Quaternionf& rotation,
                   int subsetIndex);
