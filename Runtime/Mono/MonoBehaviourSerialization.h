#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/TransferKinds.h"

// A script stores its fields without transfer code of its own: its managed
// class is walked at run time and each eligible field goes through the same
// transfer primitives native classes use. Writer and reader walk the same
// fields in the same order, so the stored form is positional.

inline constexpr std::uint32_t kScriptFieldMetaFlags = 0x800;
// Bool and byte fields are marked apart from other script fields.
inline constexpr std::uint32_t kScriptByteFieldMetaFlags = 0x900;
// Nested objects deeper than this are not walked, which also stops a class
// that holds itself through another class.
inline constexpr int kMaximumScriptNestingDepth = 7;

template <class TransferFunction>
inline constexpr bool kIsScriptRead = std::is_same_v<TransferFunction, StreamedReadTransfer>;
template <class TransferFunction>
inline constexpr bool kIsScriptRemap = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
template <class TransferFunction>
inline constexpr bool kIsScriptTypeTree = std::is_same_v<TransferFunction, TypeTreeTransfer>;

// A script field or element referencing an engine object, in the shape the
// reference primitives of every transfer kind take.
struct ScriptObjectReference
{
    int instanceID = 0;
    int GetInstanceID() const { return instanceID; }
    void SetInstanceID(int id) { instanceID = id; }
};

// One step of the walk: a class and the object whose fields it declares.
struct ScriptFieldWalker
{
    // Null only while the type tree of a class without an instance is built.
    MonoObject* object = nullptr;
    // For a base-class step, the base class rather than the object's class.
    // Which of its fields are stored is the class's field plan.
    MonoClass* klass = nullptr;
    int depth = 0;
};

// Walks the script instance's fields: the part of a scripted component that
// follows its header.
void TransferScriptInstance(StreamedWriteTransfer& transfer, MonoObject* instance, MonoClass* klass);
void TransferScriptInstance(StreamedReadTransfer& transfer, MonoObject* instance, MonoClass* klass);
void TransferScriptInstance(PPtrRemapTransfer& transfer, MonoObject* instance, MonoClass* klass);
void TransferScriptInstance(TypeTreeTransfer& transfer, MonoObject* instance, MonoClass* klass);

// False when the walk stopped at the nesting limit before the class's last field.
template <class TransferFunction> bool TransferScriptFields(const ScriptFieldWalker& walker, TransferFunction& transfer);

// Whether the class itself (not a base) lets its private fields be stored.
bool HasSerializePrivateVariables(MonoClass* klass);
// "PPtr<$" + the class name without namespace + ">".
std::string MakeScriptPPtrTypeName(MonoClass* klass);
// Sets up the walk of a nested serializable object held by field, creating
// the object when the field is null; false when the field is not to be
// walked (not serializable, from the class library or not from a loaded
// script assembly).
bool PrepareNestedObject(MonoClassField* field, MonoClass* fieldClass, MonoObject* holder, ScriptFieldWalker& child,
                         int depth);
// How curve fields are stored is the animation system's: it hands over the
// native curve behind a managed one and the curve's transfer per kind. Until
// these are set, curve fields are left out by writer and reader alike.
struct ScriptCurveTransfers
{
    void* (*nativeCurve)(MonoObject* managedCurve) = nullptr;
    void (*write)(void* curve, StreamedWriteTransfer& transfer, const char* name) = nullptr;
    void (*read)(void* curve, StreamedReadTransfer& transfer, const char* name) = nullptr;
    // The curve is null while a class without an instance is described.
    void (*typeTree)(void* curve, TypeTreeTransfer& transfer, const char* name) = nullptr;
};
void SetScriptCurveTransfers(const ScriptCurveTransfers& transfers);
// The native curve behind the field's managed curve, which is made when
// null; null while there is no holder.
void* GetOrCreateCurveField(MonoClassField* field, MonoClass* curveClass, MonoObject* holder);

// Whether objects of the class are stored field by field: serializable, not
// from the class library and from a loaded script assembly.
bool IsNestableScriptClass(MonoClass* klass);
// The engine class ID behind a managed class counts it as a reference.
bool IsEngineObjectClass(MonoClass* klass);
// The instance ID a reference field or element holds; 0 for null.
int ScriptReferenceInstanceID(MonoObject* reference);
// The live twin of a stored reference, or null when the object is gone or is
// not of the declared class.
MonoObject* WrapStoredReference(int instanceID, MonoClass* declaredClass, std::uint32_t transferFlags);
void LogUnsupportedEnum(const char* fieldName);

// Hands read values to a style's native record once its fields are in.
void ApplyGUIStyleAfterTransfer(const ScriptFieldWalker& walker);
