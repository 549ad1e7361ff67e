/*
 * Checks how the curve binder turns curve identities (path, class ID, attribute, channel index)
 * into bound curves that point at an object's field or name a material property. Probe components
 * registered during static initialisation supply fields of several types, and the fixture builds a
 * fresh hierarchy around them for each test. Tests go through Bind, which resolves paths from the
 * root and edits the identity list in place, or through Lookup, which resolves one attribute on an
 * object already at hand; one binds a single identity directly.
 */
#include "Runtime/Animation/CurveBinder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Components with animatable fields: a base whose field every class derived
// from it shares, and two derived classes of which only one adds fields.
class AnimatedProbeBase : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 211;
    static constexpr const char* kClassName = "AnimatedProbeBase";
    static constexpr bool kIsAbstract = true;
    AnimatedProbeBase(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    float speed = 0.0f;
};

class AnimatedProbe final : public AnimatedProbeBase
{
public:
    using Super = AnimatedProbeBase;
    static constexpr int kClassID = 209;
    static constexpr const char* kClassName = "AnimatedProbe";
    static constexpr bool kIsAbstract = false;
    AnimatedProbe(MemLabelId label, ObjectCreationMode mode) : AnimatedProbeBase(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    bool visible = false;
    std::uint8_t flag = 0;
    std::uint8_t count = 0;
    std::int32_t steps = 0;
    Vector3f offset;
};

class PlainProbe final : public AnimatedProbeBase
{
public:
    using Super = AnimatedProbeBase;
    static constexpr int kClassID = 210;
    static constexpr const char* kClassName = "PlainProbe";
    static constexpr bool kIsAbstract = false;
    PlainProbe(MemLabelId label, ObjectCreationMode mode) : AnimatedProbeBase(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
};

template <class TransferFunction> void AnimatedProbeBase::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "speed");
}

template <class TransferFunction> void AnimatedProbe::Transfer(TransferFunction& transfer)
{
    // The base part goes first, which puts speed among this class's fields too: the tests bind it
    // under class 209 as well as 211.
    Super::Transfer(transfer);
    transfer.Transfer(visible, "visible");
    // flag and count share one C++ type; the extra argument is what sets them apart. With it the
    // byte is expected to bind as kBindBool, without it the attribute is refused.
    transfer.Transfer(flag, "flag", 0x100);
    transfer.Transfer(count, "count");
    transfer.Align();
    transfer.Transfer(steps, "steps");
    transfer.Transfer(offset, "offset");
}

template <class TransferFunction> void PlainProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatedProbeBase)
IMPLEMENT_OBJECT_SERIALIZE(AnimatedProbe)
IMPLEMENT_OBJECT_SERIALIZE(PlainProbe)

namespace
{
// These constants exist for the side effect of their initialisers. Those run in the order written,
// so the base is registered before the two classes derived from it, and all three before a test
// creates a component by name.
const int kBaseRegistered = AddTestClass<AnimatedProbeBase>();
const int kProbeRegistered = AddTestClass<AnimatedProbe>();
const int kPlainRegistered = AddTestClass<PlainProbe>();
constexpr int kTransformClass = 4;
constexpr int kMaterialClass = 21;

// Root
//   Arm, with a mesh renderer and a probe
//     Hand
//   Leg, with a plain probe
class CurveBinderTest : public ::testing::Test
{
protected:
    CurveBinderTest()
    {
        m_Root = &CreateGameObject("Root", {"Transform"});
        m_Arm = &Child("Arm", *m_Root, {"Transform", "MeshRenderer", "AnimatedProbe"});
        m_Hand = &Child("Hand", *m_Arm, {"Transform"});
        m_Leg = &Child("Leg", *m_Root, {"Transform", "PlainProbe"});
    }
    // Arm, Hand and Leg hang below the root's transform, so they go with it and need no
    // destruction of their own.
    ~CurveBinderTest() override { DestroyGameObjectHierarchy(*m_Root); }

    static GameObject& Child(const char* name, GameObject& parent, std::initializer_list<const char*> components)
    {
        GameObject& child = CreateGameObject(name, components);
        child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
        return child;
    }
    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    Transform& Root() { return TransformOf(*m_Root); }

