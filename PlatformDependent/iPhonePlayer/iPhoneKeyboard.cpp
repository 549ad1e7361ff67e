/*
 * Runs the on-screen keyboard for scripts with a single set of native controls, a text field and a
 * text view, each with its own toolbar, shared by all keyboard records. Create stores the text in
 * the delegate, and Show copies it into the control picked by the record's multiline flag, adds
 * the views and asks for first responder. The system's keyboard notifications then place and
 * reveal the controls, so a keyboard is active from Show on but visible only once a frame has
 * arrived. Done copies the control's text back before Hide removes the views. Everything shared
 * sits in gKeyboard.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

#include <array>
#include <optional>

#include "Frameworks/foundation/Notification.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/BarButtonItem.h"
#include "Frameworks/ui/Font.h"
#include "Frameworks/ui/Keyboard.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
constexpr float kToolbarHeight = 48.0f;
// Width left free beside the text field in its toolbar: a keyboard 320 wide gives a field of 320 -
// 86 = 234.
constexpr float kFieldWidthMargin = 86.0f;
constexpr float kHighDensityDPI = 300.0f;
constexpr float kTextViewHeightHighDensity = 75.0f;
constexpr float kTextViewHeight = 100.0f;
constexpr int kKeyboardTypeCount = 8;
// In hide-input mode a one-line keyboard hides its toolbar, except the three
// pads, which have no return key to finish with.
constexpr std::array<bool, kKeyboardTypeCount> kToolbarHiddenByType = {true, true, true, true,
                                                                       false, false, false, true};

// The delegate is created on first need and owned here; the GL view is borrowed and outlives a
// reset of the rest.
struct KeyboardState
{
    std::unique_ptr<KeyboardDelegate> delegate;
    ui::View* glView = nullptr;
    KeyboardArea area;
    bool hideInput = false;
    // Decided once per Show and reused by the notification handlers, so changing hideInput affects
    // the next Show, not the keyboard already up.
    bool toolbarHidden = false;
    // Indexed directly by orientation 1 to 4; entry 0 stays false because the setter refuses it.
    std::array<bool, 5> autorotate = {};
};

// Never destroyed: at exit the controls would resign and unsubscribe from an
// application and a notification centre already gone.
KeyboardState& gKeyboard = *new KeyboardState;

// Multiline keyboards keep their toolbar whatever the type, since its Done item is what ends the
// editing. A type outside the table also keeps it, and the range test must come before the lookup.
bool ToolbarHiddenFor(const KeyboardRecord& record)
{
    if (!gKeyboard.hideInput || record.multiline)
        return false;
    return record.keyboardType >= 0 && record.keyboardType < kKeyboardTypeCount &&
           kToolbarHiddenByType[record.keyboardType];
}

ui::TextInputTraits TraitsFor(const KeyboardRecord& record)
{
    ui::TextInputTraits traits;
    traits.keyboardType = record.keyboardType;
    // The trait runs opposite to the record's flag: autocorrection on gives 0, off gives 1.
    traits.autocorrectionType = record.autocorrection ? 0 : 1;
    traits.secureTextEntry = record.secure;
    traits.keyboardAppearance = record.alert ? 1 : 0;
    return traits;
}

// Without a GL view the controls are still set up but not attached to anything.
void AddToGLView(const std::shared_ptr<ui::View>& view)
{
    if (gKeyboard.glView != nullptr)
        gKeyboard.glView->addSubview(view);
}

float ScreenDPI()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}
} // namespace

// Ties the three subscriptions to the delegate's lifetime. Their callbacks capture the delegate's
// raw pointer, so none may outlast it.
struct KeyboardDelegate::Observers
{
    ~Observers()
    {
        for (const foundation::NotificationCenter::ObserverToken token : tokens)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
    }
    std::array<foundation::NotificationCenter::ObserverToken, 3> tokens;
};

// Both sets of controls are built hidden or detached, and the frames given here are provisional:
// Layout replaces the toolbars' and the text view's, and the field's width. Subscribing comes
// last, when the controls the handlers use exist.
KeyboardDelegate::KeyboardDelegate() : m_Observers(std::make_unique<Observers>())
{
    textView = std::make_shared<ui::TextView>(ui::Rect(0, 480, 480, 30));
    textView->setDelegate(this);
    textView->setFont(ui::Font::systemFontOfSize(18));
    textView->setHidden(true);
    viewToolbar = std::make_shared<ui::Toolbar>(ui::Rect(0, 160, 320, 64));
    viewToolbar->setHidden(true);
    viewToolbar->setItems({std::make_shared<ui::BarButtonItem>(
        ui::BarButtonItem::doneItem([this](ui::BarButtonItem&) { textViewDone(); }))});

    textField = std::make_shared<ui::TextField>(ui::Rect(0, 0, 480, 30));
    textField->setDelegate(this);
    textField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textField->setFont(ui::Font::systemFontOfSize(20));
    textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    fieldToolbar = std::make_shared<ui::Toolbar>(ui::Rect(0, 160, 320, 64));
    fieldToolbar->setHidden(true);
    // The field rides in the toolbar, left of the Done item.
    fieldToolbar->setItems({std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::flexibleSpace()),
                            std::make_shared<ui::BarButtonItem>(
                                ui::BarButtonItem::doneItem([this](ui::BarButtonItem&) { textFieldDone(); }))});
    fieldToolbar->addSubview(textField);

    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    m_Observers->tokens = {
        center.addObserver(ui::kKeyboardDidShowNotification, nullptr,
                           [this](const foundation::Notification& note) { keyboardDidShow(note.userInfo); }),
        center.addObserver(ui::kKeyboardWillHideNotification, nullptr,
                           [this](const foundation::Notification&) { keyboardWillHide(); }),
        center.addObserver(ui::kKeyboardDidChangeFrameNotification, nullptr,
                           [this](const foundation::Notification& note) { keyboardDidChangeFrame(note.userInfo); })};
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Unsubscribe first, so that a hide notification caused by resigning below cannot call back
    // into a delegate being destroyed.
    m_Observers.reset();
    ResignFirstResponder();
    textView->removeFromSuperview();
    fieldToolbar->removeFromSuperview();
    viewToolbar->removeFromSuperview();
}

void KeyboardDelegate::Show(const KeyboardRecord& record)
{
    // Must run before multiline, inputView and toolbar change: Hide uses them to find the views of
    // the keyboard that is still up.
    if (active)
        Hide();
    multiline = record.multiline;
    gKeyboard.toolbarHidden = ToolbarHiddenFor(record);
    const ui::TextInputTraits traits = TraitsFor(record);
    if (multiline)
    {
        textView->setText(text);
        textView->setInputTraits(traits);
        inputView = textView.get();
        toolbar = viewToolbar.get();
        AddToGLView(textView);
    }
    else
    {
        textField->setPlaceholder(record.placeholder);
        textField->setText(text);
        textField->setInputTraits(traits);
        // With the toolbar hidden there is no Done item, so the return key takes over its role and
        // its label.
        textField->setReturnKeyType(gKeyboard.toolbarHidden ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Default);
        inputView = textField.get();
        toolbar = fieldToolbar.get();
    }
    // The text field is a subview of its toolbar and comes along with it; the text view was added
    // separately above.
    AddToGLView(multiline ? viewToolbar : fieldToolbar);
    // Comes after the views are attached, because a control outside a window cannot become first
    // responder.
    BecomeFirstResponder();
    // Cleared only now, since the Hide at the top may have just set it.
    done = false;
    active = true;
}

void KeyboardDelegate::Hide()
{
    // Called directly so that the flags and the area are right at once, without waiting for the
    // system's notification. That notification may run the handler again, which changes nothing
    // more.
    keyboardWillHide();
    ResignFirstResponder();
    if (multiline)
        textView->removeFromSuperview();
    if (toolbar != nullptr)
        toolbar->removeFromSuperview();
    done = true;
}

// Only the controls are hidden: visible stays true, which is how ShowAfterRotation knows there is
// something to bring back. While visible is true, toolbar is set.
void KeyboardDelegate::HideForRotation()
{
    if (!visible)
        return;
    if (multiline)
        textView->setHidden(true);
    toolbar->setHidden(true);
}

void KeyboardDelegate::ShowAfterRotation()
{
    if (!visible)
        return;
    if (multiline)
        textView->setHidden(false);
    toolbar->setHidden(false);
    // Giving up first responder and taking it again makes the system present the keyboard anew,
    // and its notifications are what lay the controls out for the new width.
    ResignFirstResponder();
    BecomeFirstResponder();
}

// Stacks the controls on the keyboard's top edge. With that edge at 264 the toolbar starts at 264
// - 48 = 216, and a text view 100 high covers 116 to 216; above 300 DPI it is 75 high and starts
// at 141.
void KeyboardDelegate::Layout(ui::Rect keyboard)
{
    const float top = keyboard.minY() - kToolbarHeight;
    toolbar->setFrame(ui::Rect(0, top, keyboard.width(), kToolbarHeight));
    if (multiline)
    {
        const float height = ScreenDPI() > kHighDensityDPI ? kTextViewHeightHighDensity : kTextViewHeight;
        textView->setFrame(ui::Rect(0, top - height, keyboard.width(), height));
        textView->setHidden(false);
    }
    else
    {
        // The player hides the status bar, so the application frame is the
        // whole screen and the toolbar needs no lowering.
        const ui::Rect field = textField->frame();
        // Only the width follows the keyboard; the field keeps its place and height inside the
        // toolbar.
        textField->setFrame(ui::Rect(field.origin, ui::Size{keyboard.width() - kFieldWidthMargin, field.height()}));
    }
    gKeyboard.area = KeyboardArea{keyboard.minX(), keyboard.minY(), keyboard.width(), keyboard.height()};
}

void KeyboardDelegate::keyboardDidShow(const foundation::Dictionary& userInfo)
{
    const std::optional<ui::Rect> frame = ui::keyboardEndFrame(userInfo);
    // The notification may concern a keyboard that was not opened through Show; before the first
    // Show there is no control to place.
    if (!frame || inputView == nullptr)
        return;
    Layout(*frame);
    toolbar->setHidden(gKeyboard.toolbarHidden);
    active = true;
    visible = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const foundation::Dictionary& userInfo)
{
    // Before the first show there is nothing of ours to place.
    const std::optional<ui::Rect> frame = ui::keyboardEndFrame(userInfo);
    if (!frame || toolbar == nullptr)
        return;
    toolbar->setHidden(gKeyboard.toolbarHidden);
    active = true;
    visible = true;
    const ui::Point origin = gKeyboard.glView != nullptr ? gKeyboard.glView->frame().origin : ui::Point{};
    const float glHeight = gKeyboard.glView != nullptr ? gKeyboard.glView->bounds().height() : 0.0f;
    // Moves the frame into the GL view's coordinates: with the view's origin at y 20, a keyboard
    // at 264 is at 244 inside it.
    const ui::Rect inView(frame->minX() - origin.x, frame->minY() - origin.y, frame->width(), frame->height());
    // A keyboard moved off the bottom still reports a frame. In a view 480 high, a top edge at 480
    // means hidden, while 264 is laid out.
    if (inView.minY() >= glHeight)
    {
        active = false;
        visible = false;
        toolbar->setHidden(true);
        return;
    }
    Layout(inView);
}

void KeyboardDelegate::keyboardWillHide()
{
    // Reset even when no control was ever shown, so scripts then read the default area.
    gKeyboard.area = KeyboardArea();
    if (inputView == nullptr)
        return;
    toolbar->setHidden(true);
    active = false;
    visible = false;
}

void KeyboardDelegate::textFieldDone()
{
    // Taken before Hide, so the stored text is what the user typed; a later Show puts it back into
    // the control.
    text = textField->text();
    Hide();
}

void KeyboardDelegate::textViewDone()
{
    text = textView->text();
    Hide();
}

// The return key finishes a one-line keyboard just as the Done item does.
bool KeyboardDelegate::textFieldShouldReturn(ui::TextField& /*field*/)
{
    textFieldDone();
    return true;
}

