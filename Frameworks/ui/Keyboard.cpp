#include "Frameworks/ui/Keyboard.h"

#include "Frameworks/ui/Device.h"

namespace ui {

namespace {

constexpr float kPortraitHeight = 216;
constexpr float kLandscapeHeight = 162;

}  // namespace

foundation::Dictionary keyboardUserInfo(Rect endFrame)
{
    return {{kKeyboardFrameEndUserInfoKey,
             foundation::Array{endFrame.minX(), endFrame.minY(), endFrame.width(), endFrame.height()}}};
}

std::optional<Rect> keyboardEndFrame(const foundation::Dictionary& userInfo)
{
    const foundation::Value* value = userInfo.find(kKeyboardFrameEndUserInfoKey);
    const foundation::Array* numbers = value != nullptr ? value->array() : nullptr;
    if (numbers == nullptr || numbers->size() != 4)
        return std::nullopt;
    const auto at = [numbers](std::size_t i) { return static_cast<float>((*numbers)[i].doubleValue()); };
    return Rect(at(0), at(1), at(2), at(3));
}

Rect keyboardFrame(bool landscape)
{
    const Size portrait = Device::current().screenSize;
    // Device sizes are taken as portrait, so landscape swaps them: 320 x 480 becomes 480 x 320,
    // putting the keyboard's top at 320 - 162 = 158.
    const Size screen = landscape ? Size{portrait.height, portrait.width} : portrait;
    const float height = landscape ? kLandscapeHeight : kPortraitHeight;
    return Rect(0, screen.height - height, screen.width, height);
}

}  // namespace ui
