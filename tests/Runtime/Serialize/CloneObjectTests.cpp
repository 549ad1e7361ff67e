/*
 * Clones game objects, components and assets, and checks what the copies contain, where their
 * references lead and when they are awakened. The probe classes report their FinishLoad calls to a
 * shared list and an optional hook, so a test can count awakenings or interfere during one. The
 * fixture clears both before a test and destroys the recorded objects afterwards by instance ID.
 * Several tests damage a hierarchy on purpose, count the loaded objects around the clone, and
 * repair the source before checking the results.
 */
#include "Runtime/Serialize/CloneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace
{
// Instance ID and FinishLoad mode, in the order of the calls. Creating source objects may add
// entries too, so tests clear the list just before cloning.
std::vector<std::pair<int, int>> gCloneAwakenings;
// Runs inside FinishLoad, after the call has been recorded, and may destroy the object it is
// given.
std::function<void(Object&)> gOnCloneAwake;

void RecordCloneAwake(Object& object, int mode)
{
    gCloneAwakenings.emplace_back(object.GetInstanceID(), mode);
    if (gOnCloneAwake)
        gOnCloneAwake(object);
}

// A component with a value and a reference, which records its FinishLoad calls.
class CloneProbe : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 206;
    static constexpr const char* kClassName = "CloneProbe";
    static constexpr bool kIsAbstract = false;

    CloneProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void FinishLoad(int mode) override
    {
        // The base class finishes first, so the hook sees a component whose own loading is done.
        // Nothing may touch the object after RecordCloneAwake, since the hook may have destroyed
        // it.
        Super::FinishLoad(mode);
        RecordCloneAwake(*this, mode);
    }
    DECLARE_OBJECT_SERIALIZE()

    int value = 0;
    PPtr<Object> reference;
};

// Cloning carries over only what is transferred here. The reference goes through as a PPtr, which
// is what lets RedirectReferences, and the cloner, replace the ID it holds.
template <class TransferFunction> void CloneProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(reference, "reference");
}

IMPLEMENT_OBJECT_SERIALIZE(CloneProbe)

// An asset, such as a material, that refers to another asset.
class CloneAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 207;
    static constexpr const char* kClassName = "CloneAsset";
    static constexpr bool kIsAbstract = false;

    CloneAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void FinishLoad(int mode) override
    {
        Super::FinishLoad(mode);
        RecordCloneAwake(*this, mode);
    }
    DECLARE_OBJECT_SERIALIZE()

    std::vector<int> values;
    PPtr<Object> reference;
};

template <class TransferFunction> void CloneAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(values, "values");
    transfer.Transfer(reference, "reference");
}

IMPLEMENT_OBJECT_SERIALIZE(CloneAsset)

// A scripted component; it notes which script it had when its fields were read.
class ScriptedProbe : public MonoBehaviour
{
public:
    using Super = MonoBehaviour;
    static constexpr int kClassID = 208;
    static constexpr const char* kClassName = "ScriptedProbe";
    static constexpr bool kIsAbstract = false;

    ScriptedProbe(MemLabelId label, ObjectCreationMode mode) : MonoBehaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    Object* scriptWhenRead = nullptr;
    int field = 0;
};

template <class TransferFunction> void ScriptedProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the reading pass asks for the script, and it does so before the field is read. Writing
    // the source or remapping its references leaves scriptWhenRead unchanged.
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        scriptWhenRead = GetComponentScriptingHooks().GetBehaviourScript(*this);
    transfer.Transfer(field, "field");
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptedProbe)

const int kCloneProbeRegistered = AddTestClass<CloneProbe>();
// The class has to be registered before Object::Produce or CreateComponent can make it from its
// ID, so this runs during static initialization, ahead of the tests.
const int kCloneAssetRegistered = AddTestClass<CloneAsset>();
const int kScriptedProbeRegistered = AddTestClass<ScriptedProbe>();

