#pragma once
// The system keyboard's notifications. The stand-in keyboard rises when a
// view becomes first responder and falls when none is left; its end frame,
// in screen points, goes with each notification under the end-frame key.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Geometry.h"

#include <optional>

namespace ui {

constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

foundation::Dictionary keyboardUserInfo(Rect endFrame);
// Nothing when the user info holds no well-formed end frame.
std::optional<Rect> keyboardEndFrame(const foundation::Dictionary& userInfo);
// The stand-in's size on a phone, at the bottom of the screen as the
// interface is turned: 320 x 216 in portrait, 480 x 162 in landscape.
Rect keyboardFrame(bool landscape);

}  // namespace ui