    static CurveID Id(const char* path, int classID, const char* attribute, int channel)
    {
        CurveID id;
        id.path = path;
        id.classID = classID;
        id.attribute = attribute;
        id.channelIndex = channel;
        return id;
    }

    static CurveBinder::CurveIDs Ids(std::initializer_list<CurveID> ids = {})
    {
        return CurveBinder::CurveIDs(ids, STLAllocator<CurveID>(kMemAnimation));
    }
    struct Result
    {
        CurveBinder::BoundCurves channels {STLAllocator<BoundCurve>(kMemAnimation)};
        CurveBinder::MaterialTargets materials {STLAllocator<MaterialTarget>(kMemAnimation)};
        CurveBinder::Transforms affected {STLAllocator<Transform*>(kMemAnimation)};
        int mask = 0;
    };
    // ids is a non-const reference because the binder drops the identities it can't resolve and
    // renumbers the others; callers read the list again afterwards. The result holds pointers into
    // the fixture's objects.
    Result Bind(CurveBinder::CurveIDs& ids)
    {
        Result result;
        GetCurveBinder().BindCurves(ids, Root(), result.channels, result.materials, result.affected, result.mask);
        return result;
    }
    // Checks the outcome without stopping the test, then hands back the curve. After a refusal the
    // callers ignore it, as it describes no binding.
    BoundCurve Lookup(int classID, Object& target, const char* attribute, bool expected)
    {
        BoundCurve bound;
        EXPECT_EQ(GetCurveBinder().LookupAttribute(classID, target, attribute, bound), expected) << attribute;
        return bound;
    }

    GameObject* m_Root;
    GameObject* m_Arm;
    GameObject* m_Hand;
    GameObject* m_Leg;
};

TEST_F(CurveBinderTest, TransformCurvesMarkTheTopmostAnimatedTransforms)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> paths;
        std::vector<std::string> affected;
    };
    // In the second case the child is listed before its parent, so hiding can't depend on the
    // order of the curves: Arm still removes Hand. In the third neither path lies above the other,
    // so both stay.
    const Case cases[] = {
        {"the root hides its animated children", {"", "Arm", "Arm/Hand"}, {"Root"}},
        {"a child hides its own child", {"Arm/Hand", "Arm"}, {"Arm"}},
        {"siblings are both affected", {"Leg", "Arm/Hand"}, {"Hand", "Leg"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurveBinder::CurveIDs ids = Ids();
        for (const char* path : c.paths)
            ids.push_back(Id(path, kTransformClass, "m_LocalRotation", static_cast<int>(ids.size())));
        const Result result = Bind(ids);
        std::vector<std::string> affected;
        for (Transform* transform : result.affected)
            affected.push_back(transform->GetName());
        // The order of the affected list isn't under test: the third case binds Leg first, yet
        // expects Hand before Leg.
        std::sort(affected.begin(), affected.end());
        EXPECT_EQ(affected, c.affected);
        EXPECT_EQ(result.mask, CurveBinder::kRotationChanged);
        EXPECT_EQ(result.channels[0].GetKind(), kBindLocalRotation);
    }

    CurveBinder::CurveIDs ids = Ids({Id("", kTransformClass, "m_LocalRotation", 0),
                               Id("Arm", kTransformClass, "m_LocalPosition", 1),
                               Id("Arm", kTransformClass, "m_LocalScale", 2)});
    const Result result = Bind(ids);
    EXPECT_EQ(result.mask, CurveBinder::kRotationChanged | CurveBinder::kPositionChanged | CurveBinder::kScaleChanged);
    EXPECT_EQ(result.channels[0].targetPtr, &Root().GetLocalRotation());
    EXPECT_EQ(result.channels[0].targetObject, &Root());
    EXPECT_EQ(result.channels[1].GetKind(), kBindLocalPosition);
    EXPECT_EQ(result.channels[2].targetPtr, &TransformOf(*m_Arm).GetLocalScale());
}

TEST_F(CurveBinderTest, UnboundIdentitiesAreRemovedAndTheRestRenumbered)
{
    // Nowhere names no object and Hand carries no probe, so channels 0 and 2 fall away. Arm's
    // position moves from channel 1 to 0 and Arm's speed from 3 to 1, which keeps the indices free
    // of gaps and in step with the channels list.
    CurveBinder::CurveIDs ids = Ids({Id("Nowhere", kTransformClass, "m_LocalRotation", 0),
                               Id("Arm", kTransformClass, "m_LocalPosition", 1),
                               Id("Arm/Hand", 209, "speed", 2), Id("Arm", 209, "speed", 3)});
    const Result result = Bind(ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].channelIndex, 0);
    EXPECT_EQ(ids[1].channelIndex, 1);
    ASSERT_EQ(result.channels.size(), 2u);
    EXPECT_EQ(result.channels[0].GetKind(), kBindLocalPosition);
    EXPECT_EQ(result.channels[1].GetKind(), kBindFloat);

    // One identity fails by its path, the other by its attribute on a component that does exist.
    CurveBinder::CurveIDs none = Ids({Id("Nowhere", kTransformClass, "m_LocalRotation", 0), Id("Arm", 209, "missing", 1)});
    const Result empty = Bind(none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.channels.empty());
    EXPECT_TRUE(empty.affected.empty());
}