// Keeps each behaviour's script as the cloner hands it over.
class ScriptKeeper final : public ComponentScriptingHooks
{
public:
    // Installs itself as the global hooks for its own lifetime. A test declares it before cloning,
    // and it is gone again by the time TearDown destroys the objects.
    ScriptKeeper() { SetComponentScriptingHooks(this); }
    ~ScriptKeeper() override { SetComponentScriptingHooks(nullptr); }
    int GetScriptValidity(Object&) override { return kScriptValid; }
    bool IsEditorScript(Object&) override { return false; }
    ScriptingClass* GetScriptClass(Object&) override { return nullptr; }
    Object* FindScriptForClass(ScriptingClass&) override { return nullptr; }
    Object* FindScriptByClassName(const std::string&) override { return nullptr; }
    ScriptingClass* ClassForClassID(int) override { return nullptr; }
    bool IsInterface(ScriptingClass&) override { return false; }
    bool IsGeneric(ScriptingClass&) override { return false; }
    bool IsSubclassOf(ScriptingClass&, ScriptingClass&) override { return false; }
    std::string GetClassNamespace(ScriptingClass&) override { return {}; }
    std::string GetClassName(ScriptingClass&) override { return {}; }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass&) override { return {}; }
    // A behaviour that was never given a script gets a null entry from the map lookup, so the
    // answer is null and not an error.
    Object* GetBehaviourScript(Component& behaviour) override { return scripts[&behaviour]; }
    void SetBehaviourScript(Component& behaviour, Object* script) override { scripts[&behaviour] = script; }
    bool IsBehaviourBeingDestroyed(Component&) override { return false; }

    std::map<Component*, Object*> scripts;
};

// Requires a Transform, since the query result is dereferenced unchecked. MakeGameObject creates
// its objects with one.
Transform& TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}

// The argument must be a component that has a game object; the cast does not check the type.
GameObject& OwnerOf(Object* component)
{
    return *static_cast<Component*>(component)->GetGameObject();
}