bool KeyboardDelegate::BecomeFirstResponder()
{
    return multiline ? textView->becomeFirstResponder() : textField->becomeFirstResponder();
}

// Goes by inputView rather than multiline, so nothing happens before the first Show.
void KeyboardDelegate::ResignFirstResponder()
{
    if (inputView == textView.get())
        textView->resignFirstResponder();
    else if (inputView == textField.get())
        textField->resignFirstResponder();
}

// Controls already attached stay where they are; the next Show adds them to the new view.
void SetKeyboardGLView(ui::View* view)
{
    gKeyboard.glView = view;
}

void CreateKeyboardControls()
{
    if (gKeyboard.delegate == nullptr)
        gKeyboard.delegate = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate* GetKeyboardDelegate()
{
    return gKeyboard.delegate.get();
}

// Creates the controls if needed, so that done reads true afterwards even when no keyboard was
// ever opened.
void HideKeyboard()
{
    CreateKeyboardControls();
    gKeyboard.delegate->Hide();
}

void HideKeyboardIfShown()
{
    if (gKeyboard.delegate != nullptr)
        gKeyboard.delegate->Hide();
}

void HideKeyboardForRotation()
{
    if (gKeyboard.delegate != nullptr)
        gKeyboard.delegate->HideForRotation();
}

void ShowKeyboardAfterRotation()
{
    if (gKeyboard.delegate != nullptr)
        gKeyboard.delegate->ShowAfterRotation();
}

// Assigning a fresh state destroys the delegate and also resets hide-input mode and the autorotate
// flags. The GL view is carried over, because the next keyboard still needs it.
void DestroyKeyboardControls()
{
    ui::View* glView = gKeyboard.glView;
    gKeyboard = KeyboardState();
    gKeyboard.glView = glView;
}

namespace KeyboardImpl
{
void Create(KeyboardRecord& record, const std::string& text, int keyboardType, bool autocorrection, bool multiline,
            bool secure, bool alert, const std::string& placeholder)
{
    record.keyboardType = keyboardType;
    record.autocorrection = autocorrection;
    record.multiline = multiline;
    record.secure = secure;
    record.alert = alert;
    record.placeholder = placeholder;
    CreateKeyboardControls();
    // Set before Show, which copies it into the control.
    gKeyboard.delegate->text = text;
    gKeyboard.delegate->Show(record);
}

void SetActive(const KeyboardRecord& record, bool active)
{
    if (gKeyboard.delegate == nullptr)
        return;
    if (active)
        gKeyboard.delegate->Show(record);
    else
        gKeyboard.delegate->Hide();
}

// Frees only the record's own placeholder; the shared controls stay, shown or not.
void Destroy(KeyboardRecord& record)
{
    record.placeholder.clear();
    record.placeholder.shrink_to_fit();
}

void SetText(const KeyboardRecord& record, const std::string& text)
{
    KeyboardDelegate* delegate = gKeyboard.delegate.get();
    if (delegate == nullptr)
        return;
    if (record.multiline)
        delegate->textView->setText(text);
    else
        delegate->textField->setText(text);
    // Stored as well as shown, because Show refills the control from this copy.
    delegate->text = text;
}

std::string GetText(const KeyboardRecord& record)
{
    KeyboardDelegate* delegate = gKeyboard.delegate.get();
    if (delegate == nullptr)
        return std::string();
    const std::string& controlText = record.multiline ? delegate->textView->text() : delegate->textField->text();
    // Reading also saves the control's text in the delegate, so reopening through SetActive starts
    // from it.
    if (!controlText.empty())
        delegate->text = controlText;
    return delegate->text;
}

bool GetActive()
{
    return gKeyboard.delegate != nullptr && gKeyboard.delegate->active;
}

// True after any Hide, whether the user finished or a script closed the keyboard, until the next
// Show.
bool GetDone()
{
    return gKeyboard.delegate != nullptr && gKeyboard.delegate->done;
}

bool GetVisible()
{
    return gKeyboard.delegate != nullptr && gKeyboard.delegate->visible;
}

KeyboardArea GetArea()
{
    return gKeyboard.area;
}

void SetHideInput(bool hide)
{
    gKeyboard.hideInput = hide;
}

bool GetHideInput()
{
    return gKeyboard.hideInput;
}
} // namespace KeyboardImpl

namespace KeyboardSettings
{
void SetAutorotate(int orientation, bool autorotate)
{
    if (orientation >= 1 && orientation <= 4)
        gKeyboard.autorotate[orientation] = autorotate;
}

bool GetAutorotate(int orientation)
{
    return orientation >= 1 && orientation <= 4 && gKeyboard.autorotate[orientation];
}
} // namespace KeyboardSettings
