/*
 * Defines the stored layout of small maths and value types. Each specialisation joins a type name
 * and a stored size with a Transfer template that hands the members to a transfer object in stream
 * order. Most members go by reference, so one function can serve passes that read them and passes
 * that fill them. The order of the calls is the layout: changing it gives data already stored
 * another meaning.
 */
#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Gradient.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/GUID.h"

// The small value types: their members in a fixed order with nothing between.
template <std::size_t StoredSize>
struct ValueSerializeTraits
{
    static constexpr bool kMayContainReferences = false;
    // Counts the bytes Transfer stores, without alignment padding, so it has to change with the
    // members: three floats make the 12 of Vector3f.
    static constexpr std::size_t kMinimumStoredSize = StoredSize;
};

template <> struct SerializeTraits<Vector2f> : ValueSerializeTraits<8>
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueTypeMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <> struct SerializeTraits<Vector3f> : ValueSerializeTraits<12>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueTypeMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

// Shared layout of the types with four floats x, y, z and w. The specialisations derived from it
// add only their type name, so a change here alters both.
template <class T> struct XYZWSerializeTraits : ValueSerializeTraits<16>
{
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueTypeMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<Vector4f> : XYZWSerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }
};

template <> struct SerializeTraits<Quaternionf> : XYZWSerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }
};

template <> struct SerializeTraits<ColorRGBAf> : ValueSerializeTraits<16>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueTypeMetaFlag);
        transfer.Transfer(data.r, "r", 0x1);
        transfer.Transfer(data.g, "g", 0x1);
        transfer.Transfer(data.b, "b", 0x1);
        transfer.Transfer(data.a, "a", 0x1);
    }
};

// The packed colour is one word holding its bytes r, g, b, a in memory order.
template <> struct SerializeTraits<ColorRGBA32> : ValueSerializeTraits<4>
{
    // The same type name as ColorRGBAf, but for one word instead of four floats; the packed form
    // declares version 2.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // Packed before the transfer so that a writing pass sees the current colour: r, g, b, a of
        // 0x11, 0x22, 0x33, 0x44 give 0x44332211. Each byte is widened to unsigned 32 bits before
        // its shift, so a high alpha cannot run into the sign bit of an int.
        std::uint32_t rgba = std::uint32_t{data.r} | std::uint32_t{data.g} << 8 | std::uint32_t{data.b} << 16 |
                             std::uint32_t{data.a} << 24;
        transfer.TransferWithTypeString(rgba, "rgba", "UInt32", 0x1);
        // Unpacked afterwards so that a reading pass takes effect. The casts keep the low byte:
        // 0x44332211 >> 8 is 0x443322, which gives g = 0x22. A pass that leaves the word alone
        // gets the same colour back.
        data = ColorRGBA32(static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
                           static_cast<std::uint8_t>(rgba >> 16), static_cast<std::uint8_t>(rgba >> 24));
    }
};

template <> struct SerializeTraits<Rectf> : ValueSerializeTraits<16>
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// Two composite members of 12 bytes each make the 24; the second is the extent, not a maximum
// corner.
template <> struct SerializeTraits<AABB> : ValueSerializeTraits<24>
{
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// Memory is column by column, the stream row by row: "e" + row + column.
template <> struct SerializeTraits<Matrix4x4f> : ValueSerializeTraits<64>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // The names are listed in stream order: row 1, column 2 takes index 1 * 4 + 2 = 6, "e12".
        // In memory that element is the tenth, after two whole columns and one more value, so a
        // plain copy of the matrix would store it transposed.
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
        }
    }
};

template <> struct SerializeTraits<BitField> : ValueSerializeTraits<4>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> static void Transfer(BitField& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The stored type is named explicitly, so the bits appear in the stream as a plain 32-bit
        // word inside the BitField.
        transfer.TransferWithTypeString(data.m_Bits, "m_Bits", "UInt32", 0x400001);
    }
};

// The eight key slots, then the colour times, the alpha times and the two
// counts; the counts leave the stream two bytes short of a word.
template <> struct SerializeTraits<GradientNEW> : ValueSerializeTraits<66>
{
    // The 66 bytes are 64 for the eight slots, 8 for each key with its colour time and alpha time,
    // and 2 for the counts.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction> static void Transfer(GradientNEW& data, TransferFunction& transfer)
    {
        static const char* const kKeyNames[GradientNEW::kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                                     "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[GradientNEW::kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                           "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[GradientNEW::kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                           "atime4", "atime5", "atime6", "atime7"};
        // All eight slots are stored whatever the counts say, which keeps the size fixed. Each
        // array is finished before the next begins, so a key does not lie beside its times.
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_Keys[i], kKeyNames[i]);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys");
        // Pads a gradient that began on a word boundary from 66 to 68 bytes, so that what follows
        // is aligned again; the stored size above leaves this padding out.
        transfer.Align();
    }
};

template <> struct SerializeTraits<GUID> : ValueSerializeTraits<16>
{
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction> static void Transfer(GUID& data, TransferFunction& transfer)
    {
        // The brackets are part of the member names: the stream holds four separate words, 4 * 4 =
        // 16 bytes, not an array with a length.
        static const char* const kNames[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.TransferWithTypeString(data.data[i], kNames[i], "UInt32");
    }
};