// Tracks the objects a test creates so that they do not leak into the object counts of later
// tests.
class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCloneAwakenings.clear();
        gOnCloneAwake = nullptr;
    }
    void TearDown() override
    {
        // The hook goes first, so that nothing a test installed can run while the objects are
        // being destroyed.
        gOnCloneAwake = nullptr;
        for (int instanceID : m_Made)
        {
            // Looked up by ID because the object may be gone already, as in the delayed-destroy
            // test; a stored pointer would dangle. A missing object is skipped.
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        }
    }

    template <class T> T& Keep(T& object)
    {
        // Returns the object itself, so a call can wrap the expression that creates it. The
        // pointer overload dereferences without a check, so tests that expect a possible null
        // assert first.
        m_Made.push_back(object.GetInstanceID());
        return object;
    }
    template <class T> T& Keep(T* object) { return Keep(*object); }

    GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr)
    {
        // The Transform is the first component, so probes added later start at index 1.
        GameObject& gameObject = Keep(CreateGameObject(name, {"Transform"}));
        if (parent != nullptr)
            TransformOf(gameObject).SetParent(&TransformOf(*parent));
        return gameObject;
    }
    CloneProbe& AddProbe(GameObject& gameObject, int value, Object* reference = nullptr)
    {
        // Not passed to Keep: the probe belongs to its game object and is destroyed with it. A
        // test that detaches a probe has to keep it itself.
        auto* probe = static_cast<CloneProbe*>(CreateComponent(gameObject, CloneProbe::kClassID, nullptr, nullptr));
        probe->value = value;
        probe->reference = reference;
        return *probe;
    }
    CloneAsset& MakeAsset(const char* name, Object* reference = nullptr)
    {
        // An asset has no game object to own it, so it is recorded here.
        auto& asset = Keep(
            *static_cast<CloneAsset*>(Object::Produce(CloneAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        asset.SetName(name);
        asset.reference = reference;
        return asset;
    }

private:
    std::vector<int> m_Made;
};

TEST_F(CloneObjectTest, EveryCloneAppendsTheSuffixOnce)
{
    GameObject& cube = MakeGameObject("Cube");
    GameObject& first = Keep(static_cast<GameObject*>(CloneObject(cube)));
    GameObject& second = Keep(static_cast<GameObject*>(CloneObject(first)));
    EXPECT_STREQ(cube.GetName(), "Cube");
    EXPECT_STREQ(first.GetName(), "Cube(Clone)");
    // The suffix is added to whatever name the source has, so cloning a clone repeats it.
    EXPECT_STREQ(second.GetName(), "Cube(Clone)(Clone)");
}

TEST_F(CloneObjectTest, CloningAComponentCopiesItsWholeHierarchyAndReturnsThatComponentsCopy)
{
    // The root gets a parent so that the test can tell a copy of the hierarchy below the component
    // from a copy of the whole tree.
    GameObject& scene = MakeGameObject("scene");
    GameObject& root = MakeGameObject("root", &scene);
    GameObject& left = MakeGameObject("left", &root);
    GameObject& right = MakeGameObject("right", &root);
    CloneProbe& leftProbe = AddProbe(left, 1);
    AddProbe(root, 10);
    // The second of two probes on the same object, so returning just the first component of that
    // class would be noticed.
    CloneProbe& picked = AddProbe(root, 20);
    AddProbe(right, 2);

    Object* clone = CloneObject(picked);

    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, &picked);
    // Keeping the root copy is enough for clean-up, because the copied children hang below it.
    GameObject& rootClone = Keep(OwnerOf(clone));
    EXPECT_STREQ(rootClone.GetName(), "root(Clone)");
    ASSERT_EQ(rootClone.GetComponentCount(), 3);
    // Index 0 is the Transform, 1 the probe with 10 and 2 the probe with 20, the one that was
    // cloned.
    EXPECT_EQ(rootClone.GetComponentAtIndex(2), clone);
    EXPECT_EQ(static_cast<CloneProbe*>(clone)->value, 20);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rootClone.GetComponentClassIDAtIndex(i), root.GetComponentClassIDAtIndex(i));
        EXPECT_NE(rootClone.GetComponentAtIndex(i), root.GetComponentAtIndex(i));
        EXPECT_EQ(rootClone.GetComponentAtIndex(i)->GetGameObject(), &rootClone);
    }

    Transform& cloneTransform = TransformOf(rootClone);
    // The copy is not placed under the scene object, although its source is.
    EXPECT_EQ(cloneTransform.GetParent(), nullptr);
    ASSERT_EQ(cloneTransform.GetChildrenCount(), 2);
    GameObject& leftClone = *cloneTransform.GetChild(0)->GetGameObject();
    // Only the root of the copy gets the suffix; children keep their names.
    EXPECT_STREQ(leftClone.GetName(), "left");
    EXPECT_NE(&leftClone, &left);
    EXPECT_EQ(cloneTransform.GetChild(0)->GetParent(), &cloneTransform);
    ASSERT_EQ(leftClone.GetComponentCount(), 2);
    EXPECT_NE(leftClone.GetComponentAtIndex(1), &leftProbe);
    EXPECT_EQ(static_cast<CloneProbe*>(leftClone.GetComponentAtIndex(1))->value, 1);
    EXPECT_STREQ(cloneTransform.GetChild(1)->GetGameObject()->GetName(), "right");

    // The source hierarchy is untouched.
    EXPECT_EQ(TransformOf(root).GetParent(), &TransformOf(scene));
    EXPECT_EQ(TransformOf(scene).GetChildrenCount(), 1);
    EXPECT_EQ(TransformOf(root).GetChildrenCount(), 2);
    EXPECT_EQ(root.GetComponentCount(), 3);
}

