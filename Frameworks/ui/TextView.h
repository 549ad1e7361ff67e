#pragma once
// An editable text area with the keyboard model: a tap or
// becomeFirstResponder raises the keyboard, resignFirstResponder lowers it;
// typed text passes the delegate's change check, then reports the change.

#include "Frameworks/foundation/Range.h"
#include "Frameworks/ui/TextInputTraits.h"
#include "Frameworks/ui/TextLayout.h"
#include "Frameworks/ui/View.h"

#include <string>

namespace ui {

class TextView;

// The return key's label; the values are the platform's.
enum class ReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Done = 9 };

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // range is in UTF-16 units of the current text; false refuses the change.
    virtual bool textViewShouldChangeTextInRangeReplacementText(TextView&, foundation::Range, const std::string&)
    {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public View {
public:
    explicit TextView(Rect frame = {});
    ~TextView() override;

    const std::string& text() const { return text_; }
    // Sets the text without asking or telling the delegate, as the platform does.
    void setText(std::string text) { text_ = std::move(text); }
    // The height the whole text needs at the view's width, margins included.
    float contentHeight() const;
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    const TextInputTraits& inputTraits() const { return inputTraits_; }
    void setInputTraits(const TextInputTraits& traits) { inputTraits_ = traits; }
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // The keyboard: appends text at the end (a "\n" is the return key).
    // Answers whether the delegate let it in. Ignored unless first responder.
    bool insertText(const std::string& typed);

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    std::string text_;
    Font font_ = Font::systemFontOfSize(12);
    Color textColor_ = Color::blackColor();
    TextViewDelegate* delegate_ = nullptr;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextInputTraits inputTraits_;
    EdgeInsets contentInset_{};
    bool editable_ = true;
};

}  // namespace ui
