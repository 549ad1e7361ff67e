#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Material;
class Mesh;
class TerrainData;

struct TreePrototype
{
    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;
};

// One tree: x and z run from 0 to 1 across the terrain, y is the height as a
// fraction of the height scale; index selects the prototype.
struct TreeInstance
{
    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Vector3f position;
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int index = 0;
    // The tree renderer's word; never stored.
    std::uint32_t renderData = 0;
};

// The terrain's tree prototypes and trees. The detail database stores both
// lists with its own fields; the render records are rebuilt at run time.
class TreeDatabase
{
public:
    // What the tree renderer draws one prototype with. It owns its material
    // copies; a record whose mesh does not resolve is not drawable.
    class Prototype
    {
    public:
        Prototype() = default;
        ~Prototype();
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;

        // Fills slot j from material: colour, cut-off and two fresh copies,
        // the second with the shader its "BillboardShader" tag names.
        void SetMaterial(int j, const Material& material);
        void SetBounds(const AABB& meshBounds);

        PPtr<GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> inverseAlphaCutoff;
        std::vector<Material*> materials;
        std::vector<ColorRGBAf> materialColors;
        std::vector<Material*> imposterMaterials;
        float treeHeight = 0.0f;
        float treeVisibleHeight = 0.0f;
        float treeWidth = 0.0f;
        float treeAspectRatio = 0.0f;
        AABB bounds;
        float bendFactor = 0.0f;
    };

    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const std::vector<std::unique_ptr<Prototype>>& GetPrototypes() const { return m_Prototypes; }
    bool HasTreeInstances() const { return !m_TreeInstances.empty(); }

    // Clamps positions into the terrain and indices to the prototypes;
    // returns the prototype count.
    int ValidateTrees();
    void UpdateTreeInstances();
    void AddTree(const TreeInstance& tree);
    void RecalculateTreePositions();
    // The heights moved under the trees: users told of the heights reload
    // the trees too, so nothing more is sent.
    void PlaceTreesOnGround();
    // position is (x, z) across the terrain; prototypeIndex -1 means any.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void RemoveTreePrototype(int index);
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    void RefreshPrototypes();

private:
    void PlaceOnGround(TreeInstance& tree) const;
    void FillPrototype(Prototype& record, const TreePrototype& source);

    TerrainData* m_TerrainData;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<std::unique_ptr<Prototype>> m_Prototypes;
};

template <class TransferFunction> void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

template <class TransferFunction> void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(color, "color");
    transfer.Transfer(lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}