TEST_F(CloneObjectTest, ReferencesInsideTheHierarchyLeadToTheCopiesAndOthersStay)
{
    CloneAsset& material = MakeAsset("material");
    GameObject& outside = MakeGameObject("outside");
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child", &root);
    // Sits below the object that refers to it, so the copied reference must lead down into the
    // copied child.
    CloneProbe& target = AddProbe(child, 1);
    CloneProbe& toChild = AddProbe(root, 2, &target);
    CloneProbe& toAsset = AddProbe(root, 3, &material);
    CloneProbe& toOutside = AddProbe(root, 4, &outside);
    CloneProbe& toOwnGameObject = AddProbe(root, 5, &root);

    GameObject& clone = Keep(static_cast<GameObject*>(CloneObject(root)));

    // Finds a probe's copy by its index in the source's component list. The index is applied to
    // the root of the clone, so it works only for probes that sit on the source root.
    auto cloned = [&clone](CloneProbe& source) {
        return static_cast<CloneProbe*>(clone.GetComponentAtIndex(source.GetGameObject()->GetComponentIndex(&source)));
    };
    GameObject& childClone = *TransformOf(clone).GetChild(0)->GetGameObject();
    // Index 1 of the child copy is the copy of target, behind the Transform.
    EXPECT_EQ(cloned(toChild)->reference.Resolve(), childClone.GetComponentAtIndex(1));
    EXPECT_EQ(cloned(toAsset)->reference.Resolve(), &material);
    EXPECT_EQ(cloned(toOutside)->reference.Resolve(), &outside);
    EXPECT_EQ(cloned(toOwnGameObject)->reference.Resolve(), &clone);
    // Remapping must act on the copies alone, so the source still points at its own child.
    EXPECT_EQ(toChild.reference.Resolve(), &target);
}

// Points chosen references of an object at other instance IDs, which lets a
// test break a hierarchy the way a partly loaded scene is broken.
class RedirectReferences final : public GenerateIDFunctor
{
public:
    explicit RedirectReferences(std::initializer_list<std::pair<const int, int>> redirects) : m_Redirects(redirects) {}
    // An ID without a redirect is returned as it is, so the other references of the object keep
    // their targets.
    int MapInstanceID(int instanceID, std::uint32_t) override
    {
        const auto found = m_Redirects.find(instanceID);
        return found != m_Redirects.end() ? found->second : instanceID;
    }
    void Apply(Object& object)
    {
        // The transfer visits the object's serialized references and stores what MapInstanceID
        // returns for each. The functor is this object, so the redirects must outlive the
        // VirtualTransfer call, which they do within Apply.
        PPtrRemapTransfer remap(kNoTransferInstructionFlags, true);
        remap.SetGenerateIDFunctor(this);
        object.VirtualTransfer(remap);
    }

private:
    std::map<int, int> m_Redirects;
};

