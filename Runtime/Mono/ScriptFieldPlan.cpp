/*
 * Works out, once per script class, which of its fields are stored and how, so that a walk over an
 * object's values need not ask Mono again. GetScriptClassPlan looks the class up in a
 * per-thread-fronted cache and hands it MakePlan as the builder. MakePlan runs over the class's
 * own fields: IsStoredField decides by flags and attributes, then ClassifyField picks the kind
 * from the Mono type, going through ClassifyValueField or ClassifyClassField for structs, enums
 * and classes. Inherited fields are not copied in; baseClass points to the plan that holds them.
 * ForgetScriptFieldPlans has to run when assemblies reload, since the steps hold raw Mono
 * pointers.
 */
#include "Runtime/Mono/ScriptFieldPlan.h"

#include <cstdint>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/ThreadFrontedMetadataCache.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

namespace
{
// Bits of the flags mono_field_get_flags returns. One of these three is enough to leave a field
// out.
constexpr std::uint16_t kFieldStatic = 0x0010;
constexpr std::uint16_t kFieldInitOnly = 0x0020;
constexpr std::uint16_t kFieldNotSerialized = 0x0080;

// Objects of one class are mostly stored one after another, so each thread
// keeps the plan it used last.
ThreadFrontedMetadataCache<MonoClass*, ScriptClassPlan, 1>& Plans()
{
    // Allocated once and never deleted, so it still exists for a thread that asks while the
    // process shuts down.
    static auto* plans = new ThreadFrontedMetadataCache<MonoClass*, ScriptClassPlan, 1>;
    return *plans;
}

bool HasSerializeField(MonoClass* klass, MonoClassField* field)
{
    // Null when the field carries no attributes. Otherwise the caller owns the block, so every
    // path after this must reach mono_custom_attrs_free.
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
    if (attributes == nullptr)
        return false;
    MonoClass* attribute = GetCommonScriptingClass(kCommonSerializeField);
    // A missing attribute class counts as not found instead of returning early, which would leak
    // the block.
    const bool found = attribute != nullptr && mono_custom_attrs_has_attr(attributes, attribute) != 0;
    mono_custom_attrs_free(attributes);
    return found;
}

// The flag test comes first, so a static or read-only field stays out even with the attribute. The
// attribute lookup comes last because it is the costly part: it runs only for a hidden field of a
// class that does not allow private ones.
bool IsStoredField(MonoClass* klass, MonoClassField* field, bool privateFieldsAllowed)
{
    const std::uint32_t flags = mono_field_get_flags(field);
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    // Low bits of 1, 3, 4 or 5 make a field hidden; 6 is even and not 4, so such a field is stored
    // without an attribute.
    const bool hidden = (flags & 0x1) != 0 || (flags & 0xF) == 4;
    return !hidden || privateFieldsAllowed || HasSerializeField(klass, field);
}

struct EngineValueKind
{
    std::size_t commonIndex;
    ScriptFieldKind kind;
    std::size_t nativeSize;
};

// A new engine struct needs a row here to be stored: ClassifyValueField drops a struct that
// matches no row.
constexpr EngineValueKind kEngineValues[] = {
    {kCommonVector2, ScriptFieldKind::kVector2, sizeof(Vector2f)},
    {kCommonVector3, ScriptFieldKind::kVector3, sizeof(Vector3f)},
    {kCommonVector4, ScriptFieldKind::kVector4, sizeof(Vector4f)},
    {kCommonQuaternion, ScriptFieldKind::kQuaternion, sizeof(Quaternionf)},
    {kCommonRect, ScriptFieldKind::kRect, sizeof(Rectf)},
    {kCommonMatrix4x4, ScriptFieldKind::kMatrix4x4, sizeof(Matrix4x4f)},
    {kCommonBounds, ScriptFieldKind::kBounds, sizeof(AABB)},
    {kCommonColor, ScriptFieldKind::kColor, sizeof(ColorRGBAf)},
    {kCommonColor32, ScriptFieldKind::kColor32, sizeof(ColorRGBA32)},
    {kCommonLayerMask, ScriptFieldKind::kLayerMask, sizeof(BitField)},
};

// False when a value field of this class is not stored.
bool ClassifyValueField(MonoClass* fieldClass, ScriptFieldStep& step)
{
    for (const EngineValueKind& value : kEngineValues)
    {
        if (!IsCommonScriptingClass(fieldClass, value.commonIndex))
            continue;
        // A managed struct smaller than the native one would be overrun.
        step.kind = value.kind;
        // On false the kind is already set, which does no harm because MakePlan throws the step
        // away.
        return static_cast<std::size_t>(mono_class_value_size(fieldClass, nullptr)) >= value.nativeSize;
    }
    // A struct that is neither in the table nor an enum takes no part in storage.
    if (!mono_class_is_enum(fieldClass))
        return false;
    switch (mono_type_get_type(mono_class_enum_basetype(fieldClass)))
    {
    case MONO_TYPE_U1:
        step.kind = ScriptFieldKind::kByte;
        break;
    case MONO_TYPE_I4:
        step.kind = ScriptFieldKind::kInt32;
        break;
    default:
        // Still returns true, so an enum over a short or a long gets a step and the walk can
        // report it instead of passing over it in silence.
        step.kind = ScriptFieldKind::kUnsupportedEnum;
        break;
    }
    return true;
}

// False when a class field is not stored.
bool ClassifyClassField(MonoClass* klass, MonoClass* fieldClass, ScriptFieldStep& step)
{
    // Tested before the self-reference check below, so a behaviour with a field of its own class
    // keeps it as a reference.
    if (IsEngineObjectClass(fieldClass))
    {
        step.kind = ScriptFieldKind::kReference;
        return true;
    }
    if (IsCommonScriptingClass(fieldClass, kCommonAnimationCurve))
    {
        step.kind = ScriptFieldKind::kCurve;
        return true;
    }
    // A plain class holding a field of its own type would nest into itself without end. Only this
    // direct case is caught here.
    if (fieldClass == klass)
        return false;
    step.kind = ScriptFieldKind::kNested;
    step.nestable = IsNestableScriptClass(fieldClass);
    return true;
}

// False when the field takes no room.
bool ClassifyField(MonoClass* klass, MonoClassField* field, ScriptFieldStep& step)
{
    MonoType* type = mono_field_get_type(field);
    step.field = field;
    step.name = mono_field_get_name(field);
    step.offset = mono_field_get_offset(field);
    step.metaFlags = kScriptFieldMetaFlags;
    switch (mono_type_get_type(type))
    {
    // Both take one byte and share a kind; the byte flags replace the general ones set above.
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        step.kind = ScriptFieldKind::kByte;
        step.metaFlags = kScriptByteFieldMetaFlags;
        return true;
    case MONO_TYPE_I4:
        step.kind = ScriptFieldKind::kInt32;
        return true;
    case MONO_TYPE_R4:
        step.kind = ScriptFieldKind::kFloat;
        return true;
    case MONO_TYPE_R8:
        step.kind = ScriptFieldKind::kDouble;
        return true;
    case MONO_TYPE_STRING:
        step.kind = ScriptFieldKind::kString;
        return true;
    case MONO_TYPE_VALUETYPE:
        step.fieldClass = mono_class_from_mono_type(type);
        return ClassifyValueField(step.fieldClass, step);
    case MONO_TYPE_CLASS:
        step.fieldClass = mono_class_from_mono_type(type);
        return ClassifyClassField(klass, step.fieldClass, step);
    // Element types are not looked at here, and fieldClass stays null for these steps.
    case MONO_TYPE_SZARRAY:
    case MONO_TYPE_GENERICINST:
        step.kind = ScriptFieldKind::kArray;
        return true;
    // Other primitives, such as long, short and char, end up here and get no step.
    default:
        return false;
    }
}

ScriptClassPlan MakePlan(MonoClass* klass)
{
    ScriptClassPlan plan;
    MonoClass* parent = mono_class_get_parent(klass);
    // With C deriving from B and B from MonoBehaviour, the plan of C names B as its base and the
    // plan of B has none, which ends the chain before engine classes.
    if (parent != nullptr && !IsCommonScriptingClass(parent, kCommonMonoBehaviour) &&
        !IsCommonScriptingClass(parent, kCommonScriptableObject))
        plan.baseClass = parent;
    const bool privateFieldsAllowed = HasSerializePrivateVariables(klass);
    // Has to start as null: Mono keeps its place in it and returns null after the last field.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // A fresh step each time, so nothing set for a rejected field carries over to the next.
        ScriptFieldStep step;
        if (IsStoredField(klass, field, privateFieldsAllowed) && ClassifyField(klass, field, step))
            plan.steps.push_back(step);
    }
    return plan;
}
} // namespace

const ScriptClassPlan& GetScriptClassPlan(MonoClass* klass)
{
    return Plans().Get(klass, MakePlan);
}

void ForgetScriptFieldPlans()
{
    Plans().Forget();
}
