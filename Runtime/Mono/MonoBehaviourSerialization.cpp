/*
 * Walks the fields of a managed script object and passes each one to a transfer that writes,
 * reads, remaps references or describes types. The public TransferScriptInstance overloads start a
 * walker at depth 0 and hand it to TransferScriptFields, which takes the base class first and then
 * the steps of the class plan. TransferField picks a helper by the kind of the step, and nested
 * objects lead back into TransferScriptFields with a new walker. Nothing in the stored form marks
 * a skipped field, so what is left out must be the same for writer and reader. Curve fields depend
 * on a shared table that has to be set before data with curves is walked.
 */
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedRuntimeRegion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviourSerializationArray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptFieldPlan.h"
#include "Runtime/Mono/ScriptingClassIDs.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSerializationSource = "Runtime/Mono/MonoBehaviourSerialization";

// The Serializable bit of the CLI type attributes. The runtime keeps that attribute as a flag of
// the type, which is why it is tested through the class flags and not through HasAttribute.
constexpr std::uint32_t kTypeSerializable = 0x2000;


// Takes over the attribute list and frees it, so a caller must not use the list afterwards. Null,
// which Mono returns for a class without attributes, counts as not found.
bool HasAttribute(MonoCustomAttrInfo* attributes, std::size_t attributeIndex)
{
    if (attributes == nullptr)
        return false;
    MonoClass* attributeClass = GetCommonScriptingClass(attributeIndex);
    // An attribute class that cannot be found must not return early, because the list still has to
    // be freed below.
    const bool found = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return found;
}

// Where the field lives in the walked object; null while there is no object.
std::uint8_t* FieldAddress(const ScriptFieldWalker& walker, const ScriptFieldStep& step)
{
    return walker.object != nullptr ? reinterpret_cast<std::uint8_t*>(walker.object) + step.offset : nullptr;
}

// A null address reads as a null reference, so a walk without an object needs no check in the
// callers.
MonoObject* LoadReference(const std::uint8_t* address)
{
    MonoObject* value = nullptr;
    if (address != nullptr)
        std::memcpy(&value, address, sizeof(value));
    return value;
}

void StoreReference(const ScriptFieldWalker& walker, std::uint8_t* address, MonoObject* value)
{
    // The garbage collector has to be told of a reference stored into a managed object. A plain
    // copy could leave the new value unseen and let it be collected while in use.
    if (address != nullptr)
        mono_gc_wbarrier_set_field(walker.object, address, value);
}

// Plain values are copied through a native local, so unaligned fields and
// the absence of an object need no special case.
template <class Value, class TransferFunction>
void TransferPlainValue(TransferFunction& transfer, std::uint8_t* address, const char* name, std::uint32_t metaFlags)
{
    // A remap only deals with references, so plain values are skipped altogether.
    if constexpr (!kIsScriptRemap<TransferFunction>)
    {
        Value value{};
        // The local starts with the field's present value even for a read, so a transfer that
        // leaves it alone leaves the field unchanged.
        if (address != nullptr)
            std::memcpy(&value, address, sizeof(Value));
        transfer.Transfer(value, name, metaFlags);
        if constexpr (kIsScriptRead<TransferFunction>)
        {
            if (address != nullptr)
                std::memcpy(address, &value, sizeof(Value));
        }
    }
}

template <class TransferFunction>
void TransferByteValue(TransferFunction& transfer, std::uint8_t* address, const char* name, std::uint32_t metaFlags)
{
    TransferPlainValue<std::uint8_t>(transfer, address, name, metaFlags);
    // Padding follows each single byte, so the field after it starts aligned. Writer and reader
    // must both do this, or all later positions would differ.
    transfer.Align();
}

