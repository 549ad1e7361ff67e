/*
 * Moves array and generic list fields of scripts between managed memory and the serializer, with
 * shared templates for writing, reading, reference remapping and type-tree building. A field is
 * first resolved into a small record of where its item pointer and, for a list, its live count
 * sit, plus the element class. The element class then picks the route: plain values and strings go
 * through native containers, engine objects as references, script classes field by field. Each
 * route branches at compile time on the transfer kind, and the branches must agree on what is
 * stored, or data and type tree drift apart.
 */
#include "Runtime/Mono/MonoBehaviourSerializationArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// One array or list field as the transfer sees it: the item array lives in
// `holder` (the list object for a list), and a list keeps its live count
// beside the item array.
struct ArrayField
{
    // Null when an array field is walked by type alone, without an object; Store then does
    // nothing.
    MonoObject* holder = nullptr;
    // Points at the field that holds the item array pointer, not at the items themselves.
    std::uint8_t* itemsAddress = nullptr;
    // Null for a plain array, which is how Count and Store tell it from a list.
    std::uint8_t* countAddress = nullptr;
    MonoClass* elementClass = nullptr;
    const char* name = nullptr;

    // Reads the pointer afresh at each call, so a call after Store yields the new array. Gives
    // null when there is no object to read from.
    MonoArray* Items() const
    {
        MonoArray* items = nullptr;
        if (itemsAddress != nullptr)
            std::memcpy(&items, itemsAddress, sizeof(items));
        return items;
    }

    // The elements to store: a list's count, bounded by its item array.
    std::size_t Count() const
    {
        MonoArray* items = Items();
        const std::size_t length = items != nullptr ? mono_array_length(items) : 0;
        if (countAddress == nullptr)
            return length;
        std::int32_t count = 0;
        std::memcpy(&count, countAddress, sizeof(count));
        // The live count is clamped at both ends because it comes from a managed field. With four
        // item slots, a count of 3 gives 3, a count of -1 gives 0 and a count of 9 gives 4, so
        // loops over Count stay inside the item array.
        return std::min(static_cast<std::size_t>(std::max(count, 0)), length);
    }

    // Puts a new item array in place and makes a list's count its length.
    void Store(MonoArray* items) const
    {
        if (holder == nullptr)
            return;
        // The pointer goes in through the write barrier because the collector has to learn of
        // references stored into managed objects. The count is a plain integer, so an ordinary
        // copy is enough for it.
        mono_gc_wbarrier_set_field(holder, itemsAddress, reinterpret_cast<MonoObject*>(items));
        if (countAddress != nullptr)
        {
            const std::int32_t count = static_cast<std::int32_t>(mono_array_length(items));
            std::memcpy(countAddress, &count, sizeof(count));
        }
    }
};

std::uint8_t* FieldAddressIn(MonoObject* holder, MonoClassField* field)
{
    // Mono's field offsets count from the start of the object, header included, so the offset is
    // added to the object pointer as it is. A null holder gives a null address, which Items and
    // Count accept.
    return holder != nullptr ? reinterpret_cast<std::uint8_t*>(holder) + mono_field_get_offset(field) : nullptr;
}

MonoClass* ElementClassOf(MonoType* arrayType)
{
    return mono_class_get_element_class(mono_class_from_mono_type(arrayType));
}

// Only the class library's generic list counts; its item array and count
// are found by name.
bool ResolveListField(const ScriptFieldWalker& walker, MonoClassField* field, MonoClass* listClass,
                      ArrayField& array)
{
    if (std::strcmp(mono_class_get_name(listClass), "List`1") != 0 ||
        mono_class_get_image(listClass) != mono_get_corlib())
        return false;
    MonoClassField* items = mono_class_get_field_from_name(listClass, "_items");
    MonoClassField* size = mono_class_get_field_from_name(listClass, "_size");
    // The item field must be a single-dimension array, since the element class is taken from its
    // type further down.
    if (items == nullptr || size == nullptr || mono_type_get_type(mono_field_get_type(items)) != MONO_TYPE_SZARRAY)
        return false;
    std::uint8_t* listAddress = FieldAddressIn(walker.object, field);
    MonoObject* list = nullptr;
    if (listAddress != nullptr)
        std::memcpy(&list, listAddress, sizeof(list));
    if (list == nullptr)
    {
        // A null list is replaced by a new one in every kind of transfer, writing included.
        // Without a walked object the new list is only a stand-alone holder: no constructor runs,
        // its memory is zeroed, and it therefore counts as empty while still giving the element
        // class.
        list = mono_object_new(mono_domain_get(), listClass);
        if (walker.object != nullptr)
        {
            // The list is constructed before it is attached, so the script's field does not point
            // at an unconstructed list in between.
            CallDefaultConstructorLogged(list);
            mono_gc_wbarrier_set_field(walker.object, listAddress, list);
        }
    }
    array.holder = list;
    array.itemsAddress = FieldAddressIn(list, items);
    array.countAddress = FieldAddressIn(list, size);
    array.elementClass = ElementClassOf(mono_field_get_type(items));
    return true;
}

