#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// What the script-field walk does with each stored field of a class, worked
// out once per class: asking the runtime about fields and attributes costs
// far more than moving the values. Classes never change until the next
// assembly reload, which drops every plan.
enum class ScriptFieldKind : std::uint8_t
{
    kByte,
    kInt32,
    kFloat,
    kDouble,
    kString,
    kVector2,
    kVector3,
    kVector4,
    kQuaternion,
    kRect,
    kMatrix4x4,
    kBounds,
    kColor,
    kColor32,
    kLayerMask,
    // Reported at every pass and not stored.
    kUnsupportedEnum,
    kReference,
    // Stored through the animation system's curve transfers.
    kCurve,
    // A class field other than a reference: its nesting is decided per walk.
    kNested,
    kArray
};

struct ScriptFieldStep
{
    ScriptFieldKind kind = ScriptFieldKind::kInt32;
    std::uint32_t metaFlags = 0;
    std::uint32_t offset = 0;
    const char* name = nullptr;
    MonoClassField* field = nullptr;
    MonoClass* fieldClass = nullptr;
    // For kNested: whether objects of the class are walked at all.
    bool nestable = false;
};

struct ScriptClassPlan
{
    // The base class whose fields come first; null when there is none to walk.
    MonoClass* baseClass = nullptr;
    std::vector<ScriptFieldStep> steps;
};

// Any thread. Valid until the next assembly reload.
const ScriptClassPlan& GetScriptClassPlan(MonoClass* klass);
void ForgetScriptFieldPlans();