TEST_F(CurveBinderTest, MaterialAttributesNameTheMaterialPropertyAndPart)
{
    Object& renderer = *m_Arm->QueryComponent(25);
    struct Case
    {
        const char* attribute;
        int material;
        const char* property;
        int kind;
        int component;
    };
    // Without a bracketed prefix the material index is 0. Colour components count from r as 0, so
    // a gives 3. A texture's scale and offset share one numbering with scale first, so offset.x
    // gives 2 and offset.y gives 3.
    const Case cases[] = {
        {"[1]._Color.a", 1, "_Color", kBindMaterialColorComponent, 3},
        {"_Color.r", 0, "_Color", kBindMaterialColorComponent, 0},
        {"_MainTex.offset.y", 0, "_MainTex", kBindMaterialScaleOffset, 3},
        {"_MainTex.offset.x", 0, "_MainTex", kBindMaterialScaleOffset, 2},
        {"_MainTex.scale.x", 0, "_MainTex", kBindMaterialScaleOffset, 0},
        {"_MainTex.rotation", 0, "_MainTex", kBindMaterialTextureFloat, 0},
        {"_Glow", 0, "_Glow", kBindMaterialFloat, 0},
        {"[12]._Glow", 12, "_Glow", kBindMaterialFloat, 0},
    };
    for (const Case& c : cases)
    {
        const BoundCurve bound = Lookup(kMaterialClass, renderer, c.attribute, true);
        const FastPropertyName property(c.property);
        EXPECT_EQ(bound.targetIndex, c.material) << c.attribute;
        EXPECT_EQ(bound.GetKind(), c.kind) << c.attribute;
        // bindType is a packed word: the component sits in the top four bits, and the low 20 bits
        // of the property index in bits 4 to 23. For _Color.a the shift by 28 leaves 3. The cast
        // to unsigned keeps a set top bit from being spread by the right shift.
        EXPECT_EQ(static_cast<std::uint32_t>(bound.bindType) >> 28, static_cast<std::uint32_t>(c.component))
            << c.attribute;
        EXPECT_EQ(bound.propertyID, property.index) << c.attribute;
        EXPECT_EQ((static_cast<std::uint32_t>(bound.bindType) >> 4) & 0xFFFFFu,
                  static_cast<std::uint32_t>(property.index) & 0xFFFFFu);
    }
    // In turn: an unknown component letter, a missing dot after the bracket, a material index
    // beyond the range of a 32-bit int, and a dot with no component after it.
    for (const char* refused : {"_Color.q", "[1]_Color", "[99999999999]._Color.a", "_Color."})
        Lookup(kMaterialClass, renderer, refused, false);

    // Built-in names sit above the kind word's 20 identifier bits: kept whole beside it.
    const FastPropertyName builtin("_Time");
    // Stops here if the name isn't built in, since the check below would then say nothing about
    // indices wider than 20 bits.
    ASSERT_TRUE(builtin.IsBuiltin());
    EXPECT_EQ(Lookup(kMaterialClass, renderer, "_Time", true).propertyID, builtin.index);
}