// Fills the record for either shape of field. A generic instance goes to the list check and may be
// refused; everything else is taken to be a single-dimension array, so callers must pass no other
// kind of field. For an array the holder is the script object itself and the count address stays
// null.
bool ResolveArrayField(const ScriptFieldWalker& walker, MonoClassField* field, ArrayField& array)
{
    MonoType* type = mono_field_get_type(field);
    array.name = mono_field_get_name(field);
    if (mono_type_get_type(type) == MONO_TYPE_GENERICINST)
        return ResolveListField(walker, field, mono_class_from_mono_type(type), array);
    array.holder = walker.object;
    array.itemsAddress = FieldAddressIn(walker.object, field);
    array.elementClass = ElementClassOf(type);
    return true;
}

// Plain elements move through a native array, so the resource-image form
// of the reader serves script arrays as it serves native ones.
template <class Element, class TransferFunction>
void TransferValueArray(const ArrayField& array, TransferFunction& transfer, std::uint32_t metaFlags)
{
    // Plain values hold no references, so a remap pass has nothing to visit here.
    if constexpr (!kIsScriptRemap<TransferFunction>)
    {
        dynamic_array<Element> values;
        if constexpr (!kIsScriptRead<TransferFunction>)
        {
            const std::size_t count = array.Count();
            if (count != 0)
            {
                const auto* first =
                    reinterpret_cast<const Element*>(mono_array_addr_with_size(array.Items(), sizeof(Element), 0));
                // The elements are copied as raw memory, so Element must match the managed
                // element's size and layout exactly.
                values.Assign(first, first + count);
            }
        }
        transfer.Transfer(values, array.name, metaFlags);
        if constexpr (kIsScriptRead<TransferFunction>)
        {
            // The array is created even when no values were read, so the field ends up with an
            // empty array rather than null.
            MonoArray* items = mono_array_new(mono_domain_get(), array.elementClass, values.size());
            // An empty container may have no data pointer, and an empty managed array has no first
            // element to copy to.
            if (!values.empty())
                std::memcpy(mono_array_addr_with_size(items, sizeof(Element), 0), values.data(),
                            values.size() * sizeof(Element));
            array.Store(items);
        }
    }
}

// Strings pass through a vector of native strings because a managed string array holds references,
// not characters. A null string is stored as an empty one, so the data cannot tell the two apart.
// Remapping skips the field, as strings hold no object references.
template <class TransferFunction> void TransferStringArray(const ArrayField& array, TransferFunction& transfer)
{
    if constexpr (!kIsScriptRemap<TransferFunction>)
    {
        std::vector<std::string> texts;
        if constexpr (!kIsScriptRead<TransferFunction>)
        {
            MonoArray* items = array.Items();
            texts.resize(array.Count());
            for (std::size_t i = 0; i < texts.size(); ++i)
            {
                if (MonoString* text = mono_array_get(items, MonoString*, i))
                    texts[i] = ManagedStringToStdString(text);
            }
        }
        transfer.Transfer(texts, array.name, kScriptFieldMetaFlags);
        if constexpr (kIsScriptRead<TransferFunction>)
        {
            MonoArray* items = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
            // Each string is stored with the reference-setting macro, which includes the write
            // barrier; a raw copy as for plain values would hide the references from the
            // collector.
            for (std::size_t i = 0; i < texts.size(); ++i)
                mono_array_setref(items, i, StdStringToManaged(texts[i]));
            array.Store(items);
        }
    }
}

// Lets a remap write its references into the array already in place when the lengths agree. A list
// with 3 live elements in a 4-slot array does not qualify: it gets a new array of 3, since Store
// makes the count equal to the array length.
MonoArray* ReferenceArrayOfLength(const ArrayField& array, std::size_t length)
{
    MonoArray* items = array.Items();
    if (items != nullptr && mono_array_length(items) == length)
        return items;
    return mono_array_new(mono_domain_get(), array.elementClass, length);
}