TEST_F(CloneObjectTest, EntriesThatCannotBeCopiedStayInTheCopyAsEmptyEntries)
{
    constexpr int kMissingComponentID = 2000000002;
    constexpr int kMissingChildID = 2000000004;
    // The test relies on these IDs belonging to no loaded object, so it checks that before using
    // them.
    ASSERT_EQ(LookUpLoadedObject(kMissingComponentID), nullptr);
    ASSERT_EQ(LookUpLoadedObject(kMissingChildID), nullptr);
    GameObject& root = MakeGameObject("root");
    CloneProbe& lost = AddProbe(root, 1);
    AddProbe(root, 2);
    GameObject& kept = MakeGameObject("kept", &root);
    GameObject& ownerless = MakeGameObject("ownerless", &root);
    GameObject& unloaded = MakeGameObject("unloaded", &root);
    Transform& rootTransform = TransformOf(root);
    // Replaces the probe's ID in the component list of root and the transform's ID in the child
    // list of root. The two objects stay loaded but can no longer be reached from there.
    RedirectReferences breakLinks({{lost.GetInstanceID(), kMissingComponentID},
                                   {TransformOf(unloaded).GetInstanceID(), kMissingChildID}});
    breakLinks.Apply(root);
    breakLinks.Apply(rootTransform);
    // A third kind of damage: the child transform is found, but it has no game object to be copied
    // with.
    TransformOf(ownerless).SetGameObjectInternal(nullptr);
    // Counted after all the sources exist, so the difference is made up of the copies alone.
    const int objectsBefore = FindObjectIDsOfType(Object::kClassID, nullptr, false);

    GameObject& clone = Keep(static_cast<GameObject*>(CloneObject(root)));
    // The game object, its transform and second probe, and the kept child.
    const int objectsCopied = FindObjectIDsOfType(Object::kClassID, nullptr, false) - objectsBefore;

    // What the broken links left behind is taken apart before tear-down.
    TransformOf(ownerless).SetGameObjectInternal(&ownerless);
    TransformOf(unloaded).SetParent(nullptr);
    // The component list of root no longer mentions this probe, so destroying root would not reach
    // it. It is detached and kept as an object of its own.
    lost.SetGameObjectInternal(nullptr);
    Keep(lost);

    // Root and kept bring a game object and a Transform each, which makes four, and the second
    // probe is the fifth.
    EXPECT_EQ(objectsCopied, 5);
    ASSERT_EQ(clone.GetComponentCount(), 3);
    // The entry keeps its class ID while its pointer is null, so the components behind it keep
    // their indices.
    EXPECT_EQ(clone.GetComponentClassIDAtIndex(1), CloneProbe::kClassID);
    EXPECT_EQ(clone.GetComponentAtIndex(1), nullptr);
    EXPECT_EQ(static_cast<CloneProbe*>(clone.GetComponentAtIndex(2))->value, 2);
    Transform& cloneTransform = TransformOf(clone);
    ASSERT_EQ(cloneTransform.GetChildrenCount(), 3);
    ASSERT_NE(cloneTransform.GetChild(0), nullptr);
    EXPECT_NE(cloneTransform.GetChild(0), &TransformOf(kept));
    EXPECT_EQ(cloneTransform.GetChild(0)->GetParent(), &cloneTransform);
    EXPECT_STREQ(cloneTransform.GetChild(0)->GetName(), "kept");
    // The children without a game object and without a loaded transform leave empty entries. The
    // list stays at three, and positions match the source.
    EXPECT_EQ(cloneTransform.GetChild(1), nullptr);
    EXPECT_EQ(cloneTransform.GetChild(2), nullptr);
    EXPECT_EQ(rootTransform.GetChildrenCount(), 3);
    EXPECT_EQ(TransformOf(kept).GetParent(), &rootTransform);
}

TEST_F(CloneObjectTest, AChildListThatLeadsBackUpIsCutInTheCopy)
{
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child", &root);
    GameObject& grandchild = MakeGameObject("grandchild", &child);
    // The entry for the grandchild in the child's list now names the root transform, so following
    // the children from root leads back to root.
    RedirectReferences loopBack({{TransformOf(grandchild).GetInstanceID(), TransformOf(root).GetInstanceID()}});
    loopBack.Apply(TransformOf(child));
    const int objectsBefore = FindObjectIDsOfType(Object::kClassID, nullptr, false);

    GameObject& clone = Keep(static_cast<GameObject*>(CloneObject(root)));

    const int objectsCopied = FindObjectIDsOfType(Object::kClassID, nullptr, false) - objectsBefore;
    // Puts the grandchild back into the child list, so the loop is gone before TearDown destroys
    // the objects.
    RedirectReferences({{TransformOf(root).GetInstanceID(), TransformOf(grandchild).GetInstanceID()}})
        .Apply(TransformOf(child));
    // A game object and a Transform each for root and child. The grandchild is not reachable and
    // root is not copied a second time.
    EXPECT_EQ(objectsCopied, 4);
    Transform& cloneTransform = TransformOf(clone);
    EXPECT_EQ(cloneTransform.GetParent(), nullptr);
    ASSERT_EQ(cloneTransform.GetChildrenCount(), 1);
    Transform& childClone = *cloneTransform.GetChild(0);
    EXPECT_STREQ(childClone.GetName(), "child");
    ASSERT_EQ(childClone.GetChildrenCount(), 1);
    // The entry that closed the loop stays in the list but is empty, as a missing child would be.
    EXPECT_EQ(childClone.GetChild(0), nullptr);
}