TEST_F(CurveBinderTest, OneMaterialTargetServesEveryCurveOfAMaterial)
{
    // Arm's two curves on material 0 share target 0 and its curve on material 1 gets target 1, so
    // three curves need two targets. Leg has no renderer: its identity is removed, leaving 3 of
    // the 4.
    CurveBinder::CurveIDs ids = Ids({Id("Arm", kMaterialClass, "_Color.r", 0), Id("Arm", kMaterialClass, "_Color.g", 1),
                               Id("Arm", kMaterialClass, "[1]._Color.g", 2),
                               Id("Leg", kMaterialClass, "_Color.g", 3)});
    const Result result = Bind(ids);
    ASSERT_EQ(result.materials.size(), 2u);
    EXPECT_EQ(result.materials[1].materialIndex, 1);
    EXPECT_EQ(result.channels[0].targetIndex, 0);
    EXPECT_EQ(result.channels[1].targetIndex, 0);
    EXPECT_EQ(result.channels[2].targetIndex, 1);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(CurveBinderTest, FieldsBindByTypeAtTheirOwnOffset)
{
    auto& probe = *m_Arm->QueryComponent<AnimatedProbe>();
    struct Case
    {
        const char* attribute;
        void* address;
        int kind;
    };
    // The expected addresses are those of the live fields, so a binding at a wrong offset fails
    // even when the kind is right. A vector is bound one float at a time, as offset.y shows.
    const Case cases[] = {
        {"speed", &probe.speed, kBindFloat},
        {"visible", &probe.visible, kBindBool},
        {"flag", &probe.flag, kBindBool},
        {"offset.y", &probe.offset.y, kBindFloat},
    };
    for (const Case& c : cases)
    {
        const BoundCurve bound = Lookup(AnimatedProbe::kClassID, probe, c.attribute, true);
        EXPECT_EQ(bound.targetPtr, c.address) << c.attribute;
        EXPECT_EQ(bound.GetKind(), c.kind) << c.attribute;
        EXPECT_FALSE(bound.IsScriptField());
    }
    // count is a plain byte, steps an integer, offset a whole vector with no component chosen, and
    // nothing isn't a field at all.
    for (const char* refused : {"count", "steps", "offset", "nothing"})
        Lookup(AnimatedProbe::kClassID, probe, refused, false);
    // A transform's other fields bind through its tree too.
    Transform& arm = TransformOf(*m_Arm);
    EXPECT_EQ(Lookup(kTransformClass, arm, "m_LocalPosition.z", true).targetPtr, &arm.GetLocalPosition().z);
}

TEST_F(CurveBinderTest, FieldsUnderABaseClassFollowEachObjectsOwnLayout)
{
    auto& probe = *m_Arm->QueryComponent<AnimatedProbe>();
    auto& plain = *m_Leg->QueryComponent<PlainProbe>();
    // The class ID given is the base's, which has no visible field itself; the field is found
    // because the lookup follows the fields of the object passed in.
    EXPECT_EQ(Lookup(AnimatedProbeBase::kClassID, probe, "visible", true).targetPtr, &probe.visible);
    // The plain probe has no such field: nothing past its end is bound.
    Lookup(AnimatedProbeBase::kClassID, plain, "visible", false);
    EXPECT_EQ(Lookup(AnimatedProbeBase::kClassID, plain, "speed", true).targetPtr, &plain.speed);

    // The identity gives the base class ID while Leg carries a PlainProbe, so the component has to
    // be matched through its base class.
    CurveBinder::CurveIDs ids = Ids({Id("Leg", AnimatedProbeBase::kClassID, "speed", 0)});
    BoundCurve single;
    ASSERT_TRUE(GetCurveBinder().BindCurve(ids[0], single, Root()));
    EXPECT_EQ(single.targetObject, &plain);
    EXPECT_EQ(TransformOf(*m_Leg).GetUnusedAssetMark(), 0);
}
} // namespace
