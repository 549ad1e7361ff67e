/*
 * Draws a terrain's trees for one camera, near ones as meshes and far ones as billboard quads.
 * Render fixes the distance limits, culls the partition into whole-leaf billboard meshes,
 * scattered single quads and full mesh trees, then sets lights and imposters and queues a renderer
 * for each result. Leaf meshes persist between frames as long as their leaf stays visible as a
 * whole; scattered quads are rebuilt at each call into one shared mesh. The squared camera
 * distance travels with a tree as float bits in renderData, and m_PropertyBlock is shared by
 * billboards and mesh trees, so their order matters.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/PerlinNoise.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kLightCount = 4;
constexpr int kUnlightmappedIndex = 254;
// Twice the leaf limit is what a leaf takes before the partition is rebuilt.
constexpr int kLeafLimit = TreeBinaryTree::kMaxTreesPerLeaf;

// Indexed by SectorOf, each entry points from the box towards the camera's side. Entry 4, with the
// camera over the box, is zero and is not used for sorting.
const Vector3f kBillboardSortDirections[9] = {{-1, 0, 1}, {0, 0, 1},  {1, 0, 1},  {-1, 0, 0}, {0, 0, 0},
                                              {1, 0, 0},  {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};

struct TreeProperties
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName bendTree{"_TerrainEngineBendTree"};
    FastPropertyName color{"_Color"};
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName scale{"_Scale"};
    FastPropertyName squashPlaneNormal{"_SquashPlaneNormal"};
    FastPropertyName squashAmount{"_SquashAmount"};
    FastPropertyName wind{"_Wind"};
    FastPropertyName cameraRight{"_TreeBillboardCameraRight"};
    FastPropertyName cameraUp{"_TreeBillboardCameraUp"};
    FastPropertyName cameraFront{"_TreeBillboardCameraFront"};
    FastPropertyName cameraPos{"_TreeBillboardCameraPos"};
    FastPropertyName distances{"_TreeBillboardDistances"};
    FastPropertyName lightDirections[kLightCount] = {
        FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
        FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
    FastPropertyName lightColors[kLightCount] = {
        FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
        FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
};

// Built at the first call, so the property names are looked up once and not before they are
// needed.
const TreeProperties& Properties()
{
    static const TreeProperties properties;
    return properties;
}

float SmoothStep(float from, float to, float t)
{
    // Clamping lets callers pass ratios outside 0 to 1. A t of 0.25 becomes 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625.
    t = std::clamp(t, 0.0f, 1.0f);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Height is left out and no root is taken, so results compare only with squared horizontal
// distances such as m_SqrTreeDistance.
float HorizontalSqrDistance(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// 0 inside the box along an axis.
float HorizontalSqrDistance(const AABB& box, const Vector3f& point)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    // For a box from x 10 to 20, a point at 4 gives 6, one at 15 gives 0 and one at 23 gives 3.
    const float dx = std::max({min.x - point.x, 0.0f, point.x - max.x});
    const float dz = std::max({min.z - point.z, 0.0f, point.z - max.z});
    return dx * dx + dz * dz;
}

ColorRGBAf TreeColor(const TreeInstance& tree)
{
    const ColorRGBAf color = ColorRGBAf::FromBytes(tree.color);
    const ColorRGBAf light = ColorRGBAf::FromBytes(tree.lightmapColor);
    return ColorRGBAf(color.r * light.r, color.g * light.g, color.b * light.b, color.a * light.a);
}

Vector4f ToVector(const Vector3f& v, float w) { return Vector4f(v.x, v.y, v.z, w); }

// The caller owns the mesh and must destroy it: leaf meshes go through DestroyBillboardMesh, the
// shared one through Cleanup.
Mesh* CreateTreeMesh(const char* name)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetHideFlags(kDontSave);
    if (name != nullptr)
        mesh->SetName(name);
    return mesh;
}

// The order of the list is the order in which quads are drawn. Quad 3 becomes 12, 13, 14 and 14,
// 13, 15. Indices have 16 bits, so quad numbers must stay below 16384 or they wrap round to other
// trees' vertices.
void WriteQuadIndices(Mesh& mesh, const std::vector<int>& order)
{
    std::vector<std::uint16_t> indices;
    indices.reserve(order.size() * 6);
    for (int k : order)
    {
        const auto base = static_cast<std::uint16_t>(4 * k);
        for (int corner : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0,
                      kTriangles16Bit | kTrianglesWholeMeshRange);
}

bool AnyRecordHasMaterials(const TreeDatabase& database)
{
    return std::any_of(database.GetPrototypes().begin(), database.GetPrototypes().end(),
                       [](const auto& record) { return !record->materials.empty(); });
}

bool ImpostersSupported() { return RenderTexture::IsEnabled() && GetGraphicsCaps().hasVertexPrograms; }
} // namespace

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
{
    // Leaving here keeps m_Database null, which turns ReloadTrees, InjectTree and Render into
    // no-ops for this renderer.
    if (!AnyRecordHasMaterials(database))
        return;
    m_Database = &database;
    const Heightmap& heightmap = database.GetTerrainData()->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // Samples stand on the cell corners, so there is one cell fewer than samples: 513 samples at a
    // spacing of 2 span 1024 units.
    m_TerrainSize = Vector3f(static_cast<float>(heightmap.GetWidth() - 1) * scale.x, scale.y,
                             static_cast<float>(heightmap.GetHeight() - 1) * scale.z);
    m_Position = position;
    m_LightmapIndex = lightmapIndex;
    // Must exist before the billboard material is set up, which takes its texture from it.
    m_Imposter = std::make_unique<ImposterRenderTexture>(m_Database);

    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (shader == nullptr)
    {
        LogConsoleMessageString("Unable to find Hidden/TerrainEngine/BillboardTree shader", 0, __FILE__, __LINE__,
                                kLogLog, 0);
    }
    // Without the shader the material has none, and draws nothing.
    m_BillboardMaterial = shader != nullptr ? Material::CreateMaterial(*shader, kHiddenAndNotSaved)
                                            : Material::CreateCopy(*Material::GetBlankMaterial(), kHiddenAndNotSaved);
    // The blank fallback material may lack the texture property.
    if (m_BillboardMaterial->HasProperty(Properties().mainTex.index))
        m_BillboardMaterial->SetTexture(Properties().mainTex.index, m_Imposter->GetTexture());
    if (database.HasTreeInstances() && !database.GetPrototypes().empty())
        m_Root = TreeBinaryTree::Build(database.GetInstances(), Placement(), kLeafLimit);
}

TreeRenderer::~TreeRenderer() { Cleanup(); }

TreePlacement TreeRenderer::Placement() const
{
    TreePlacement placement;
    // Must match the size the partition was built with, since Insert tests positions against
    // planes placed in world space.
    placement.terrainSize = m_TerrainSize;
    placement.position = m_Position;
    // This points at the database's own list, so a new placement also sees records rebuilt after
    // the constructor ran.
    placement.records = m_Database != nullptr ? &m_Database->GetPrototypes() : nullptr;
    return placement;
}

void TreeRenderer::ReloadTrees()
{
    if (m_Database == nullptr)
        return;
    // The list holds raw pointers into the old partition and must be emptied before its nodes are
    // freed. The nodes' destructors release their meshes.
    m_VisibleBillboardNodes.clear();
    m_Root = m_Database->HasTreeInstances()
                 ? TreeBinaryTree::Build(m_Database->GetInstances(), Placement(), kLeafLimit)
                 : nullptr;
}

void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    if (m_Database == nullptr)
        return;
    // The tree must already be in the database, because a rebuild reads only the database's list
    // and does not add the argument.
    if (m_Root == nullptr || !m_Root->Insert(tree, Placement(), kLeafLimit))
    {
        m_VisibleBillboardNodes.clear();
        m_Root = TreeBinaryTree::Build(m_Database->GetInstances(), Placement(), kLeafLimit);
    }
}

void TreeRenderer::InvalidateImposters()
{
    if (m_Imposter != nullptr)
        m_Imposter->Invalidate();
}

void TreeRenderer::Cleanup()
{
    // The meshes are destroyed through the nodes, so this has to come before m_Root is reset.
    for (TreeBinaryTree* node : m_VisibleBillboardNodes)
        node->DestroyBillboardMesh();
    m_VisibleBillboardNodes.clear();
    if (m_DynamicBillboardMesh != nullptr)
        DestroySingleObject(m_DynamicBillboardMesh);
    m_DynamicBillboardMesh = nullptr;
    if (m_BillboardMaterial != nullptr)
        DestroySingleObject(m_BillboardMaterial);
    m_BillboardMaterial = nullptr;
    m_Imposter.reset();
    m_FullTrees.clear();
    m_Root.reset();
    m_PropertyBlock.Clear();
}

int TreeRenderer::SectorOf(const AABB& bounds, const Vector3f& camera)
{
    const Vector3f min = bounds.GetMin();
    const Vector3f max = bounds.GetMax();
    // Columns run with x and rows against z. A camera beyond both maxima gives 2 + 3 * 0 = 2,
    // whose direction is (1, 0, 1); one over the box gives 1 + 3 * 1 = 4. A camera exactly on a
    // maximum counts as inside.
    const int x = camera.x > max.x ? 2 : camera.x > min.x ? 1 : 0;
    const int z = camera.z > max.z ? 0 : camera.z > min.z ? 1 : 2;
    return x + 3 * z;
}

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                          float treeDistance, float crossFadeLength, int fullTreeLimit, int layer)
{
    if (m_Root == nullptr || m_Database == nullptr)
        return;
    const bool imposters = ImpostersSupported();
    // Support can differ from when the imposter was made. The new one brings its own texture, so
    // the material has to be pointed at it, or it would keep the old one.
    if (m_Imposter == nullptr || m_Imposter->IsSupported() != imposters)
    {
        m_Imposter = std::make_unique<ImposterRenderTexture>(m_Database);
        m_BillboardMaterial->SetTexture(Properties().mainTex.index, m_Imposter->GetTexture());
    }

    // The returned distance and m_CrossFadeLength are the limited values; RenderMeshTrees needs
    // these and not the raw arguments, or its fade would not end where culling ends the mesh
    // trees.
    const float b = SetDistances(billboardDistance, treeDistance, crossFadeLength, imposters);
    const float c = m_CrossFadeLength;

    const Vector3f cameraPosition = camera.GetGameObject()->QueryComponent<Transform>()->GetPosition();
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetViewProjectionMatrix(), planes);
    std::vector<TreeInstance> scattered;
    CullTrees(cameraPosition, planes, fullTreeLimit, scattered);

    // Lights and ambient are set before UpdateImposters, so whatever it draws sees this camera's
    // values.
    ApplyLights(lights);
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplyAmbient();
    if (imposters)
    {
        m_Imposter->UpdateImposters(camera);
        SetBillboardCameraProperties(cameraPosition);
    }
    // Billboards are submitted while m_PropertyBlock still holds the billboard camera values;
    // RenderMeshTrees clears and refills it.
    for (TreeBinaryTree* node : m_VisibleBillboardNodes)
        SubmitBillboardMesh(node->billboardMesh, camera, layer);
    // Without imposters, trees pushed out of the full list by the limit are not drawn at all.
    if (imposters && !scattered.empty())
    {
        if (m_DynamicBillboardMesh == nullptr)
            m_DynamicBillboardMesh = CreateTreeMesh(nullptr);
        BuildBillboardMesh(*m_DynamicBillboardMesh, scattered, true);
        SubmitBillboardMesh(m_DynamicBillboardMesh, camera, layer);
    }
    RenderMeshTrees(camera, b, c, layer);
}

float TreeRenderer::SetDistances(float billboardDistance, float treeDistance, float crossFadeLength, bool imposters)
{
    float b = billboardDistance;
    float t = treeDistance;
    float c = crossFadeLength;
    // With no billboards to take over, trees end where billboards would have begun. The fade end
    // then equals the tree distance, so no leaf can be far enough for a billboard mesh and still
    // be in range.
    if (!imposters)
    {
        t = b;
        c = 0.0f;
    }
    b = std::min(b, t);
    // The fade may not run past the tree distance. Distances 50 and 200 with a fade of 10 give
    // squared limits of 3600 and 40000; with 195 and 200 the fade shrinks to 5.
    c = c < 0.0f ? 0.0f : std::min(c, t - b);
    m_CrossFadeLength = c;
    m_SqrBillboardStart = b * b;
    m_SqrTreeDistance = t * t;
    m_SqrCrossFadeEnd = (b + c) * (b + c);
    return b;
}

void TreeRenderer::CullTrees(const Vector3f& cameraPosition, const Plane planes[6], int fullTreeLimit,
                             std::vector<TreeInstance>& scattered)
{
    // Leaf meshes are kept by mark and sweep: last frame's leaves are set to -1, CullNode sets
    // those still drawn whole back to 1, and the ones left at -1 lose their meshes. Swapping also
    // empties the visible list for CullNode to fill.
    std::vector<TreeBinaryTree*> lastFrame;
    lastFrame.swap(m_VisibleBillboardNodes);
    for (TreeBinaryTree* node : lastFrame)
        if (node->billboardState == 1)
            node->billboardState = -1;
    m_FullTrees.clear();
    scattered.clear();

    CullNode(*m_Root, planes, scattered, cameraPosition);

    for (TreeBinaryTree* node : lastFrame)
        if (node->billboardState == -1)
            node->DestroyBillboardMesh();

    const auto farthestFirst = [](const TreeInstance& a, const TreeInstance& b) {
        // renderData holds the bits of a float, so it must be cast back before comparing. CullNode
        // writes it for each tree it puts in either list.
        return std::bit_cast<float>(a.renderData) > std::bit_cast<float>(b.renderData);
    };
    std::sort(m_FullTrees.begin(), m_FullTrees.end(), farthestFirst);
    // A negative limit moves nothing more than a limit of 0 would.
    const std::size_t limit = static_cast<std::size_t>(std::max(fullTreeLimit, 0));
    if (m_FullTrees.size() > limit)
    {
        // The nearest trees sit at the end and stay meshes. With 70 trees and a limit of 50, the
        // first 20 become billboards.
        const auto firstKept = m_FullTrees.end() - static_cast<std::ptrdiff_t>(limit);
        scattered.insert(scattered.end(), m_FullTrees.begin(), firstKept);
        m_FullTrees.erase(m_FullTrees.begin(), firstKept);
    }
    // Sorted again because the trees moved over were appended at the end. Farthest first makes
    // nearer quads draw over those behind them.
    std::sort(scattered.begin(), scattered.end(), farthestFirst);
    // Beyond what one mesh takes the farthest quads go.
    if (scattered.size() > static_cast<std::size_t>(kMaxScatteredQuads))
        scattered.erase(scattered.begin(), scattered.end() - kMaxScatteredQuads);
}

void TreeRenderer::CullNode(TreeBinaryTree& node, const Plane planes[6], std::vector<TreeInstance>& scattered,
                            const Vector3f& cameraPosition)
{
    // A node's box covers its subtree, so one failed test here drops all the trees below it.
    const float sqrDistance = HorizontalSqrDistance(node.bounds, cameraPosition);
    if (sqrDistance > m_SqrTreeDistance || !IntersectAABBFrustum(node.bounds, planes))
        return;
    if (!node.IsLeaf())
    {
        const Plane& plane = node.splittingPlane;
        const bool cameraPositive = Dot(plane.normal, cameraPosition) + plane.distance > 0.0f;
        // The half away from the camera is visited first, so m_VisibleBillboardNodes fills from
        // back to front and its meshes are submitted in that order.
        CullNode(cameraPositive ? *node.right : *node.left, planes, scattered, cameraPosition);
        CullNode(cameraPositive ? *node.left : *node.right, planes, scattered, cameraPosition);
        return;
    }
    // Even the nearest point of the box lies beyond the fade, so the leaf is drawn as one mesh
    // without testing its trees one by one.
    if (sqrDistance > m_SqrCrossFadeEnd)
    {
        node.sector = SectorOf(node.bounds, cameraPosition);
        UpdateBillboardMesh(node);
        // The index list depends only on the sector, so it is rewritten only when the camera
        // enters another one or the mesh is new, which leaves sortSector at -1.
        if (node.sector != node.sortSector)
        {
            node.sortSector = node.sector;
            SortBillboardMesh(node, node.sector);
        }
        return;
    }
    const TreePlacement placement = Placement();
    // The leaf reaches into the mesh range, so its trees are sorted out singly. With a fade end of
    // 60 and a tree distance of 200, a tree at 55 becomes a mesh, one at 100 a scattered quad and
    // one at 200 is dropped.
    for (TreeInstance& tree : node.instances)
    {
        if (!placement.HasRecord(tree) || !IntersectAABBFrustum(placement.WorldBox(tree), planes))
            continue;
        const float treeSqrDistance = HorizontalSqrDistance(placement.WorldPosition(tree), cameraPosition);
        // Written before the push, because both lists take copies of the tree.
        tree.renderData = std::bit_cast<std::uint32_t>(treeSqrDistance);
        if (treeSqrDistance < m_SqrCrossFadeEnd)
            m_FullTrees.push_back(tree);
        else if (treeSqrDistance < m_SqrTreeDistance)
            scattered.push_back(tree);
    }
}

void TreeRenderer::UpdateBillboardMesh(TreeBinaryTree& node)
{
    // A leaf at -1 still has last frame's mesh and reuses it; only state 0 builds one.
    if (node.billboardState == 0)
    {
        node.DestroyBillboardMesh();
        node.billboardMesh = CreateTreeMesh("tree billboard");
        BuildBillboardMesh(*node.billboardMesh, node.instances, false);
        // The mesh is built without indices and would draw nothing; -1 matches no sector, so
        // CullNode sorts it and writes them.
        node.sortSector = -1;
    }
    node.billboardState = 1;
    m_VisibleBillboardNodes.push_back(&node);
}

// All four corners of a quad get the tree's position; the offsets that spread them travel in the
// second UV set. The mesh therefore does not depend on the camera and can be kept while the camera
// moves. Trees must stay in list order, since SortBillboardMesh takes quad k to be instance k.
void TreeRenderer::BuildBillboardMesh(Mesh& mesh, const std::vector<TreeInstance>& trees, bool withIndices) const
{
    const TreePlacement placement = Placement();
    const std::vector<Rectf>* areas = m_Imposter != nullptr ? &m_Imposter->GetAreas() : nullptr;
    const std::size_t vertexCount = trees.size() * 4;
    std::vector<Vector3f> positions(vertexCount);
    std::vector<ColorRGBA32> colors(vertexCount);
    std::vector<Vector2f> uv0(vertexCount);
    std::vector<Vector2f> uv1(vertexCount);
    MinMaxAABB bounds;
    for (std::size_t k = 0; k < trees.size(); ++k)
    {
        const TreeInstance& tree = trees[k];
        const std::size_t v = 4 * k;
        const Vector3f p = placement.WorldPosition(tree);
        std::fill_n(positions.begin() + static_cast<std::ptrdiff_t>(v), 4, p);
        std::fill_n(colors.begin() + static_cast<std::ptrdiff_t>(v), 4, ColorRGBABytes::FromColorRGBA(TreeColor(tree)));
        // A tree without a record, or without an area, keeps a collapsed quad.
        if (!placement.HasRecord(tree))
            continue;
        const TreeDatabase::Prototype& R = *(*placement.records)[tree.index];
        const float ws = tree.widthScale;
        const float hs = tree.heightScale;
        const float hw = R.treeWidth * ws * 0.5f;
        const float s = std::max(R.treeWidth, R.treeHeight);
        // F pads a tree that is wider than tall, so up + down is hs times the larger of width and
        // height. Width 12, height 10 and visible height 9.5 give F = 1, up 10.5 and down 1.5 at
        // scale 1, which add up to 12.
        const float F = R.treeWidth > R.treeHeight ? (R.treeWidth - R.treeHeight) * 0.5f : 0.0f;
        const float up = hs * (R.treeVisibleHeight + F);
        const float down = hs * (R.treeHeight - R.treeVisibleHeight + F);
        const float q = ws * s * 0.5f;
        const Rectf r = areas != nullptr && tree.index < static_cast<int>(areas->size()) ? (*areas)[tree.index]
                                                                                        : Rectf();
        // Only u comes from the imposter area; the second component carries plus or minus q in
        // place of a texture coordinate.
        uv0[v] = Vector2f(r.x, -q);
        uv0[v + 1] = Vector2f(r.x + r.width, -q);
        uv0[v + 2] = Vector2f(r.x, q);
        uv0[v + 3] = Vector2f(r.x + r.width, q);
        uv1[v] = Vector2f(-hw, -down);
        uv1[v + 1] = Vector2f(hw, -down);
        uv1[v + 2] = Vector2f(-hw, up);
        uv1[v + 3] = Vector2f(hw, up);
        // The box runs from the tree's lowest point to its top: visible height 9.5 and height 10
        // give -0.5 to 9.5 around p.y. Half the width is used along both x and z, as the quad can
        // turn either way.
        const AABB box(Vector3f(p.x, p.y + hs * (R.treeVisibleHeight - R.treeHeight / 2), p.z),
                       Vector3f(hw, R.treeHeight * hs * 0.5f, hw));
        bounds.EncapsulateAABB(box);
    }
    const auto count = static_cast<std::uint32_t>(vertexCount);
    // The shared mesh is refilled with varying tree counts, so the old triangles go first; they
    // could point past the end of a shorter vertex list.
    mesh.SetSubMeshCount(0);
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUV(0, uv0.data(), count);
    mesh.SetUV(1, uv1.data(), count);
    if (withIndices)
    {
        std::vector<int> order(trees.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int>(k);
        WriteQuadIndices(mesh, order);
    }
    // Set by hand, because the positions alone are bare points and would give a box without the
    // trees' width and height.
    mesh.SetBounds(bounds.IsValid() ? MinMaxToAABB(bounds) : AABB::zero);
}

void TreeRenderer::SortBillboardMesh(TreeBinaryTree& node, int sector)
{
    if (node.billboardMesh == nullptr)
        return;
    std::vector<int> order(node.instances.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    // With the camera over the leaf no single direction fits, so the quads stay in instance order.
    if (sector != 4)
    {
        const Vector3f direction = kBillboardSortDirections[sector];
        std::vector<float> key(order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            key[k] = Dot(NormalizeSafe(node.instances[k].position), direction);
        // Ascending keys put trees that lie against the direction to the camera first. Equal keys
        // keep their instance order, so the result is the same each time.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
    }
    WriteQuadIndices(*node.billboardMesh, order);
}

// Reads the matrix and terms from m_Imposter, so it has to run after UpdateImposters. The two
// billboard terms travel in the w components of the up and position vectors.
void TreeRenderer::SetBillboardCameraProperties(const Vector3f& cameraPosition)
{
    const Matrix4x4f& matrix = m_Imposter->GetCameraMatrix();
    const auto [posTerm, upTerm] = m_Imposter->GetBillboardParams();
    const TreeProperties& names = Properties();
    m_PropertyBlock.Clear();
    m_PropertyBlock.AddVector(names.cameraRight.index, ToVector(matrix.GetAxisX(), 0.0f));
    m_PropertyBlock.AddVector(names.cameraUp.index, ToVector(matrix.GetAxisY(), upTerm));
    m_PropertyBlock.AddVector(names.cameraFront.index, ToVector(matrix.GetAxisZ(), 0.0f));
    m_PropertyBlock.AddVector(names.cameraPos.index, ToVector(cameraPosition, posTerm));
    m_PropertyBlock.AddVector(names.distances.index, Vector4f(m_SqrTreeDistance, 0, 0, 0));
}

void TreeRenderer::SubmitBillboardMesh(Mesh* mesh, Camera& camera, int layer)
{
    // The vertices are already in world space, hence the identity matrix.
    auto* renderer = new IntermediateRenderer(Matrix4x4f::identity, mesh, m_BillboardMaterial, layer, 0, true, true);
    renderer->SetPropertyBlock(m_PropertyBlock);
    AddIntermediateRenderer(renderer, &camera);
}

void TreeRenderer::ApplyLights(const std::vector<Light*>& lights) const
{
    Glazier::PropertySheet* globals = Glazier::GetGlobalProperties();
    if (globals == nullptr)
        return;
    const TreeProperties& names = Properties();
    const int count = std::min(static_cast<int>(lights.size()), kLightCount);
    for (int i = 0; i < kLightCount; ++i)
    {
        if (i >= count || lights[i] == nullptr)
        {
            // A missing light's direction keeps whatever it was.
            globals->SetVector(names.lightColors[i].index, Vector4f(0, 0, 0, 0));
            continue;
        }
        const Light& light = *lights[i];
        const Quaternionf rotation = light.GetGameObject()->QueryComponent<Transform>()->GetRotation();
        // Negated to point towards the light: an unrotated light has forward (0, 0, 1) and is
        // stored as (0, 0, -1).
        const Vector3f direction = RotateVector(rotation, Vector3f(0, 0, 1)) * -1.0f;
        const ColorRGBAf& color = light.GetColor();
        const float intensity = light.GetIntensity();
        globals->SetVector(names.lightDirections[i].index, ToVector(direction, 0.0f));
        globals->SetVector(names.lightColors[i].index, Vector4f(color.r * intensity, color.g * intensity,
                                                                 color.b * intensity, color.a * intensity));
    }
}

void TreeRenderer::RenderMeshTrees(Camera& camera, float billboardDistance, float crossFade, int layer)
{
    const TimeManager* timeManager = GetTimeManager();
    const float time = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    // Without working imposters there are no billboard terms, and a neutral factor of 1 leaves the
    // squash plane's offset at half the width.
    const float upTerm = m_Imposter != nullptr && m_Imposter->IsSupported() ? m_Imposter->GetBillboardParams().second
                                                                             : 1.0f;
    const Vector3f cameraForward =
        camera.GetGameObject()->QueryComponent<Transform>()->TransformDirection(Vector3f(0, 0, 1));
    const TreePlacement placement = Placement();
    const TreeProperties& names = Properties();
    // A terrain with a lightmap does not pass its own index on to the mesh trees; they get
    // kUnlightmappedIndex, while -1 stays -1.
    const int lightmapIndex = m_LightmapIndex == -1 ? -1 : kUnlightmappedIndex;

    for (const TreeInstance& tree : m_FullTrees)
    {
        if (!placement.HasRecord(tree))
            continue;
        const TreeDatabase::Prototype& R = *(*placement.records)[tree.index];
        Mesh* mesh = R.mesh;
        // The record only refers to the mesh, which may no longer resolve.
        if (mesh == nullptr)
            continue;
        const Vector3f p = placement.WorldPosition(tree);
        const float ws = tree.widthScale;
        const float hs = tree.heightScale;
        const float distance = std::sqrt(std::bit_cast<float>(tree.renderData));
        // Falls from 1 at the billboard distance to 0 at the end of the fade: with 50 and 10, a
        // tree at 50 gives 1, at 55 gives 0.5 and at 60 gives 0. A zero fade length is caught
        // first to avoid dividing by it.
        const float fade =
            std::fabs(crossFade) < 1e-6f ? 1.0f : SmoothStep(0.0f, 1.0f, (billboardDistance + crossFade - distance) / crossFade);
        const bool opaque = fade >= 1.0f;
        // Goes from 1 down to 0.04 as the tree fades, so the mesh nears the flatness of a
        // billboard without collapsing fully; a fade of 0.5 gives 0.52.
        const float squash = fade + (1.0f - fade) * 0.04f;
        // Swaying dies out with the fade, so a tree is still by the time a billboard replaces it.
        const float bend = fade * R.bendFactor;

        const Vector3f extent = R.bounds.m_Extent;
        const Vector4f wind =
            WindManager::GetInstance().ComputeWindForce(AABB(p, Vector3f(extent.x * ws, extent.y * hs, extent.z * ws)));
        // Horizontal and at right angles to the wind, so turning about it tips the tree along the
        // wind. A wind of x = 3, z = 0 gives the axis (0, 0, -1) and m = 3.
        Vector3f axis(wind.z, 0.0f, -wind.x);
        float m = Magnitude(axis);
        if (m <= 1e-5f)
        {
            // In near calm the axis cannot be normalised. m = 0 makes the lean angle zero, so the
            // axis only has to be non-zero.
            axis = Vector3f(wind.z, 0.0f, 1.0f);
            m = 0.0f;
        }
        else
        {
            axis = axis / m;
        }
        // Sampling by world position as well as time makes trees in different places sway out of
        // step.
        const float noiseA = PerlinNoise::NoiseNormalized(p.x * 0.22f - 4.7f * time, p.x * 9.005f);
        const float noiseB = PerlinNoise::NoiseNormalized(p.z * 0.22f - 4.3f * time, p.z * 9.005f);
        const float k = bend * kRadiansPerDegree * wind.w;
        const Quaternionf turbulence = EulerToQuaternion(Vector3f(noiseA * 0.7f * k, 0.0f, noiseB * 0.5f * k));
        // The lean is 7 degrees per unit of wind at a bend of 1, so a wind of 3 tips the tree by
        // 21 degrees.
        const Quaternionf lean = AxisAngleToQuaternion(axis, bend * 7.0f * kRadiansPerDegree * m);
        Matrix4x4f bendMatrix;
        bendMatrix.SetTRS(Vector3f(0, 0, 0), lean * turbulence, Vector3f(1, 1, 1));

        Matrix4x4f objectMatrix;
        // The object matrix only moves the tree. Its scale and bend go to the shader as
        // properties, so the bounds below have to be scaled by hand.
        objectMatrix.SetTranslate(p);
        const ColorRGBAf color = TreeColor(tree);
        AABB meshBounds = mesh->GetBounds();
        // Shifting the centre keeps the bottom of the box in place while it grows: centre 5 and
        // extent 5 at a height scale of 2 become 10 and 10, so 0 to 10 turns into 0 to 20.
        meshBounds.m_Center.y += meshBounds.m_Extent.y * (hs - 1.0f);
        meshBounds.m_Extent = Vector3f(meshBounds.m_Extent.x * ws, meshBounds.m_Extent.y * hs, meshBounds.m_Extent.z * ws);
        const float halfWidth = R.treeWidth * ws * 0.5f;

        // Submeshes without a material copy are left out, and a record whose materials failed to
        // load gives 0 and draws nothing.
        const int submeshes = std::min(static_cast<int>(mesh->GetSubMeshCount()), static_cast<int>(R.materials.size()));
        for (int i = 0; i < submeshes; ++i)
        {
            const ColorRGBAf& tint = R.materialColors[i];
            // Cleared for each submesh, since tint and cut-off differ between materials while the
            // other values repeat.
            m_PropertyBlock.Clear();
            m_PropertyBlock.AddMatrix(names.bendTree.index, bendMatrix);
            m_PropertyBlock.AddVector(names.color.index,
                                      Vector4f(tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a));
            // Undoes the stored form: 2 gives back a cut-off of 0.25.
            m_PropertyBlock.AddFloat(names.cutoff.index, 0.5f / R.inverseAlphaCutoff[i]);
            m_PropertyBlock.AddVector(names.scale.index, Vector4f(ws, hs, ws, 1.0f));
            m_PropertyBlock.AddVector(names.squashPlaneNormal.index, ToVector(cameraForward, halfWidth * upTerm));
            m_PropertyBlock.AddFloat(names.squashAmount.index, squash);
            m_PropertyBlock.AddVector(names.wind.index, wind);
            auto* renderer =
                new IntermediateRenderer(objectMatrix, mesh, R.materials[i], layer, i, opaque, opaque, meshBounds);
            renderer->SetPropertyBlock(m_PropertyBlock);
            renderer->SetLightmapIndex(lightmapIndex);
            AddIntermediateRenderer(renderer, &camera);
        }
    }
}
