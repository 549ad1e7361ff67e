#pragma once
// How the keyboard serves a text control. Kept for the app to read: the
// stand-in keyboard types anything into any control. The numbers are the
// platform's.

namespace ui {

struct TextInputTraits {
    // 0 default, 1 ASCII, 2 numbers and punctuation, 3 URL, 4 number pad,
    // 5 phone pad, 6 name phone pad, 7 e-mail address.
    int keyboardType = 0;
    // 0 default, 1 no, 2 yes.
    int autocorrectionType = 0;
    bool secureTextEntry = false;
    // 0 default, 1 alert.
    int keyboardAppearance = 0;
    bool operator==(const TextInputTraits&) const = default;
};

}  // namespace ui
