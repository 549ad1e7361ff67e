/*
 * Binds animation curves to managed fields of script behaviours and checks the result from both
 * sides: writes through the bound offset must be visible to Mono's own field access. A curve names
 * its field by script and attribute text, and the binder answers with a target behaviour and a
 * place inside it. The test also covers a native field and two bindings that must fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/CurveBinder.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

namespace
{
class ScriptCurveBindingTest : public MonoBehaviourTest
{
protected:
    static CurveID FieldOf(MonoScript* script, const char* attribute)
    {
        CurveID id;
        id.classID = MonoBehaviour::kClassID;
        id.attribute = attribute;
        id.script = script;
        return id;
    }
    static MonoClassField* FieldNamed(MonoBehaviour& behaviour, const char* name)
    {
        // Starts at the most derived class, so a field there wins over one of the same name in a
        // base class.
        for (MonoClass* klass = mono_object_get_class(behaviour.GetInstance()); klass != nullptr;
             klass = mono_class_get_parent(klass))
            if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
                return field;
        return nullptr;
    }
    // What the sampler does: the field found afresh inside the current instance.
    template <class T> static T& FieldAt(const BoundCurve& bound)
    {
        auto& behaviour = static_cast<MonoBehaviour&>(*bound.targetObject);
        // For a script field, targetIndex is a byte offset from the start of the managed object.
        return *reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(behaviour.GetInstance()) + bound.targetIndex);
    }
};

TEST_F(ScriptCurveBindingTest, ScriptFieldsBindByTheirPlaceInTheFirstInstanceOfTheScriptsClass)
{
    GameObject& hero = MakeGameObject();
    MonoScript* base = Script("AnimatedFields");
    // The order of adding matters: first a behaviour that must not match, then one of another
    // script that must be accepted for the base script, then the base script itself, which comes
    // too late.
    MonoBehaviour* other = Add(hero, Script("LifeRecorder"));
    MonoBehaviour* first = Add(hero, Script("MoreAnimatedFields"));
    MonoBehaviour* second = Add(hero, base);
    ASSERT_NE(first->GetInstance(), nullptr);
    Transform& root = *hero.QueryComponent<Transform>();

    BoundCurve speed;
    ASSERT_TRUE(GetCurveBinder().BindCurve(FieldOf(base, "speed"), speed, root));
    EXPECT_EQ(speed.targetObject, first);
    EXPECT_NE(speed.targetObject, other);
    EXPECT_NE(speed.targetObject, second);
    EXPECT_EQ(speed.GetKind(), kBindFloat);
    EXPECT_TRUE(speed.IsScriptField());
    EXPECT_EQ(FieldAt<float>(speed), 1.0f);
    FieldAt<float>(speed) = 4.0f;
    float value = 0.0f;
    // Reading by name through Mono proves that the offset hit the real field.
    mono_field_get_value(first->GetInstance(), FieldNamed(*first, "speed"), &value);
    EXPECT_EQ(value, 4.0f);

    BoundCurve visible;
    ASSERT_TRUE(GetCurveBinder().BindCurve(FieldOf(base, "visible"), visible, root));
    EXPECT_EQ(visible.GetKind(), kBindBool);
    BoundCurve directionY;
    ASSERT_TRUE(GetCurveBinder().BindCurve(FieldOf(base, "direction.y"), directionY, root));
    FieldAt<float>(directionY) = 7.0f;
    float direction[3] = {};
    mono_field_get_value(first->GetInstance(), FieldNamed(*first, "direction"), direction);
    // Element 1 of the three floats is y, so the offset covered both the vector and the component
    // in it.
    EXPECT_EQ(direction[1], 7.0f);
    // A native field of the behaviour binds by its address as any other.
    BoundCurve enabled;
    ASSERT_TRUE(GetCurveBinder().BindCurve(FieldOf(base, "m_Enabled"), enabled, root));
    EXPECT_FALSE(enabled.IsScriptField());

    BoundCurve none;
    EXPECT_FALSE(GetCurveBinder().BindCurve(FieldOf(base, "missing"), none, root));
    // The name exists, but without a script the binding fails.
    EXPECT_FALSE(GetCurveBinder().BindCurve(FieldOf(nullptr, "speed"), none, root));
}
} // namespace
