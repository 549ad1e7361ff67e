/*
 * Converts script values into native records: the keyboard constructor's arguments into an
 * on-screen keyboard record, and a float colour into a byte colour.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/DeviceBindingRecords.h"

#include <algorithm>

#include "Runtime/Mono/ManagedStrings.h"

OnScreenKeyboardRecord MakeKeyboardRecord(const KeyboardConstructorArguments& arguments)
{
    OnScreenKeyboardRecord record;
    record.keyboardType = arguments.keyboardType;
    record.placeholder = ManagedStringToStdString(arguments.textPlaceholder);
    record.autocorrection = arguments.autocorrection != 0;
    record.multiline = arguments.multiline != 0;
    record.secure = arguments.secure != 0;
    record.alert = arguments.alert != 0;
    return record;
}

namespace
{
std::uint8_t ChannelToByte(float channel)
{
    // Written so that NaN falls to 0 as well.
    const float clamped = channel > 0.0f ? std::min(channel, 1.0f) : 0.0f;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5, then 128, while
    // 1.0 gives 255.5 and stays 255, so the clamped value cannot overflow the byte.
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}
} // namespace

ColorRGBA32 MovieBackgroundColor(const ColorRGBAf& color)
{
    return ColorRGBA32(ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), ChannelToByte(color.a));
}