template <class TransferFunction>
void TransferStringField(const ScriptFieldWalker& walker, TransferFunction& transfer, std::uint8_t* address,
                         const char* name)
{
    // Strings hold no object references, so a remap has nothing to do here.
    if constexpr (!kIsScriptRemap<TransferFunction>)
    {
        MonoObject* current = LoadReference(address);
        std::string text;
        if constexpr (!kIsScriptRead<TransferFunction>)
        {
            // A null string is written as empty text, so the stored data does not tell the two
            // apart.
            if (current != nullptr)
                text = ManagedStringToStdString(reinterpret_cast<MonoString*>(current));
        }
        transfer.Transfer(text, name, kScriptFieldMetaFlags);
        if constexpr (kIsScriptRead<TransferFunction>)
        {
            // One state switch for the new string and its store.
            const ManagedRuntimeRegion region;
            StoreReference(walker, address,
                           reinterpret_cast<MonoObject*>(NewManagedStringFromBytesInRegion(text.data(), text.size())));
        }
    }
}

template <class TransferFunction>
void TransferReferenceField(const ScriptFieldWalker& walker, MonoClass* fieldClass, TransferFunction& transfer,
                            std::uint8_t* address, const char* name)
{
    ScriptObjectReference reference;
    // A read starts from ID 0 and ignores the old reference; the other kinds begin with the ID of
    // the object the field holds now.
    if constexpr (!kIsScriptRead<TransferFunction>)
        reference.instanceID = ScriptReferenceInstanceID(LoadReference(address));
    if constexpr (kIsScriptTypeTree<TransferFunction>)
    {
        const std::string typeName = MakeScriptPPtrTypeName(fieldClass);
        // The type tree records the declared class in the node's type name, for example
        // PPtr<$Texture> for a field of class Texture.
        transfer.BeginTransfer(name, typeName.c_str(), address, kScriptFieldMetaFlags);
        transfer.TransferPPtr(reference);
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptRemap<TransferFunction>)
    {
        // TransferPPtr takes no flags of its own, so they are pushed around it, and each push
        // needs its pop.
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        transfer.TransferPPtr(reference);
        transfer.PopMetaFlag();
        // A remap that only visits references must leave the field alone. When writing back, the
        // changed ID is turned into an object again and stored.
        if (transfer.IsWritingBack())
            StoreReference(walker, address, WrapStoredReference(reference.instanceID, fieldClass, transfer.GetFlags()));
    }
    else
    {
        transfer.TransferPPtr(reference);
        if constexpr (kIsScriptRead<TransferFunction>)
            StoreReference(walker, address, WrapStoredReference(reference.instanceID, fieldClass, transfer.GetFlags()));
    }
}

