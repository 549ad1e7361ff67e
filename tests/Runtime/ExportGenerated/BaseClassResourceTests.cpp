/*
 * Runs the C# resource cases against a ResourceManager built for each test. SetUp puts that
 * manager in the global slot and fills it with four prefabs; TearDown destroys the prefabs, puts
 * the previous manager back and then destroys its own. Unloading is tested on native objects
 * wrapped and passed in from here, and built-in resources through a source that is installed for
 * one test's scope.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// A resource container of game objects under "Enemies/Orc", "a", "a/b" and
// "ab", each with a Transform.
class ResourcesBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Previous = GetGlobalManager(kResourceManagerSlot);
        m_Resources = NewTestObject<ResourceManager>();
        SetGlobalManager(kResourceManagerSlot, m_Resources);
        // The paths are close to each other on purpose of matching: "a/b" lies under the folder
        // "a", while "ab" merely starts with the same letter, so a plain prefix comparison would
        // take in one object too many.
        for (const auto& [path, name] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Enemies/Orc", "Orc"}, {"a", "A"}, {"a/b", "AB"}, {"ab", "Ab"}})
        {
            GameObject& prefab = CreateGameObjectWithHideFlags(name, true, 0, {"Transform"});
            // Kept as IDs in the order of the list above, so front() is the Orc, which the
            // unloading test relies on.
            m_Prefabs.push_back(prefab.GetInstanceID());
            m_Resources->AddResource(path, &prefab);
        }
    }
    void TearDown() override
    {
        for (int instanceID : m_Prefabs)
            DestroyObjectImmediately(ResolveObjectReference(instanceID));
        // The slot must let go of m_Resources before that object is destroyed.
        SetGlobalManager(kResourceManagerSlot, m_Previous);
        DestroyObjectLocked(m_Resources);
        BindingTest::TearDown();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("ResourceCases"), method, arguments);
    }

    std::vector<int> m_Prefabs;

private:
    Object* m_Previous = nullptr;
    ResourceManager* m_Resources = nullptr;
};

TEST_F(ResourcesBindingTest, LoadFindsTheFirstMatchOfThePathInAnyCase)
{
    EXPECT_EQ(Run("LoadFindsTheFirstMatchOfThePathInAnyCase"), "");
}

TEST_F(ResourcesBindingTest, LoadAllTakesTheFolderAndWhatIsUnderIt)
{
    EXPECT_EQ(Run("LoadAllTakesTheFolderAndWhatIsUnderIt"), "");
}

TEST_F(ResourcesBindingTest, ANullTypeRaisesBeforeThePathIsLookedAt)
{
    EXPECT_EQ(Run("ANullTypeRaisesBeforeThePathIsLookedAt"), "");
}

TEST_F(ResourcesBindingTest, UnloadingFreesAnAssetButRefusesGameObjectsAndComponents)
{
    auto* clip = NewTestObject<AnimationClip>();
    // Read before the unload, since the clip may not be touched once it is freed; the check then
    // goes by ID.
    const int clipID = clip->GetInstanceID();
    EXPECT_EQ(Run("Unload", {WrapNativeObject(clip)}), "");
    EXPECT_EQ(LookUpLoadedObject(clipID), nullptr);

    auto* orc = static_cast<GameObject*>(LookUpLoadedObject(m_Prefabs.front()));
    Transform* transform = orc->QueryComponent<Transform>();
    for (Object* refused : std::initializer_list<Object*>{orc, transform})
    {
        // A new capture for each object, so the second pass cannot succeed on the message of the
        // first. Both messages name 'Orc', as the Transform is reported under its game object's
        // name.
        LogCapture log;
        EXPECT_EQ(Run("Unload", {WrapNativeObject(refused)}), "");
        EXPECT_TRUE(log.Contains("UnloadAsset refuses 'Orc': game objects and components are removed with Destroy, "
                                 "not unloaded."));
        EXPECT_TRUE(IsObjectAlive(refused->GetInstanceID(), refused));
    }
    // Refusing must also leave the component attached, not just both objects alive.
    EXPECT_EQ(orc->QueryComponent<Transform>(), transform);
    EXPECT_EQ(Run("Unload", {nullptr}), "") << "null is ignored";
}

namespace
{
// Hands out its texture for the name whatever class is asked: the binding
// alone decides whether it is of the requested class.
class OneBuiltinTexture final : public BuiltinResourceAccess
{
public:
    // The access in force is remembered in the initializer list, which runs before the body
    // replaces it with this object.
    OneBuiltinTexture() : m_Previous(GetBuiltinResourceAccess()), m_Texture(NewTestObject<Texture2D>())
    {
        // A font's file name on a texture: the lookup by name succeeds, yet the object found is
        // not a font.
        m_Texture->SetName("Arial.ttf");
        SetBuiltinResourceAccess(this);
    }
    ~OneBuiltinTexture() override
    {
        // Put back before the texture is destroyed, so that no lookup can still be answered with
        // it.
        SetBuiltinResourceAccess(&m_Previous);
        DestroyObjectLocked(m_Texture);
    }
    // A copy would destroy the same texture a second time.
    OneBuiltinTexture(const OneBuiltinTexture&) = delete;
    OneBuiltinTexture& operator=(const OneBuiltinTexture&) = delete;
    Object* GetBuiltinResource(const char* name, int) override
    {
        return std::string(name) == "Arial.ttf" ? m_Texture : nullptr;
    }

private:
    BuiltinResourceAccess& m_Previous;
    Texture2D* m_Texture;
};
} // namespace

TEST_F(ResourcesBindingTest, BuiltinResourcesAreKeptOnlyWhenOfTheRequestedClass)
{
    OneBuiltinTexture builtin;
    EXPECT_EQ(Run("BuiltinResourcesAreOfTheRequestedClass"), "");
}