TEST_F(CloneObjectTest, ACopiedChildStandsAloneActiveWithoutHideFlagsAndIsAwakenedOnce)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    AddProbe(child, 7);
    child.SetHideFlags(kDontSave);
    // The source is made inactive and given hide flags so that the checks below show the copy
    // taking over neither.
    child.Deactivate(GameObject::kNormalDeactivate);
    gCloneAwakenings.clear();

    GameObject& clone = Keep(static_cast<GameObject*>(CloneObject(child)));

    EXPECT_EQ(TransformOf(clone).GetParent(), nullptr);
    EXPECT_EQ(TransformOf(parent).GetChildrenCount(), 1);
    EXPECT_TRUE(clone.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(clone.GetHideFlags(), 0);
    EXPECT_EQ(clone.GetComponentAtIndex(1)->GetHideFlags(), 0);
    EXPECT_EQ(child.GetHideFlags(), kDontSave);
    // Only probes record awakenings, so one entry is expected although the Transform and the game
    // object are copied too. Mode 4 is also what the AwakeQueue test records for
    // kInstantiateOrCreateFromCodeAwakeFromLoad.
    EXPECT_THAT(gCloneAwakenings, ElementsAre(Pair(clone.GetComponentAtIndex(1)->GetInstanceID(), 4)));
}

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneAcrossSeveralBlocks)
{
    CloneAsset& texture = MakeAsset("texture");
    CloneAsset& material = MakeAsset("material", &texture);
    // 300 ints take 1200 bytes, so the values run across several 256-byte blocks and a fault at a
    // boundary would change them.
    for (int i = 0; i < 300; ++i)
        material.values.push_back(i * 3);
    const int objectsBefore = FindObjectIDsOfType(Object::kClassID, nullptr, false);
    gCloneAwakenings.clear();

    auto& clone = Keep(*static_cast<CloneAsset*>(CloneObject(material)));

    // Exactly one new object: the texture is referred to by the copy and not copied along with it.
    EXPECT_EQ(FindObjectIDsOfType(Object::kClassID, nullptr, false), objectsBefore + 1);
    EXPECT_STREQ(clone.GetName(), "material(Clone)");
    EXPECT_EQ(clone.values, material.values);
    EXPECT_EQ(clone.reference.Resolve(), &texture);
    EXPECT_THAT(gCloneAwakenings, ElementsAre(Pair(clone.GetInstanceID(), 4)));
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCopiesGameObjectButNotAnAsset)
{
    GameObject& root = MakeGameObject("root");
    CloneProbe& probe = AddProbe(root, 1);
    TransformOf(root).SetPosition(Vector3f(1, 2, 3));
    const Vector3f position(5, -2, 8);
    // A quarter turn about the y axis: both components are the sine and cosine of 45 degrees.
    const Quaternionf rotation(0, 0.70710678f, 0, 0.70710678f);

    // Called with a component, it returns the component's copy, while position and rotation go to
    // the Transform of the game object that owns it.
    Object* clone = Instantiate(probe, position, rotation);

    ASSERT_NE(clone, nullptr);
    Transform& placed = TransformOf(Keep(OwnerOf(clone)));
    EXPECT_NEAR(placed.GetPosition().x, 5, 1e-5);
    EXPECT_NEAR(placed.GetPosition().y, -2, 1e-5);
    EXPECT_NEAR(placed.GetPosition().z, 8, 1e-5);
    EXPECT_NEAR(placed.GetRotation().y, rotation.y, 1e-5);
    EXPECT_NEAR(placed.GetRotation().w, rotation.w, 1e-5);
    // Placing the copy must not move the source, which stays at x = 1.
    EXPECT_NEAR(TransformOf(root).GetPosition().x, 1, 1e-5);

    CloneAsset& material = MakeAsset("material");
    Object* assetClone = Instantiate(material, position, rotation);
    ASSERT_NE(assetClone, nullptr);
    Keep(*assetClone);
    // An asset has no Transform to place, so the position is ignored and the copy is made as
    // usual.
    EXPECT_STREQ(assetClone->GetName(), "material(Clone)");
}

