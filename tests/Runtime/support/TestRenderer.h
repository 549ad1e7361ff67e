#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A renderer whose local bounds the test sets, and which can run a step of the
// test's own right after each update. A test file registers it with
// AddTestClass<TestRenderer>().
class TestRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 210;
    static constexpr const char* kClassName = "TestRenderer";
    static constexpr bool kIsAbstract = false;

    TestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}
    int GetClassID() const override { return kClassID; }
    void Render(int subsetIndex, const ChannelBindings&) override { drawnSubsets.push_back(subsetIndex); }
    void UpdateRenderer() override
    {
        Renderer::UpdateRenderer();
        ++updates;
        if (afterUpdate)
            afterUpdate(*this);
    }
    void BecameVisible() override
    {
        Renderer::BecameVisible();
        ++becameVisible;
        if (afterBecameVisible)
            afterBecameVisible(*this);
    }
    void BecameInvisible() override
    {
        Renderer::BecameInvisible();
        ++becameInvisible;
    }
    void SetLocalBounds(const AABB& bounds)
    {
        localBounds = bounds;
        BoundsChanged();
    }

    AABB localBounds {Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)};
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    std::vector<int> drawnSubsets;
    std::function<void(TestRenderer&)> afterUpdate;
    std::function<void(TestRenderer&)> afterBecameVisible;

protected:
    void UpdateLocalAABB() override { transformInfo.localAABB = localBounds; }
};

// A level scene in its manager slot, and the identity transform, for as long
// as it lives. Objects made through it are destroyed first, so the scene
// never outlives a registered renderer by accident.
class SceneFixture
{
public:
    SceneFixture() : scene(NewTestObject<Mirun::Scene>())
    {
        SetGlobalManager(kSceneSlot, scene);
        Renderer::InitializeIdentityTransform();
    }
    ~SceneFixture()
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
        UpdateAllRenderers();
        DestroySingleObject(scene);
        Renderer::CleanupIdentityTransform();
    }
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    TestRenderer& MakeRenderer(const char* name = "Renderer")
    {
        GameObject& gameObject = CreateGameObject(name, {"Transform", "TestRenderer"});
        m_Made.push_back(&gameObject);
        return *gameObject.QueryComponent<TestRenderer>();
    }
    // For objects the test destroyed itself.
    void Forget(GameObject* gameObject) { m_Made.erase(std::remove(m_Made.begin(), m_Made.end(), gameObject), m_Made.end()); }
    // Renderers registered in an empty scene, in the order of their handles
    // 0 .. count-1.
    std::vector<TestRenderer*> MakeRegistered(int count)
    {
        std::vector<TestRenderer*> renderers(count);
        for (int i = 0; i < count; ++i)
            renderers[i] = &MakeRenderer();
        UpdateAllRenderers();
        std::sort(renderers.begin(), renderers.end(),
                  [](TestRenderer* a, TestRenderer* b) { return a->GetSceneHandle() < b->GetSceneHandle(); });
        return renderers;
    }

    Mirun::Scene* scene;

private:
    std::vector<GameObject*> m_Made;
};
