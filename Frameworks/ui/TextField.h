/*
 * Joins a text control to a delegate whose default answers permit everything, so a delegate
 * overrides just the messages it needs. Typing goes through insertText and the delegate, while
 * setText bypasses both the check and the editing-changed event. Drawing depends on the text,
 * placeholder and font; the border, clear-button, return-key and input-trait settings are values
 * kept for callers to read.
 */
#pragma once
// A one-line text entry with the keyboard model of the text view: a tap
// raises the keyboard; typing passes the delegate's change check and sends
// editing-changed; the return key asks the delegate and inserts nothing.

#include "Frameworks/foundation/Range.h"
#include "Frameworks/ui/Control.h"
#include "Frameworks/ui/TextInputTraits.h"
#include "Frameworks/ui/TextLayout.h"
#include "Frameworks/ui/TextView.h"

#include <string>

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Asked before the field becomes first responder; false leaves the first responder as it was.
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    // For typed text the range is empty and lies at the end of the current text, in UTF-16 units;
    // false leaves the text unchanged.
    virtual bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, foundation::Range,
                                                                         const std::string&)
    {
        return true;
    }
};

// The platform's numbers.
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextField : public Control {
public:
    explicit TextField(Rect frame = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    TextFieldDelegate* delegate() const { return delegate_; }
    // The field does not own the delegate: clear it with nullptr before the delegate is destroyed.
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    const TextInputTraits& inputTraits() const { return inputTraits_; }
    void setInputTraits(const TextInputTraits& traits) { inputTraits_ = traits; }

    // Answers true at once, with no delegate calls, if the field is already first responder; false
    // if it is disabled or the delegate refuses.
    bool becomeFirstResponder();
    // Answers true even when there was nothing to resign; the delegate is told only if the field
    // was first responder.
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // The keyboard; "\n" is the return key. Answers whether text went in.
    bool insertText(const std::string& typed);

    // Takes the tap even when editing is refused, so it does not pass on to a superview.
    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFontOfSize(17);
    TextFieldDelegate* delegate_ = nullptr;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextInputTraits inputTraits_;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
};

}  // namespace ui