// Turns instance IDs into managed wrappers and puts the array in place. The array must have at
// least as many slots as there are references; both callers size it from the same vector.
void StoreReferences(const ArrayField& array, MonoArray* items, const std::vector<ScriptObjectReference>& references,
                     std::uint32_t transferFlags)
{
    for (std::size_t i = 0; i < references.size(); ++i)
        mono_array_setref(items, i, WrapStoredReference(references[i].instanceID, array.elementClass, transferFlags));
    array.Store(items);
}

// Stores engine objects as references instead of by content. Writing and remapping first gather
// the instance IDs of the live elements; reading fills the same vector from the stream; the type
// tree needs just one sample reference, as it describes an element and not the contents.
template <class TransferFunction> void TransferReferenceArray(const ArrayField& array, TransferFunction& transfer)
{
    std::vector<ScriptObjectReference> references;
    if constexpr (!kIsScriptRead<TransferFunction> && !kIsScriptTypeTree<TransferFunction>)
    {
        MonoArray* items = array.Items();
        references.resize(array.Count());
        for (std::size_t i = 0; i < references.size(); ++i)
            references[i].instanceID = ScriptReferenceInstanceID(mono_array_get(items, MonoObject*, i));
    }
    if constexpr (kIsScriptTypeTree<TransferFunction>)
    {
        const std::string typeName = MakeScriptPPtrTypeName(array.elementClass);
        ScriptObjectReference reference;
        // The nesting of field, array and element is opened by hand because no native container is
        // passed that could describe itself. The Begin and End calls must pair up in this order
        // for the tree to have the right shape.
        transfer.BeginTransfer(array.name, "vector", array.itemsAddress, kScriptFieldMetaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        transfer.BeginTransfer("data", typeName.c_str(), nullptr, 0);
        transfer.TransferPPtr(reference);
        transfer.EndTransfer();
        transfer.EndTransferVariableSize();
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptRemap<TransferFunction>)
    {
        // The remapper is handed bare references with no named field around them, so the field's
        // flags are pushed for the loop and popped afterwards.
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        for (ScriptObjectReference& reference : references)
            transfer.TransferPPtr(reference);
        transfer.PopMetaFlag();
        // A pass that only looks at references leaves the managed array alone; it is rewritten
        // only when the transfer writes changed references back.
        if (transfer.IsWritingBack() && array.holder != nullptr)
            StoreReferences(array, ReferenceArrayOfLength(array, references.size()), references, transfer.GetFlags());
    }
    else if constexpr (kIsScriptRead<TransferFunction>)
    {
        // The argument is the least number of bytes an element takes, as in the object array
        // branch, so that a count can be checked against the data left before the vector is sized.
        references.resize(transfer.ReadElementCount(8));
        for (ScriptObjectReference& reference : references)
            transfer.TransferPPtr(reference);
        // The references have been consumed from the stream by now even if there is no holder, so
        // skipping the store does not disturb the fields that follow.
        if (array.holder != nullptr)
            StoreReferences(array, mono_array_new(mono_domain_get(), array.elementClass, references.size()),
                            references, transfer.GetFlags());
    }
    else
    {
        // The written form is a 32-bit count followed by the references, which is the order the
        // read branch expects.
        std::int32_t count = static_cast<std::int32_t>(references.size());
        transfer.TransferBasicData(count);
        for (ScriptObjectReference& reference : references)
            transfer.TransferPPtr(reference);
    }
}

// Elements of a class that stores nothing take no bytes, so their count
// cannot be checked against the data left; past this it is refused.
constexpr std::size_t kMaximumEmptyElementCount = 16777216;

// The walk of one element of a class-typed array.
ScriptFieldWalker ElementWalker(MonoObject* element, MonoClass* elementClass, int elementDepth)
{
    ScriptFieldWalker walker;
    walker.object = element;
    walker.klass = elementClass;
    walker.depth = elementDepth;
    return walker;
}

// The element at index; a null slot gets a new, constructed element.
MonoObject* GetOrCreateArrayElement(MonoArray* items, std::size_t index, MonoClass* elementClass)
{
    MonoObject* element = mono_array_get(items, MonoObject*, index);
    if (element == nullptr)
    {
        element = mono_object_new(mono_domain_get(), elementClass);
        CallDefaultConstructorLogged(element);
        mono_array_setref(items, index, element);
    }
    return element;
}

// Keeps the item array, and with it the element objects, when its length
// already matches; otherwise puts an array of null slots in its place.
MonoArray* ResizeManagedArrayField(const ArrayField& array, std::size_t length)
{
    MonoArray* items = array.Items();
    if (items == nullptr || mono_array_length(items) != length)
        items = mono_array_new(mono_domain_get(), array.elementClass, length);
    // Runs even when the array is kept, because a list's count may differ from it. With a count of
    // 2 in a 4-slot array and 4 stored elements, the array stays and the count becomes 4.
    array.Store(items);
    return items;
}

// Every stored field takes at least four bytes (bytes and bools are padded).
std::size_t MinimumElementStoredSize(MonoClass* elementClass, int elementDepth)
{
    // Builds a throwaway type tree of the element class, without an object, to see whether the
    // class stores any field at all. A class with at least one stored field gives 4, one with none
    // gives 0, and the caller then applies its own limit to the count.
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
    TransferScriptFields(ElementWalker(nullptr, elementClass, elementDepth), transfer);
    transfer.EndTransfer();
    return tree.m_Children.empty() ? 0 : 4;
}

// Walks the fields of the first count elements; count must not exceed the item array's length.
// Null slots are filled as they are met, so writing an array with a null element stores a
// default-constructed one and leaves it in the script's array too.
template <class TransferFunction>
void WalkElements(const ArrayField& array, std::size_t count, int elementDepth, TransferFunction& transfer)
{
    MonoArray* items = array.Items();
    for (std::size_t i = 0; i < count; ++i)
        TransferScriptFields(ElementWalker(GetOrCreateArrayElement(items, i, array.elementClass), array.elementClass,
                                           elementDepth),
                             transfer);
}

// Stores script class elements inline, field by field. Depth grows by one for the elements and is
// passed down in their walker, which is what finally stops a class that contains an array of
// itself.
template <class TransferFunction>
void TransferScriptObjectArray(const ArrayField& array, int elementDepth, TransferFunction& transfer)
{
    if constexpr (kIsScriptTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(array.name, mono_class_get_name(array.elementClass), array.itemsAddress,
                               kScriptFieldMetaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // The element is described from its class alone, so the tree comes out the same for an
        // empty array as for a full one.
        TransferScriptFields(ElementWalker(nullptr, array.elementClass, elementDepth), transfer);
        transfer.EndTransfer();
        transfer.EndTransferVariableSize();
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptRemap<TransferFunction>)
    {
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        WalkElements(array, array.Count(), elementDepth, transfer);
        transfer.PopMetaFlag();
    }
    else if constexpr (kIsScriptRead<TransferFunction>)
    {
        // Managed objects cannot live in an image: the pair is consumed and,
        // as standard vectors do, the field keeps the array it has.
        if (transfer.GetCachedReader().HasActiveResourceImage())
        {
            transfer.SkipResourceImageArray();
            return;
        }
        const std::size_t minimumSize = MinimumElementStoredSize(array.elementClass, elementDepth);
        std::size_t count = transfer.ReadElementCount(minimumSize);
        if (minimumSize == 0 && count > kMaximumEmptyElementCount)
        {
            transfer.GetCachedReader().ReportCorrupted();
            // Treated as an empty array after the report, so a huge count does not lead to a huge
            // allocation.
            count = 0;
        }
        if (array.holder == nullptr)
            return;
        // Must come before the walk, which fetches the item array again and relies on it having
        // count slots.
        ResizeManagedArrayField(array, count);
        WalkElements(array, count, elementDepth, transfer);
    }
    else
    {
        const std::size_t count = array.Count();
        std::int32_t stored = static_cast<std::int32_t>(count);
        transfer.TransferBasicData(stored);
        WalkElements(array, count, elementDepth, transfer);
    }
}


// A managed struct whose element size differs from the native one is not
// stored, by every kind alike, so nothing is copied past an element.
template <class Element, class TransferFunction>
void TransferEngineValueArray(const ArrayField& array, TransferFunction& transfer)
{
    if (static_cast<std::size_t>(mono_class_array_element_size(array.elementClass)) == sizeof(Element))
        TransferValueArray<Element>(array, transfer, kScriptFieldMetaFlags);
}

// False when the element class is none of the engine value types arrays store.
template <class TransferFunction> bool TransferEngineValueArrayOf(const ArrayField& array, TransferFunction& transfer)
{
    MonoClass* element = array.elementClass;
    if (IsCommonScriptingClass(element, kCommonVector3))
        TransferEngineValueArray<Vector3f>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonVector2))
        TransferEngineValueArray<Vector2f>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonVector4))
        TransferEngineValueArray<Vector4f>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonQuaternion))
        TransferEngineValueArray<Quaternionf>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonMatrix4x4))
        TransferEngineValueArray<Matrix4x4f>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonColor))
        TransferEngineValueArray<ColorRGBAf>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonColor32))
        TransferEngineValueArray<ColorRGBA32>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonRect))
        TransferEngineValueArray<Rectf>(array, transfer);
    else if (IsCommonScriptingClass(element, kCommonLayerMask))
        TransferEngineValueArray<BitField>(array, transfer);
    else
        return false;
    // Also reached when the size check above skipped the array. The caller then takes the type as
    // handled and does not try it as an enum.
    return true;
}

