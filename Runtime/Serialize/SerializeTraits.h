#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

// How each type is transferred, once for all four kinds: its type name, what
// it visits, whether it can hold object references (the remap kind skips
// everything else at no cost) and the fewest bytes one value occupies in a
// stream (stored element counts are checked against it).
//
// Structs and classes that are not Objects take the primary template: they
// declare `static const char* GetTypeString()` and a member
// `template <class TransferFunction> void Transfer(TransferFunction&)`.
template <class T, class Enable = void>
struct SerializeTraits
{
    static constexpr bool kMayContainReferences = true;
    static constexpr std::size_t kMinimumStoredSize = 1;
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <class T>
struct BasicSerializeTraits
{
    static constexpr bool kMayContainReferences = false;
    static constexpr std::size_t kMinimumStoredSize = sizeof(T);
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

// On this platform the sized 32-bit integers are the plain ones, so `int` and
// `unsigned int` fields take the plain names; fields that must be named
// "SInt32" or "UInt32" say so with TransferWithTypeString.
#define QUORVA_BASIC_SERIALIZE_TRAITS(Type, TypeString)                                                               \
    template <> struct SerializeTraits<Type> : BasicSerializeTraits<Type>                                              \
    {                                                                                                                  \
        static const char* GetTypeString() { return TypeString; }                                                      \
    };
QUORVA_BASIC_SERIALIZE_TRAITS(float, "float")
QUORVA_BASIC_SERIALIZE_TRAITS(double, "double")
QUORVA_BASIC_SERIALIZE_TRAITS(bool, "bool")
QUORVA_BASIC_SERIALIZE_TRAITS(char, "char")
QUORVA_BASIC_SERIALIZE_TRAITS(std::uint8_t, "UInt8")
QUORVA_BASIC_SERIALIZE_TRAITS(std::int16_t, "SInt16")
QUORVA_BASIC_SERIALIZE_TRAITS(std::uint16_t, "UInt16")
QUORVA_BASIC_SERIALIZE_TRAITS(int, "int")
QUORVA_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
QUORVA_BASIC_SERIALIZE_TRAITS(std::uint64_t, "UInt64")
#undef QUORVA_BASIC_SERIALIZE_TRAITS

static_assert(sizeof(int) == 4 && sizeof(float) == 4 && sizeof(double) == 8 && sizeof(bool) == 1,
              "stored sizes of the basic types");

// Enumerations are stored as plain ints whatever their underlying type.
template <class T>
struct SerializeTraits<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static constexpr bool kMayContainReferences = false;
    static constexpr std::size_t kMinimumStoredSize = sizeof(int);
    static const char* GetTypeString() { return "int"; }
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        int value = static_cast<int>(data);
        transfer.TransferBasicData(value);
        data = static_cast<T>(value);
    }
};

// "PPtr<" + the target class's name + ">", made once per class.
template <class T> const char* PPtrTypeString()
{
    static const std::string typeString = std::string("PPtr<") + T::kClassName + ">";
    return typeString.c_str();
}

template <class Reference, class T>
struct ReferenceSerializeTraits
{
    static constexpr bool kMayContainReferences = true;
    static constexpr std::size_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return PPtrTypeString<T>(); }
    template <class TransferFunction> static void Transfer(Reference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};
template <class T> struct SerializeTraits<PPtr<T>> : ReferenceSerializeTraits<PPtr<T>, T> {};
template <class T> struct SerializeTraits<ImmediatePtr<T>> : ReferenceSerializeTraits<ImmediatePtr<T>, T> {};

// Strings and byte arrays are followed by padding to 4 bytes in every kind.
template <class Container>
constexpr bool kAlignsAfterElements = std::is_same_v<typename Container::value_type, std::uint8_t>;
template <class Char, class CharTraits, class Allocator>
constexpr bool kAlignsAfterElements<std::basic_string<Char, CharTraits, Allocator>> = true;

// Arrays of plain numbers are stored exactly as they lie in memory and move
// as one block.
template <class Element>
constexpr bool kIsBlockCopyElement = std::is_arithmetic_v<Element> && !std::is_same_v<Element, bool>;

template <class Container, std::uint32_t ArrayMetaFlags = 0>
struct ArraySerializeTraits
{
    static constexpr bool kMayContainReferences = SerializeTraits<typename Container::value_type>::kMayContainReferences;
    // The element count.
    static constexpr std::size_t kMinimumStoredSize = 4;
    template <class TransferFunction> static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, ArrayMetaFlags);
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : ArraySerializeTraits<std::vector<T, Allocator>>
{
    static const char* GetTypeString() { return "vector"; }
};

template <class T>
struct SerializeTraits<dynamic_array<T>> : ArraySerializeTraits<dynamic_array<T>>
{
    static const char* GetTypeString() { return "vector"; }
};

// The characters' array node is declared with meta flag 0x1.
template <class CharTraits, class Allocator>
struct SerializeTraits<std::basic_string<char, CharTraits, Allocator>>
    : ArraySerializeTraits<std::basic_string<char, CharTraits, Allocator>, 0x1>
{
    static constexpr bool kMayContainReferences = false;
    static const char* GetTypeString() { return "string"; }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static constexpr bool kMayContainReferences =
        SerializeTraits<First>::kMayContainReferences || SerializeTraits<Second>::kMayContainReferences;
    static constexpr std::size_t kMinimumStoredSize =
        SerializeTraits<First>::kMinimumStoredSize + SerializeTraits<Second>::kMinimumStoredSize;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// The element as it can be read and remapped: map keys are const in place.
template <class Container> struct MutableElementOf
{
    using Type = typename Container::value_type;
};
template <class Key, class Value, class Compare, class Allocator>
struct MutableElementOf<std::map<Key, Value, Compare, Allocator>>
{
    using Type = std::pair<Key, Value>;
};
template <class Key, class Value, class Compare, class Allocator>
struct MutableElementOf<std::multimap<Key, Value, Compare, Allocator>>
{
    using Type = std::pair<Key, Value>;
};

// Maps and sets: elements are stored in order and inserted one by one when
// read, so a key stored twice keeps its first value.
template <class Container>
struct AssociativeSerializeTraits
{
    static constexpr bool kMayContainReferences =
        SerializeTraits<typename MutableElementOf<Container>::Type>::kMayContainReferences;
    static constexpr std::size_t kMinimumStoredSize = 4;
    template <class TransferFunction> static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    static const char* GetTypeString() { return "map"; }
};

// Stored as a map: keys may repeat, in their stored order.
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    static const char* GetTypeString() { return "map"; }
};

template <class Key, class Compare, class Allocator>
struct SerializeTraits<std::set<Key, Compare, Allocator>>
    : AssociativeSerializeTraits<std::set<Key, Compare, Allocator>>
{
    static const char* GetTypeString() { return "set"; }
};
