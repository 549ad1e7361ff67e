/*
 * Checks that sampling an animation writes component fields and material colours through float
 * curves. The fixture puts a FieldProbe on a fresh game object, gives a clip one constant curve
 * per requested field and returns an Animation whose state is enabled at full weight, so a single
 * Sample call writes the values. The probe's Transfer function exposes the fields under the names
 * the curves use, and its FinishLoad override records what sampling reports after writing. The
 * last test aims its curves at a renderer's material instead of at the probe.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A component with animatable fields that counts the awake-from-load calls
// sampling makes after writing them.
class FieldProbe final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 212;
    static constexpr const char* kClassName = "FieldProbe";
    static constexpr bool kIsAbstract = false;
    FieldProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override
    {
        Super::FinishLoad(awakeMode);
        // The modes are kept in order, so a test can compare both the number of calls and the mode
        // of each.
        awakes.push_back(awakeMode);
    }

    float speed = 0.0f;
    float height = 0.0f;
    bool visible = false;
    std::vector<int> awakes;
};

// The strings here are the attribute names the curves in the tests refer to, so a rename has to be
// made in both places.
template <class TransferFunction> void FieldProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "speed");
    transfer.Transfer(height, "height");
    transfer.Transfer(visible, "visible");
}

IMPLEMENT_OBJECT_SERIALIZE(FieldProbe)

namespace
{
// The constant exists for its initializer, which registers the class during static initialisation
// so that AddComponent can later create a probe by its class ID.
const int kFieldProbeRegistered = AddTestClass<FieldProbe>();

// Two equal keys a second apart give the same value at each time of a one-second clip, so the
// tests need not set a time before sampling.
AnimationCurve Constant(float value)
{
    const Keyframe keys[] {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 2);
    return curve;
}

class AnimationFieldChannelTest : public AnimationTest
{
protected:
    // A component beside a probe, its clip setting the probe's fields.
    Animation& Animating(std::initializer_list<std::pair<const char*, float>> fields)
    {
        GameObject& hero = MakeGameObject();
        std::string error;
        // Each call makes a new object and repoints m_Probe, so a test calling this in a loop
        // looks at the latest probe.
        m_Probe = static_cast<FieldProbe*>(AddComponent(hero, FieldProbe::kClassID, nullptr, &error));
        AnimationClip& clip = Clip("fields", 1.0f);
        for (const auto& [field, value] : fields)
        {
            AnimationCurve curve = Constant(value);
            clip.SetCurve("", FieldProbe::kClassID, 0, field, &curve);
        }
        Animation& animation = Component({&clip}, &hero);
        AnimationState& state = *animation.GetState("fields");
        state.SetEnabled(true);
        state.SetWeight(1.0f);
        return animation;
    }

    FieldProbe* m_Probe = nullptr;
};

TEST_F(AnimationFieldChannelTest, FieldsAreWrittenAndTheirComponentToldOncePerRun)
{
    Animation& animation = Animating({{"speed", 3.0f}, {"height", 4.0f}});
    // Adding the component may already have recorded calls; emptying the list leaves just what
    // Sample causes.
    m_Probe->awakes.clear();
    animation.Sample();
    EXPECT_EQ(m_Probe->speed, 3.0f);
    EXPECT_EQ(m_Probe->height, 4.0f);
    // Two fields were written but one call is expected: a call per field would give {0, 0}.
    EXPECT_EQ(m_Probe->awakes, std::vector<int> {0});
}

TEST_F(AnimationFieldChannelTest, ABoolIsSetBeyondAThousandthEitherWay)
{
    // 0.0005 lies within a thousandth of zero and reads as false, while -0.5 reads as true because
    // the distance from zero counts and not the sign.
    for (const auto& [value, expected] : {std::pair {0.0005f, false}, std::pair {-0.5f, true}, std::pair {0.5f, true}})
    {
        Animation& animation = Animating({{"visible", value}});
        // Starting from the opposite value means the check passes only if sampling really wrote
        // the field.
        m_Probe->visible = !expected;
        animation.Sample();
        EXPECT_EQ(m_Probe->visible, expected) << value;
    }
}
} // namespace

namespace
{
TEST_F(AnimationFieldChannelTest, MaterialCurvesWriteTheRenderersOwnInstanceBelowItsMaterialCount)
{
    GameObject& hero = CreateGameObject("Lamp", {"Transform", "MeshRenderer"});
    Renderer& renderer = *hero.QueryComponent<Renderer>();
    const FastPropertyName color("_Color");
    auto* shared = NewTestObject<Material>();
    shared->SetColor(color.index, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    renderer.SetMaterial(shared, 0);

    AnimationClip& clip = Clip("glow", 1.0f);
    // The second attribute names material index 1, but the renderer has one material, so that
    // curve must write nothing: red stays 1 and the count stays 1.
    for (const char* attribute : {"_Color.a", "[1]._Color.r"})
    {
        AnimationCurve curve = Constant(0.25f);
        clip.SetCurve("", 21, 0, attribute, &curve);
    }
    Animation& animation = Component({&clip}, &hero);
    AnimationState& state = *animation.GetState("glow");
    state.SetEnabled(true);
    state.SetWeight(1.0f);
    animation.Sample();

    Material* instance = renderer.GetMaterial(0).Resolve();
    // Sampling must give the renderer its own instance; writing to the shared material would
    // change its alpha from 1 to 0.25 for its other users too.
    ASSERT_NE(instance, shared);
    EXPECT_EQ(instance->GetColor(color.index).a, 0.25f);
    EXPECT_EQ(instance->GetColor(color.index).r, 1.0f);
    EXPECT_EQ(shared->GetColor(color.index).a, 1.0f);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    DestroyObjectImmediately(&hero);
    DestroyObjectLocked(instance);
    DestroyObjectLocked(shared);
}
} // namespace