// Enums are stored as their underlying integers, and only byte and 32-bit signed ones are
// supported. Others are logged by name and take no bytes.
template <class TransferFunction> void TransferEnumArray(const ArrayField& array, TransferFunction& transfer)
{
    switch (mono_type_get_type(mono_class_enum_basetype(array.elementClass)))
    {
    case MONO_TYPE_U1:
        TransferValueArray<std::uint8_t>(array, transfer, kScriptFieldMetaFlags);
        break;
    case MONO_TYPE_I4:
        TransferValueArray<std::int32_t>(array, transfer, kScriptFieldMetaFlags);
        break;
    default:
        LogUnsupportedEnum(array.name);
        break;
    }
}

// Engine objects are tested first, so they become references and are not walked as nested data.
// Other classes are walked only up to the depth limit: at exactly the limit the elements are still
// stored, one level deeper, and class arrays inside those elements are skipped. Classes that fit
// neither case are left out silently.
template <class TransferFunction>
void TransferClassArray(const ArrayField& array, int depth, TransferFunction& transfer)
{
    if (IsEngineObjectClass(array.elementClass))
        TransferReferenceArray(array, transfer);
    else if (depth <= kMaximumScriptNestingDepth && IsNestableScriptClass(array.elementClass))
        TransferScriptObjectArray(array, depth + 1, transfer);
}

