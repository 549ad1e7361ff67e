/*
 * A gtest base fixture that hands out new meshes, keeps them in one list and destroys those still
 * in it when the test ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "tests/Runtime/Filters/Mesh/ChannelMasks.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Meshes made for one test and destroyed after it.
class MeshFixture : public ::testing::Test
{
protected:
    ~MeshFixture() override { DestroyMeshes(); }

    Mesh* NewMesh()
    {
        m_Meshes.push_back(NewTestObject<Mesh>());
        return m_Meshes.back();
    }
    void DestroyMesh(Mesh* mesh)
    {
        // Taken off the list first, so the fixture will not destroy it again. A mesh that is not
        // on the list can be passed as well.
        m_Meshes.erase(std::remove(m_Meshes.begin(), m_Meshes.end(), mesh), m_Meshes.end());
        DestroyObjectLocked(mesh);
    }
    void DestroyMeshes()
    {
        while (!m_Meshes.empty())
            DestroyMesh(m_Meshes.back());
    }

    // A unit quad in the xy plane: four positions, two triangles in submesh 0.
    static void MakeQuad(Mesh& mesh)
    {
        const Vector3f positions[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
        mesh.SetVertices(positions, 4);
        // The triangles share the edge from 1 to 2 and wind the same way, both facing +z.
        const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        mesh.SetTriangles(indices, 6, 0, kTriangles16Bit);
    }

private:
    std::vector<Mesh*> m_Meshes;
};
