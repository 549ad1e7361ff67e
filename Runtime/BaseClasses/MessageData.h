#pragma once

#include <cstdint>
#include <cstring>

// Parameter types beyond every class ID. The first three carry their value in
// the message data itself, the last two a pointer to the record.
enum MessageParameterType
{
    kNoMessageParameter = 0,
    kIntMessageParameter = 100000,
    kBoolMessageParameter = 100001,
    kFloatMessageParameter = 100002,
    kControllerHitMessageParameter = 100003,
    kCollisionMessageParameter = 100004
};

// The payload of one message delivery: the parameter type (a class ID for
// object pointers) and the value or the pointer. The value word is
// pointer-sized so that pointers survive on 64-bit hosts.
struct MessageData
{
    int type = kNoMessageParameter;
    std::intptr_t data = 0;

    static MessageData FromInt(int value) { return {kIntMessageParameter, value}; }
    static MessageData FromBool(bool value) { return {kBoolMessageParameter, value ? 1 : 0}; }
    static MessageData FromFloat(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return {kFloatMessageParameter, static_cast<std::intptr_t>(bits)};
    }
    // parameterType is the pointee's class ID, or one of the record types.
    static MessageData FromPointer(const void* pointer, int parameterType)
    {
        return {parameterType, reinterpret_cast<std::intptr_t>(pointer)};
    }

    int GetInt() const { return static_cast<int>(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template <class T> T* GetPointer() const { return reinterpret_cast<T*>(data); }
};

static_assert(sizeof(MessageData::data) == sizeof(void*), "message data carries pointers");