template <class TransferFunction>
void TransferNestedObject(const ScriptFieldWalker& child, TransferFunction& transfer, std::uint8_t* address,
                          const char* name)
{
    if constexpr (kIsScriptTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(name, mono_class_get_name(child.klass), address, kScriptFieldMetaFlags);
        // The result is dropped here and in the branches below: a child that stopped at the
        // nesting limit does not stop the walk of its holder.
        TransferScriptFields(child, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptRemap<TransferFunction>)
    {
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        TransferScriptFields(child, transfer);
        transfer.PopMetaFlag();
    }
    else
    {
        TransferScriptFields(child, transfer);
    }
}

enum class FieldWalk
{
    kContinue,
    kEndOfClass
};

template <class TransferFunction>
FieldWalk TransferNestedField(const ScriptFieldWalker& walker, const ScriptFieldStep& step, TransferFunction& transfer)
{
    // The root has depth 0 and each nested object one more. An object at depth 7 still gets its
    // nested objects walked, at depth 8. There 8 > 7 holds, so the first nested field ends that
    // class: fields before it are transferred, fields after it are not. The test comes before the
    // nestable check, so the cut falls at the same field whatever that check would say.
    if (walker.depth > kMaximumScriptNestingDepth)
        return FieldWalk::kEndOfClass;
    ScriptFieldWalker child;
    // A field that cannot be nested is left out and the walk goes on with the next one.
    if (step.nestable && PrepareNestedObject(step.field, step.fieldClass, walker.object, child, walker.depth))
        TransferNestedObject(child, transfer, FieldAddress(walker, step), step.name);
    return FieldWalk::kContinue;
}

ScriptCurveTransfers& CurveTransfers()
{
    // A function-local static is made on first use, so the table can be set during static
    // initialisation without depending on the order of source files.
    static ScriptCurveTransfers transfers;
    return transfers;
}

template <class TransferFunction>
void TransferCurveField(const ScriptFieldWalker& walker, const ScriptFieldStep& step, TransferFunction& transfer)
{
    const ScriptCurveTransfers& curves = CurveTransfers();
    // This one pointer stands for the whole table, so whoever sets it must fill in the other three
    // as well; they are called unchecked below.
    if (curves.nativeCurve == nullptr)
        return;
    // Runs for each transfer kind, so even a remap, which transfers no curve, fills a null curve
    // field with a new object.
    void* curve = GetOrCreateCurveField(step.field, step.fieldClass, walker.object);
    if constexpr (kIsScriptTypeTree<TransferFunction>)
        curves.typeTree(curve, transfer, step.name);
    else if constexpr (kIsScriptRead<TransferFunction>)
        curves.read(curve, transfer, step.name);
    else if constexpr (!kIsScriptRemap<TransferFunction>)
        curves.write(curve, transfer, step.name);
}

// Inlined into the walk's loop: a call per field costs as much as moving a
// plain value.
template <class TransferFunction>
[[gnu::always_inline]] inline FieldWalk TransferField(const ScriptFieldWalker& walker, const ScriptFieldStep& step,
                                                      TransferFunction& transfer)
{
    // Null while there is no object; the helpers below accept that and still describe the field.
    std::uint8_t* address = FieldAddress(walker, step);
    const char* name = step.name;
    switch (step.kind)
    {
    case ScriptFieldKind::kByte:
        TransferByteValue(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kInt32:
        TransferPlainValue<std::int32_t>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kFloat:
        TransferPlainValue<float>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kDouble:
        TransferPlainValue<double>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kString:
        TransferStringField(walker, transfer, address, name);
        break;
    case ScriptFieldKind::kVector2:
        TransferPlainValue<Vector2f>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kVector3:
        TransferPlainValue<Vector3f>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kVector4:
        TransferPlainValue<Vector4f>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kQuaternion:
        TransferPlainValue<Quaternionf>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kRect:
        TransferPlainValue<Rectf>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kMatrix4x4:
        TransferPlainValue<Matrix4x4f>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kBounds:
        TransferPlainValue<AABB>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kColor:
        TransferPlainValue<ColorRGBAf>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kColor32:
        TransferPlainValue<ColorRGBA32>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kLayerMask:
        TransferPlainValue<BitField>(transfer, address, name, step.metaFlags);
        break;
    case ScriptFieldKind::kUnsupportedEnum:
        // Nothing is transferred for such a field in any kind, so it takes no place in the data.
        // The message is logged on each walk that meets it.
        LogUnsupportedEnum(name);
        break;
    case ScriptFieldKind::kReference:
        TransferReferenceField(walker, step.fieldClass, transfer, address, name);
        break;
    case ScriptFieldKind::kCurve:
        TransferCurveField(walker, step, transfer);
        break;
    case ScriptFieldKind::kNested:
        // The one kind that can end the class early; the others fall through to kContinue.
        return TransferNestedField(walker, step, transfer);
    case ScriptFieldKind::kArray:
        TransferScriptArrayField(walker, step.field, transfer);
        break;
    }
    return FieldWalk::kContinue;
}

template <class TransferFunction>
void TransferScriptInstanceOfKind(TransferFunction& transfer, MonoObject* instance, MonoClass* klass)
{
    ScriptFieldWalker walker;
    walker.object = instance;
    walker.klass = klass;
    TransferScriptFields(walker, transfer);
}
} // namespace

template <class TransferFunction> bool TransferScriptFields(const ScriptFieldWalker& walker, TransferFunction& transfer)
{
    const ScriptClassPlan& plan = GetScriptClassPlan(walker.klass);
    if (plan.baseClass != nullptr)
    {
        // The copy keeps object and depth and changes only the class, so inheritance does not
        // count towards the nesting limit. With C deriving from B and B from A, the fields are
        // stored in the order A, B, C. A base that stops early does not stop the derived class, as
        // its result is not looked at.
        ScriptFieldWalker base = walker;
        base.klass = plan.baseClass;
        TransferScriptFields(base, transfer);
    }
    for (const ScriptFieldStep& step : plan.steps)
    {
        // Leaving here also skips the style step below.
        if (TransferField(walker, step, transfer) == FieldWalk::kEndOfClass)
            return false;
    }
    // Must come after the loop, since the style needs its fields filled in. Writing and type
    // description change no fields and skip it.
    if constexpr (kIsScriptRead<TransferFunction>)
        ApplyGUIStyleAfterTransfer(walker);
    else if constexpr (kIsScriptRemap<TransferFunction>)
    {
        if (transfer.IsWritingBack())
            ApplyGUIStyleAfterTransfer(walker);
    }
    return true;
}

// The template's body is visible only in this source file, so callers elsewhere link against these
// four instances. A further transfer kind needs its own line here.
template bool TransferScriptFields(const ScriptFieldWalker&, StreamedWriteTransfer&);
template bool TransferScriptFields(const ScriptFieldWalker&, StreamedReadTransfer&);
template bool TransferScriptFields(const ScriptFieldWalker&, PPtrRemapTransfer&);
template bool TransferScriptFields(const ScriptFieldWalker&, TypeTreeTransfer&);

// These plain overloads let MonoBehaviour::Transfer pick the transfer kind by argument type
// without seeing the template behind them.
void TransferScriptInstance(StreamedWriteTransfer& transfer, MonoObject* instance, MonoClass* klass)
{
    TransferScriptInstanceOfKind(transfer, instance, klass);
}

void TransferScriptInstance(StreamedReadTransfer& transfer, MonoObject* instance, MonoClass* klass)
{
    TransferScriptInstanceOfKind(transfer, instance, klass);
}

void TransferScriptInstance(PPtrRemapTransfer& transfer, MonoObject* instance, MonoClass* klass)
{
    TransferScriptInstanceOfKind(transfer, instance, klass);
}

void TransferScriptInstance(TypeTreeTransfer& transfer, MonoObject* instance, MonoClass* klass)
{
    TransferScriptInstanceOfKind(transfer, instance, klass);
}

bool IsNestableScriptClass(MonoClass* klass)
{
    if ((mono_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    MonoManager* manager = GetMonoManager();
    // Many class library types carry the serializable flag too, so the flag alone would let them
    // in. An index of -1 means the image is not one of the manager's assemblies, and without a
    // manager no class is nestable.
    return image != mono_get_corlib() && manager != nullptr && manager->GetAssemblyIndexOfImage(image) != -1;
}

bool IsEngineObjectClass(MonoClass* klass)
{
    return ScriptingClassToClassID(klass) != -1;
}

int ScriptReferenceInstanceID(MonoObject* reference)
{
    return reference != nullptr ? GetWrapperInstanceID(reference) : 0;
}

MonoObject* WrapStoredReference(int instanceID, MonoClass* declaredClass, std::uint32_t transferFlags)
{
    // ID 0 is the stored form of null, matching what ScriptReferenceInstanceID returns for it.
    if (instanceID == 0)
        return nullptr;
    MonoObject* wrapper = WrapInstanceIDIfLoaded(instanceID, (transferFlags & kCreatedOnLoadingThread) != 0);
    // The declared type of a field may have changed since the data was stored. An ID of a texture
    // in a field now declared as a material gives null here, as storing it would break the managed
    // type rules. Objects of derived classes pass.
    if (wrapper == nullptr || mono_object_isinst(wrapper, declaredClass) == nullptr)
        return nullptr;
    return wrapper;
}

void LogUnsupportedEnum(const char* fieldName)
{
    LogConsoleMessageString(std::string("Unsupported enum type: ") + fieldName, 0, kSerializationSource, __LINE__,
                            kLogError);
}

bool HasSerializePrivateVariables(MonoClass* klass)
{
    // HasAttribute frees the list made here.
    return HasAttribute(mono_custom_attrs_from_class(klass), kCommonSerializePrivateVariables);
}

std::string MakeScriptPPtrTypeName(MonoClass* klass)
{
    // The namespace is not part of the name, so two classes called Player in different namespaces
    // give the same PPtr<$Player>.
    return std::string("PPtr<$") + mono_class_get_name(klass) + ">";
}

bool PrepareNestedObject(MonoClassField* field, MonoClass* fieldClass, MonoObject* holder, ScriptFieldWalker& child,
                         int depth)
{
    if (!IsNestableScriptClass(fieldClass))
        return false;
    MonoObject* nested = nullptr;
    if (holder == nullptr)
    {
        // Only the class's shape is wanted: nothing runs and nothing is kept.
        nested = mono_object_new(mono_domain_get(), fieldClass);
    }
    else
    {
        // Mono counts the field offset from the start of the object, header included, so it is
        // added to the object pointer as it is.
        std::uint8_t* address = reinterpret_cast<std::uint8_t*>(holder) + mono_field_get_offset(field);
        nested = LoadReference(address);
        // The positional form has no mark for a null nested object, so one is made for writing as
        // well as reading. The holder therefore changes even when it is only being written.
        if (nested == nullptr)
        {
            nested = mono_object_new(mono_domain_get(), fieldClass);
            // mono_object_new only gives zeroed memory. The constructor runs before the walk, so
            // that field initialisers cannot overwrite values that were read.
            CallDefaultConstructorLogged(nested);
            mono_gc_wbarrier_set_field(holder, address, nested);
        }
    }
    // The child has an object even when the holder was null, so nested fields further down take
    // the creating branch above.
    child.object = nested;
    child.klass = fieldClass;
    // Base class steps keep their depth; this step down is what moves a walk towards
    // kMaximumScriptNestingDepth.
    child.depth = depth + 1;
    return true;
}

void SetScriptCurveTransfers(const ScriptCurveTransfers& transfers)
{
    // Replaces the whole table; an empty one leaves curves out again. Because the data is
    // positional, a reader needs the same choice as the writer had.
    CurveTransfers() = transfers;
}

void* GetOrCreateCurveField(MonoClassField* field, MonoClass* curveClass, MonoObject* holder)
{
    // Gives the type tree callback its null curve when a class is described without an instance.
    if (holder == nullptr)
        return nullptr;
    std::uint8_t* address = reinterpret_cast<std::uint8_t*>(holder) + mono_field_get_offset(field);
    MonoObject* managedCurve = LoadReference(address);
    if (managedCurve == nullptr)
    {
        // As with nested objects, a null curve is constructed and kept in the holder, so there is
        // something to write or to read into.
        managedCurve = mono_object_new(mono_domain_get(), curveClass);
        CallDefaultConstructorLogged(managedCurve);
        mono_gc_wbarrier_set_field(holder, address, managedCurve);
    }
    const ScriptCurveTransfers& curves = CurveTransfers();
    // The managed curve is made and stored even when no table is set; only the native pointer is
    // then null.
    return curves.nativeCurve != nullptr ? curves.nativeCurve(managedCurve) : nullptr;
}

void ApplyGUIStyleAfterTransfer(const ScriptFieldWalker& walker)
{
    // The class tested is that of the current walk step, not that of the object. For a class
    // derived from the style, Apply thus runs when the style's own level ends, before the fields
    // of the derived class are walked.
    if (walker.object != nullptr && IsCommonScriptingClass(walker.klass, kCommonGUIStyle))
        CallMethodByNameOnInstance(walker.object, "Apply", nullptr, nullptr);
}
