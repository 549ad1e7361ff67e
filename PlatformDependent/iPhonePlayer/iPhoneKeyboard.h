#pragma once

#include <memory>
#include <string>

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/TextField.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Toolbar.h"

// The on-screen keyboard scripts open: one process-wide set of controls, a
// one-line text field inside a toolbar or a multi-line text view with its
// own toolbar, placed over the GL view above the system keyboard. Only one
// keyboard shows at a time. Main thread only.

// One per managed keyboard object.
struct KeyboardRecord
{
    int keyboardType = 0;
    std::string placeholder;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// The keyboard area: all zeros while hidden.
struct KeyboardArea
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const KeyboardArea&) const = default;
};

class KeyboardDelegate final : public ui::TextFieldDelegate, public ui::TextViewDelegate
{
public:
    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void Show(const KeyboardRecord& record);
    // Lowers the keyboard, keeps the controls for the next show and marks it done.
    void Hide();
    void HideForRotation();
    void ShowAfterRotation();

    void keyboardDidShow(const foundation::Dictionary& userInfo);
    void keyboardWillHide();
    void keyboardDidChangeFrame(const foundation::Dictionary& userInfo);
    void textFieldDone();
    void textViewDone();
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::string text;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::TextField> textField;
    // The control in use, or null before the first show.
    ui::View* inputView = nullptr;
    std::shared_ptr<ui::Toolbar> viewToolbar;
    std::shared_ptr<ui::Toolbar> fieldToolbar;
    ui::Toolbar* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;

private:
    void Layout(ui::Rect keyboard);
    void TakeControlText();
    bool BecomeFirstResponder();
    void ResignFirstResponder();

    struct Observers;
    std::unique_ptr<Observers> m_Observers;
};

// The view the controls go over; the shell gives its GL view.
void SetKeyboardGLView(ui::View* view);
// Makes the delegate and its controls once.
void CreateKeyboardControls();
// The delegate, or null before the controls exist.
KeyboardDelegate* GetKeyboardDelegate();
void HideKeyboard();
// Only once the delegate exists.
void HideKeyboardIfShown();
// Around an orientation change, so that the system lays the keyboard out again.
void HideKeyboardForRotation();
void ShowKeyboardAfterRotation();
// As a fresh process has it: no delegate, no controls, all flags and the area cleared.
void DestroyKeyboardControls();

namespace KeyboardImpl
{
void Create(KeyboardRecord& record, const std::string& text, int keyboardType, bool autocorrection, bool multiline,
            bool secure, bool alert, const std::string& placeholder);
void SetActive(const KeyboardRecord& record, bool active);
void Destroy(KeyboardRecord& record);
void SetText(const KeyboardRecord& record, const std::string& text);
std::string GetText(const KeyboardRecord& record);
bool GetActive();
bool GetDone();
bool GetVisible();
KeyboardArea GetArea();
void SetHideInput(bool hide);
bool GetHideInput();
} // namespace KeyboardImpl

namespace KeyboardSettings
{
// Orientations 1 to 4; others are ignored and read as false.
void SetAutorotate(int orientation, bool autorotate);
bool GetAutorotate(int orientation);
} // namespace KeyboardSettings
