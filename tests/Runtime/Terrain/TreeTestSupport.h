/*
 * Swaps in a graphics device with render texture support and a script mapper with known tree
 * shaders, so that terrain tests can draw trees and imposters. Both classes save the global state
 * in their constructors and put it back in their destructors. The fixture installs its mapper
 * before it adds shaders, and keeps the shaders, materials and meshes it creates on one list,
 * which it destroys at the end of the test. Tests build on this with prefabs, prototypes and tree
 * instances from the helper methods.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Terrain/TreeShaders.h"

// A recording device whose render textures get surfaces, with the
// capabilities imposters need, in place while it lives.
class ScopedImposterDevice
{
public:
    // The old device and a full copy of the capabilities are taken in the initializer list, before
    // the body overwrites both.
    ScopedImposterDevice() : m_PreviousDevice(GetGfxDevicePtr()), m_PreviousCaps(GetGraphicsCaps())
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().hasVertexPrograms = true;
        GetGraphicsCaps().hasRenderTargetMipmaps = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        GetGraphicsCaps().maxRenderTextureSize = 2048;
    }
    ~ScopedImposterDevice()
    {
        // This runs before the member device is destroyed, so the global pointer is not left on a
        // dead object.
        SetGfxDevice(m_PreviousDevice);
        GetGraphicsCaps() = m_PreviousCaps;
    }
    // A copy would restore the globals a second time when it is destroyed, so copying is ruled
    // out.
    ScopedImposterDevice(const ScopedImposterDevice&) = delete;
    ScopedImposterDevice& operator=(const ScopedImposterDevice&) = delete;

    class SurfaceDevice final : public RecordingGfxDevice
    {
    public:
        RenderSurface* CreateRenderColorSurface(int, int width, int height, int, std::uint32_t) override
        {
            // The surface is heap memory that lives until DestroyRenderSurface deletes it; only
            // its size is taken from the arguments.
            return new RenderSurface{0, width, height};
        }
        RenderSurface* CreateRenderDepthSurface(int, int width, int height, int, std::uint32_t) override
        {
            return new RenderSurface{0, width, height};
        }
        void DestroyRenderSurface(RenderSurface*& surface) override
        {
            delete surface;
            // The caller's own pointer is cleared through the reference, so a second call with it
            // deletes null, which does nothing.
            surface = nullptr;
        }
    };
    SurfaceDevice device;

private:
    GfxDevice* m_PreviousDevice;
    DeviceCaps m_PreviousCaps;
};

// Tree prototypes for tests: a prefab whose mesh spans two corners, drawn with
// the leaves shader ("_Color" (1, 0.5, 0.25, 1), "_Cutoff" 0.25, its
// "BillboardShader" tag naming the imposter variant); the tree shaders known
// to the script mapper; cameras can render.
class TreeTest : public TerrainCameraTest
{
protected:
    TreeTest() : m_Previous(GetGlobalManager(kScriptMapperSlot)), m_Mapper(NewTestObject<ScriptMapper>())
    {
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
        // The imposter shader goes in first, so the name in the tree shader's "BillboardShader"
        // tag is already registered.
        imposterShader = AddShader(TreeShaders::LeavesShader(true));
        treeShader = AddShader(TreeShaders::LeavesShader(false));
        untaggedShader = AddShader("Shader \"Test/Plain\" { SubShader { Pass { } } }");
        billboardShader = AddShader(TreeShaders::BillboardShader());
        treeMaterial = Keep(Material::CreateMaterial(*treeShader, 0));
    }
    ~TreeTest() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // The previous manager returns to the slot before the mapper is destroyed, so the slot
        // does not point to a dead mapper.
        SetGlobalManager(kScriptMapperSlot, m_Previous);
        DestroySingleObject(m_Mapper);
    }

    Shader* AddShader(const std::string& text)
    {
        Shader* shader = NewTestObject<Shader>();
        shader->SetScript(text);
        m_Mapper->AddShader(shader);
        m_Objects.push_back(shader);
        return shader;
    }
    // Destroys one of the test's objects before the test ends.
    void Forget(Object* object)
    {
        // The object must still be on the list, put there by AddShader or Keep. Taking it off
        // first keeps the destructor from destroying it again.
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), object));
        DestroySingleObject(object);
    }
    // Hands the object's destruction to the fixture and returns the same pointer, so a creation
    // call can be wrapped in place.
    template <class T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    // A tree prefab whose mesh's bounds run from low to high, with these materials.
    GameObject& MakeTreePrefab(const Vector3f& low, const Vector3f& high, const std::vector<Material*>& materials,
                               const char* name = "Fir")
    {
        GameObject& prefab = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
        prefab.SetName(name);
        Mesh* shape = Keep(NewTestObject<Mesh>());
        // The third corner mixes coordinates of the other two and so adds nothing to the bounds:
        // low (-1, 0, -1) and high (1, 4, 1) give (-1, 4, -1). Each component of low must not
        // exceed that of high.
        const Vector3f corners[] = {low, high, Vector3f(low.x, high.y, low.z)};
        const std::uint16_t triangle[] = {0, 1, 2};
        shape->SetVertices(corners, 3);
        shape->SetSubMeshCount(1);
        shape->SetTriangles(triangle, 3, 0, kTriangles16Bit);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(shape);
        auto* renderer = static_cast<Renderer*>(prefab.QueryComponent(Renderer::kClassID));
        // The slots must exist before materials are assigned to them. The mesh has one submesh
        // however many materials are passed.
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        for (std::size_t j = 0; j < materials.size(); ++j)
            renderer->SetMaterial(materials[j], static_cast<int>(j));
        return prefab;
    }
    static TreePrototype PrototypeOf(GameObject* prefab, float bendFactor = 1.0f)
    {
        TreePrototype prototype;
        prototype.prefab = prefab;
        prototype.bendFactor = bendFactor;
        return prototype;
    }
    static TreeInstance TreeAt(const Vector3f& position, int index = 0)
    {
        TreeInstance tree;
        tree.position = position;
        tree.widthScale = 1.0f;
        tree.heightScale = 1.0f;
        tree.index = index;
        return tree;
    }

    Shader* imposterShader = nullptr;
    Shader* treeShader = nullptr;
    Shader* untaggedShader = nullptr;
    Shader* billboardShader = nullptr;
    Material* treeMaterial = nullptr;

private:
    Object* m_Previous;
    ScriptMapper* m_Mapper;
    // Objects to destroy, in the order they were added; prefabs from MakeObject are not on it.
    std::vector<Object*> m_Objects;
};
