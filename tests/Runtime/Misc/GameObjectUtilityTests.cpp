/*
 * Tests making primitives, searching by tag and for the main camera, broadcasting, finding
 * components by script, naming objects and waking fresh ones. Small registered classes record the
 * calls they receive, and fakes take the place of the built-in resources, the mesh renderers and
 * the script classes. These three fakes install themselves globally when constructed and put the
 * former access back when destroyed, so tests hold them as locals. The fixture remembers the
 * instance IDs of what its helpers make and destroys whatever is left after each test.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/Runtime/GameCode/FakeManagedRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

using ::testing::ElementsAre;

// Managed classes as the fake scripting host knows them.
struct ScriptingClass
{
    // Null ends the chain that IsSubclassOf follows.
    ScriptingClass* base = nullptr;
};

namespace
{
// Hears "OnLevelWasLoaded" and hands each delivery to the test.
class LevelLoadListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 200;
    static constexpr const char* kClassName = "LevelLoadListener";
    static constexpr bool kIsAbstract = false;

    LevelLoadListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // The int parameter kind agrees with the MessageData::FromInt value the broadcast test sends.
    static void InitializeClass() { RegisterMessageHandler(kClassID, kOnLevelWasLoaded, &Hear, kIntMessageParameter); }
    // One handler shared by all listeners, built on first use. A test must set it before it
    // broadcasts, because Hear calls it unconditionally and an empty std::function cannot be
    // called.
    static std::function<void(LevelLoadListener&)>& OnHear()
    {
        static std::function<void(LevelLoadListener&)> onHear;
        return onHear;
    }

private:
    // The cast relies on this handler being registered for the listener's own class ID.
    static void Hear(Object* receiver, int, MessageData&) { OnHear()(*static_cast<LevelLoadListener*>(receiver)); }
};

// Records the calls a freshly made object receives.
class AwakeOrderProbe : public EditorExtension
{
public:
    using Super = EditorExtension;
    // Must differ from the listener's 200, since objects are produced by class ID.
    static constexpr int kClassID = 201;
    static constexpr const char* kClassName = "AwakeOrderProbe";
    static constexpr bool kIsAbstract = false;

    AwakeOrderProbe(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override { calls.push_back("Reset"); }
    void ContextReset() override { calls.push_back("ContextReset"); }
    // Keeps the mode in the text, so comparing the calls also checks the argument.
    void FinishLoad(int mode) override { calls.push_back("FinishLoad(" + std::to_string(mode) + ")"); }

    std::vector<std::string> calls;
};

// Initialising these two constants registers the classes, so that objects can be made from their
// names or IDs in the tests.
const int kListenerRegistered = AddTestClass<LevelLoadListener, &LevelLoadListener::InitializeClass>();
const int kProbeRegistered = AddTestClass<AwakeOrderProbe>();

class FakeBuiltinResources final : public BuiltinResourceAccess
{
public:
    // The initialiser reads the current access before the body installs this one. In the other
    // order m_Replaced would refer to the fake itself and nothing would be put back.
    FakeBuiltinResources() : m_Replaced(GetBuiltinResourceAccess()) { SetBuiltinResourceAccess(this); }
    ~FakeBuiltinResources() override { SetBuiltinResourceAccess(&m_Replaced); }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        // Uses find, because operator[] would add a null entry for each resource that is asked for
        // and missing.
        const auto found = resources.find({name, classID});
        return found != resources.end() ? found->second : nullptr;
    }
    std::map<std::pair<std::string, int>, Object*> resources;

private:
    // Only a reference, so the former access must outlive the fake. Nested fakes must go in
    // reverse order, which locals do by themselves.
    BuiltinResourceAccess& m_Replaced;
};

// Records "<call> <component class> <instance ID>[ <index>]".
class RecordingMeshRenderers final : public MeshRendererAccess
{
public:
    // The product's access comes back afterwards: later tests make primitives
    // with real meshes.
    RecordingMeshRenderers() : m_Replaced(GetMeshRendererAccess()) { SetMeshRendererAccess(this); }
    ~RecordingMeshRenderers() override { SetMeshRendererAccess(&m_Replaced); }
    void SetSharedMesh(Component& meshFilter, int meshInstanceID) override
    {
        calls.push_back("SetSharedMesh " + meshFilter.GetClassName() + " " + std::to_string(meshInstanceID));
    }
    void SetMaterial(Component& renderer, int materialInstanceID, int index) override
    {
        calls.push_back("SetMaterial " + renderer.GetClassName() + " " + std::to_string(materialInstanceID) + " " +
                        std::to_string(index));
    }
    std::vector<std::string> calls;

private:
    MeshRendererAccess& m_Replaced;
};

// Only the script questions the component lookup asks are answered.
class FakeScriptClasses final : public ComponentScriptingHooks
{
public:
    FakeScriptClasses() : m_Replaced(GetComponentScriptingHooks()) { SetComponentScriptingHooks(this); }
    ~FakeScriptClasses() override { SetComponentScriptingHooks(&m_Replaced); }
    int GetScriptValidity(Object&) override { return kScriptValid; }
    bool IsEditorScript(Object&) override { return false; }
    // For a script that was never entered, operator[] adds and returns null. The lookup test
    // relies on this for its script without a class.
    ScriptingClass* GetScriptClass(Object& script) override { return scriptClasses[&script]; }
    Object* FindScriptForClass(ScriptingClass&) override { return nullptr; }
    Object* FindScriptByClassName(const std::string&) override { return nullptr; }
    ScriptingClass* ClassForClassID(int) override { return nullptr; }
    bool IsInterface(ScriptingClass&) override { return false; }
    bool IsGeneric(ScriptingClass&) override { return false; }
    bool IsSubclassOf(ScriptingClass& scriptClass, ScriptingClass& baseClass) override
    {
        // Starts at the class itself, so a class counts as its own subclass. For boss and enemy
        // the walk goes from boss to its base enemy and returns true; for pickup it reaches null
        // and returns false.
        for (ScriptingClass* c = &scriptClass; c != nullptr; c = c->base)
        {
            if (c == &baseClass)
                return true;
        }
        return false;
    }
    std::string GetClassNamespace(ScriptingClass&) override { return {}; }
    std::string GetClassName(ScriptingClass&) override { return {}; }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass&) override { return {}; }
    Object* GetBehaviourScript(Component&) override { return nullptr; }
    void SetBehaviourScript(Component&, Object*) override {}
    bool IsBehaviourBeingDestroyed(Component&) override { return false; }

    std::map<Object*, ScriptingClass*> scriptClasses;

private:
    ComponentScriptingHooks& m_Replaced;
};

// Keeps the component order, so tests can check the order as well as the set.
std::vector<std::string> ComponentClassNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(ClassIDToString(gameObject.GetComponentClassIDAtIndex(i)));
    return names;
}

int CountGameObjects()
{
    // No list is passed for the IDs; only the returned count is wanted.
    return FindObjectIDsOfType(GameObject::kClassID, nullptr, false);
}

class GameObjectUtilityTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The handler may hold references to locals of the test body, which are gone by now.
        LevelLoadListener::OnHear() = nullptr;
        for (int instanceID : m_Made)
        {
            // Looked up by ID because a test may have destroyed the object already, as the
            // broadcast test does; a stored pointer would then dangle.
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        }
    }

    // Puts an object made elsewhere, such as by CreatePrimitive, on the list for TearDown and
    // returns it for chaining.
    GameObject& Keep(GameObject& gameObject)
    {
        m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    GameObject& Make(const char* name, std::initializer_list<const char*> components = {"Transform"})
    {
        return Keep(CreateGameObject(name, components));
    }
    GameObject& MakeTagged(const char* name, int tag, std::initializer_list<const char*> components = {"Transform"})
    {
        GameObject& gameObject = Make(name, components);
        gameObject.SetTag(tag);
        return gameObject;
    }
    // A plain EditorExtension is enough as an asset, since the tests use only its name, its
    // address and its instance ID.
    Object& MakeAsset(const char* name)
    {
        Object* asset = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        asset->SetName(name);
        m_Made.push_back(asset->GetInstanceID());
        return *asset;
    }

private:
    std::vector<int> m_Made;
};

TEST_F(GameObjectUtilityTest, EachPrimitiveGetsItsNameColliderMeshAndTheDefaultMaterial)
{
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
        const char* mesh;
    };
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider", "New-Sphere.fbx"},
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "New-Capsule.fbx"},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
        {kPrimitiveCube, "Cube", "BoxCollider", "Cube.fbx"},
        {kPrimitivePlane, "Plane", "MeshCollider", "New-Plane.fbx"},
    };
    FakeBuiltinResources builtins;
    const int materialID = MakeAsset("Default-Diffuse.mat").GetInstanceID();
    // Name and class ID must both match what CreatePrimitive asks for; otherwise the fake returns
    // null and the material is recorded as 0.
    builtins.resources[{"Default-Diffuse.mat", 21}] = LookUpLoadedObject(materialID);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object& mesh = MakeAsset(c.mesh);
        builtins.resources[{c.mesh, 43}] = &mesh;
        // Made anew for each case, so its calls hold just this primitive's mesh and material.
        RecordingMeshRenderers renderers;

        GameObject* primitive = CreatePrimitive(c.type);

        ASSERT_NE(primitive, nullptr);
        Keep(*primitive);
        EXPECT_STREQ(primitive->GetName(), c.name);
        EXPECT_TRUE(primitive->IsActive());
        EXPECT_THAT(ComponentClassNames(*primitive), ElementsAre("Transform", "MeshFilter", c.collider, "MeshRenderer"));
        EXPECT_THAT(renderers.calls,
                    ElementsAre("SetSharedMesh MeshFilter " + std::to_string(mesh.GetInstanceID()),
                                "SetMaterial MeshRenderer " + std::to_string(materialID) + " 0"));
    }
}

TEST_F(GameObjectUtilityTest, MissingBuiltinResourcesGiveNullReferences)
{
    // No fake resources are entered here, so neither lookup finds anything and both references are
    // recorded as instance ID 0.
    RecordingMeshRenderers renderers;
    GameObject* primitive = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(primitive, nullptr);
    Keep(*primitive);
    EXPECT_THAT(renderers.calls, ElementsAre("SetSharedMesh MeshFilter 0", "SetMaterial MeshRenderer 0 0"));
}

TEST_F(GameObjectUtilityTest, UnknownPrimitiveTypesMakeNothing)
{
    RecordingMeshRenderers renderers;
    // Counted before the calls, so an object made and then left behind by a refused type would
    // show.
    const int before = CountGameObjects();
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
    EXPECT_EQ(CountGameObjects(), before);
    EXPECT_TRUE(renderers.calls.empty());
}

TEST_F(GameObjectUtilityTest, TagSearchesSeeOnlyActiveGameObjectsWithThatTag)
{
    constexpr int kEnemyTag = 20000;
    GameObject& first = MakeTagged("first", kEnemyTag);
    MakeTagged("other tag", kEnemyTag + 1);
    GameObject& inactive = MakeTagged("inactive", kEnemyTag);
    inactive.Deactivate(GameObject::kNormalDeactivate);
    GameObject& second = MakeTagged("second", kEnemyTag);
    Make("untagged");

    EXPECT_EQ(FindGameObjectWithTag(kEnemyTag), &first);
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(kEnemyTag, found);
    // The list comes in the order the objects were made, without the inactive one and the one
    // whose tag is one higher.
    EXPECT_THAT(found, ElementsAre(&first, &second));

    // Tag 0 finds nothing, although one object was made without setting a tag.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    found.clear();
    FindGameObjectsWithTag(0, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(GameObjectUtilityTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    constexpr int kMainCameraTag = 5;
    EXPECT_EQ(FindMainCamera(), nullptr);
    // Each object before the last lacks one condition: this one has no camera, the next has its
    // camera disabled and the third has no tag.
    MakeTagged("no camera", kMainCameraTag);
    GameObject& disabled = MakeTagged("disabled", kMainCameraTag, {"Camera"});
    static_cast<Camera*>(disabled.QueryComponent(Camera::kClassID))->SetEnabled(false);
    Make("untagged camera", {"Camera"});
    GameObject& enabled = MakeTagged("enabled", kMainCameraTag, {"Camera"});

    EXPECT_EQ(FindMainCamera(), enabled.QueryComponent(Camera::kClassID));
}

TEST_F(GameObjectUtilityTest, BroadcastGoesByAscendingIDAndSkipsWhatEarlierHandlersTookAway)
{
    GameObject& oldest = Make("oldest", {"LevelLoadListener"});
    GameObject& deactivatedLater = Make("deactivated later", {"LevelLoadListener"});
    GameObject& destroyedLater = Make("destroyed later", {"LevelLoadListener"});
    GameObject& inactive = Make("inactive", {"LevelLoadListener"});
    inactive.Deactivate(GameObject::kNormalDeactivate);
    GameObject& newest = Make("newest", {"LevelLoadListener"});

    std::vector<std::string> heard;
    // Captures by reference, so it may run only while this test's locals exist; TearDown drops it.
    LevelLoadListener::OnHear() = [&](LevelLoadListener& listener) {
        heard.push_back(listener.GetName());
        if (listener.GetGameObject() == &newest)
        {
            // Both objects are still ahead in the broadcast when the newest one hears it, so this
            // shows that each receiver is checked again just before its turn.
            DestroyObjectImmediately(&destroyedLater);
            deactivatedLater.Deactivate(GameObject::kNormalDeactivate);
        }
    };
    MessageData data = MessageData::FromInt(1);
    SendMessageToAllGameObjects(kOnLevelWasLoaded, data);

    // Runtime IDs count down, so the newest game object comes first.
    EXPECT_THAT(heard, ElementsAre("newest", "oldest"));
    EXPECT_LT(newest.GetInstanceID(), oldest.GetInstanceID());
}

TEST_F(GameObjectUtilityTest, ScriptLookupMatchesTheInstanceClassOrADerivedOne)
{
    FakeScriptClasses scripts;
    FakeManagedRuntime runtime;
    ScriptingClass enemy;
    ScriptingClass boss{&enemy};
    ScriptingClass pickup;
    Object& enemyScript = MakeAsset("Enemy");
    scripts.scriptClasses[&enemyScript] = &enemy;

    GameObject& gameObject = Make("holder", {"Transform", "Light"});
    // Gets no entry in instanceClasses, so the lookup has to pass over a behaviour without an
    // instance and go on.
    Component* withoutInstance = CreateComponent(gameObject, MonoBehaviour::kClassID, nullptr, nullptr);
    Component* pickupScript = CreateComponent(gameObject, MonoBehaviour::kClassID, nullptr, nullptr);
    Component* bossScript = CreateComponent(gameObject, MonoBehaviour::kClassID, nullptr, nullptr);
    runtime.instanceClasses[pickupScript] = &pickup;
    runtime.instanceClasses[bossScript] = &boss;
    ASSERT_NE(withoutInstance, nullptr);

    // The first two behaviours do not match: one has no instance and the other is a pickup. The
    // third is a boss, whose base is the enemy class asked for.
    EXPECT_EQ(GetComponentOfClassOrScript(gameObject, MonoBehaviour::kClassID, &enemyScript), bossScript);
    EXPECT_EQ(GetComponentOfClassOrScript(gameObject, MonoBehaviour::kClassID, nullptr), nullptr);
    Object& classlessScript = MakeAsset("Broken");
    EXPECT_EQ(GetComponentOfClassOrScript(gameObject, MonoBehaviour::kClassID, &classlessScript), nullptr);
    // Any other class goes by derivation and ignores the script.
    EXPECT_EQ(GetComponentOfClassOrScript(gameObject, Behaviour::kClassID, &enemyScript),
              gameObject.QueryComponent(Light::kClassID));
}

TEST_F(GameObjectUtilityTest, ObjectToStringNamesTheEngineTypeOrTheScriptClass)
{
    FakeManagedRuntime runtime;
    GameObject& lamp = Make("Lamp", {"Transform", "Light"});
    Component* script = CreateComponent(lamp, MonoBehaviour::kClassID, nullptr, nullptr);
    // A script's name is printed exactly as the runtime gives it, while engine types get the
    // MirunEngine prefix.
    runtime.scriptNames[script] = "Game.Flicker";

    EXPECT_EQ(ObjectToString(lamp.QueryComponent(Light::kClassID)), "Lamp (MirunEngine.Light)");
    EXPECT_EQ(ObjectToString(&lamp), "Lamp (MirunEngine.GameObject)");
    EXPECT_EQ(ObjectToString(script), "Lamp (Game.Flicker)");
    EXPECT_EQ(ObjectToString(nullptr), "null");
}

TEST_F(GameObjectUtilityTest, ResetAndAwakeRunsTheFreshObjectSteps)
{
    auto* probe = static_cast<AwakeOrderProbe*>(
        Object::Produce(AwakeOrderProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ResetAndAwake(*probe);
    // The list also covers Object::Produce, so a step that ran there and again in ResetAndAwake
    // would show up twice.
    EXPECT_THAT(probe->calls, ElementsAre("Reset", "ContextReset", "FinishLoad(0)"));
    // The probe was not put on the fixture's list, so the test has to destroy it itself.
    DestroySingleObject(probe);
}
} // namespace