TEST_F(CloneObjectTest, AnInstanceMadeWithoutAwakeIsPlacedAndAwakenedOnlyByItsQueue)
{
    GameObject& root = MakeGameObject("root");
    AddProbe(root, 1);
    gCloneAwakenings.clear();
    // Collects the new objects in place of awakening them, so the caller decides when that
    // happens.
    AwakeQueue awake;

    Object* clone = InstantiateWithoutAwake(root, Vector3f(4, 5, 6), Quaternionf::identity, awake);

    ASSERT_NE(clone, nullptr);
    GameObject& copy = Keep(*static_cast<GameObject*>(clone));
    EXPECT_NEAR(TransformOf(copy).GetPosition().y, 5, 1e-5);
    // At this point the copy exists and is already placed, yet no FinishLoad has run on its probe.
    EXPECT_TRUE(gCloneAwakenings.empty());
    // The mode given here is the one the probe receives, and the single entry shows that the
    // earlier clone call did not awaken it as well.
    awake.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_THAT(gCloneAwakenings, ElementsAre(Pair(copy.GetComponentAtIndex(1)->GetInstanceID(), 4)));
}

TEST_F(CloneObjectTest, AScriptedCopyHasItsScriptBeforeItsFieldsAreRead)
{
    ScriptKeeper scripts;
    CloneAsset& script = MakeAsset("EnemyScript");
    GameObject& root = MakeGameObject("enemy");
    auto* behaviour = static_cast<ScriptedProbe*>(CreateComponent(root, ScriptedProbe::kClassID, nullptr, nullptr));
    // Written straight into the map, which stands for a script assigned before the clone. The
    // script of the copy has to come through SetBehaviourScript.
    scripts.scripts[behaviour] = &script;
    behaviour->field = 42;

    GameObject& clone = Keep(static_cast<GameObject*>(CloneObject(root)));

    auto* copy = static_cast<ScriptedProbe*>(clone.GetComponentAtIndex(1));
    // Checks the moment and not just the outcome: the value was stored while the fields were being
    // read, so the script must have been handed over by then.
    EXPECT_EQ(copy->scriptWhenRead, &script);
    EXPECT_EQ(copy->field, 42);
}

TEST_F(CloneObjectTest, ACopyDestroyedByItsOwnAwakeIsNotReturned)
{
    GameObject& root = MakeGameObject("short-lived");
    AddProbe(root, 1);
    // Set only after the source has its probe, since creating that may awaken it too. The cast
    // holds because the only recording object in this test is a probe, which is a component.
    gOnCloneAwake = [](Object& awakened) { DestroyObjectImmediately(static_cast<Component&>(awakened).GetGameObject()); };
    const int gameObjectsBefore = FindObjectIDsOfType(GameObject::kClassID, nullptr, false);

    EXPECT_EQ(CloneObject(root), nullptr);
    // The count shows that the copy is really destroyed and not merely withheld from the caller.
    EXPECT_EQ(FindObjectIDsOfType(GameObject::kClassID, nullptr, false), gameObjectsBefore);
}

TEST_F(CloneObjectTest, DelayedDestroyWithoutDelayHappensAtTheNextFramePoint)
{
    auto* manager = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager goes into its global slot before anything is scheduled, and the test drives its
    // Update by hand.
    SetGlobalManager(kDelayedCallManagerSlot, manager);
    GameObject& doomed = MakeGameObject("doomed");
    const int doomedID = doomed.GetInstanceID();

    ScheduleDelayedDestroy(&doomed, 0.0f);
    EXPECT_NE(LookUpLoadedObject(doomedID), nullptr);
    // A zero delay still means neither at once nor at just any update: the after-level-load point
    // leaves the object alone, and the frame update destroys it.
    manager->Update(kRunAfterLevelLoad);
    EXPECT_NE(LookUpLoadedObject(doomedID), nullptr);
    manager->Update(kRunOnFrameUpdate);
    EXPECT_EQ(LookUpLoadedObject(doomedID), nullptr);

    // The slot is emptied before the manager is destroyed, so the global table never points at a
    // dead object.
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    DestroySingleObject(manager);
}
} // namespace
