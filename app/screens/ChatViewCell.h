#pragma once
// A chat bubble for one utterance: the user's words on a graphite bubble at
// the left, a reply on a grey bubble at the right edge of the table. No
// table shows it today.

#include "Frameworks/ui/TableViewCell.h"

#include <optional>
#include <string>

namespace quorva {

class ChatViewCell : public ui::TableViewCell {
public:
    static constexpr int kUserInput = 0;

    using ui::TableViewCell::TableViewCell;

    const std::optional<std::string>& text() const { return text_; }
    // Sizes the bubble for the text and adds it with the text.
    void setText(std::optional<std::string> text);
    ui::Size findSIzeOfUserInputLabel(const std::optional<std::string>& text) const;
    ui::Size findSIzeOfContextOutputLabel(const std::optional<std::string>& text) const;

    float cellHeight() const { return cellHeight_; }
    void setCellHeight(float height) { cellHeight_ = height; }
    int cellType() const { return cellType_; }
    void setCellType(int type) { cellType_ = type; }
    const ui::Rect& parentFrame() const { return parentFrame_; }
    void setParentFrame(const ui::Rect& frame) { parentFrame_ = frame; }

private:
    std::optional<std::string> text_;
    float cellHeight_ = 0;
    int cellType_ = kUserInput;
    ui::Rect parentFrame_{};
};

}  // namespace quorva