template <class TransferFunction>
void TransferArrayByElement(const ArrayField& array, int depth, TransferFunction& transfer)
{
    // Dispatches on the element type alone, never on the contents, so the transfer kinds take the
    // same route for the same field. Arrays of arrays and arrays of generic instances fall to the
    // default case and store nothing.
    switch (mono_type_get_type(mono_class_get_type(array.elementClass)))
    {
    case MONO_TYPE_I4:
        TransferValueArray<std::int32_t>(array, transfer, kScriptFieldMetaFlags);
        break;
    case MONO_TYPE_R4:
        TransferValueArray<float>(array, transfer, kScriptFieldMetaFlags);
        break;
    case MONO_TYPE_U1:
        TransferValueArray<std::uint8_t>(array, transfer, kScriptFieldMetaFlags);
        break;
    case MONO_TYPE_BOOLEAN:
        TransferValueArray<std::uint8_t>(array, transfer, kScriptByteFieldMetaFlags);
        break;
    case MONO_TYPE_STRING:
        TransferStringArray(array, transfer);
        break;
    case MONO_TYPE_VALUETYPE:
        // Enums and structs share this type code. The engine's own structs are tried first, then
        // enums; any other struct is skipped.
        if (!TransferEngineValueArrayOf(array, transfer) && mono_class_is_enum(array.elementClass))
            TransferEnumArray(array, transfer);
        break;
    case MONO_TYPE_CLASS:
        TransferClassArray(array, depth, transfer);
        break;
    default:
        break;
    }
}
} // namespace

template <class TransferFunction>
void TransferScriptArrayField(const ScriptFieldWalker& walker, MonoClassField* field, TransferFunction& transfer)
{
    ArrayField array;
    if (ResolveArrayField(walker, field, array))
        TransferArrayByElement(array, walker.depth, transfer);
}

// The template's body is visible only in this source file, so each transfer type used elsewhere
// must be instantiated here or linking fails.
template void TransferScriptArrayField(const ScriptFieldWalker&, MonoClassField*, StreamedWriteTransfer&);
template void TransferScriptArrayField(const ScriptFieldWalker&, MonoClassField*, StreamedReadTransfer&);
template void TransferScriptArrayField(const ScriptFieldWalker&, MonoClassField*, PPtrRemapTransfer&);
template void TransferScriptArrayField(const ScriptFieldWalker&, MonoClassField*, TypeTreeTransfer&);
