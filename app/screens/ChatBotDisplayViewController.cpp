/*
 * Shows an answer's text in one label: refresh measures the text, sizes the label and the root
 * view to it, then reports completion to the host.
 */
#include "app/screens/ChatBotDisplayViewController.h"

#include "app/answers/Answer.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Context.h"
#include "app/screens/AnswerViewSupport.h"

namespace quorva {

ChatBotDisplayViewController::ChatBotDisplayViewController(std::string nibName)
    : ContextDisplayViewController(std::move(nibName))
{
}

void ChatBotDisplayViewController::loadView()
{
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 280, 44));
    chatStringLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 280, 44));
    root->addSubview(chatStringLabel_);
    setView(root);
}

void ChatBotDisplayViewController::refresh()
{
    const std::shared_ptr<ui::View>& root = view();
    const float width = widthOfView();
    const std::shared_ptr<Answer> answer = answerOfContext(context());
    const std::optional<std::string> text = answer ? answer->answerString() : std::nullopt;
    // Measured at size 17 and the view's width, which must match the font and frames set below; a
    // height of 60 gives frames 63 high.
    const float textHeight = wrappedTextHeight(text, 17, width);
    chatStringLabel_->setText(text ? Constants::removePreceedingSpaceOfString(*text) : "");
    chatStringLabel_->setNumberOfLines(0);
    chatStringLabel_->setFont(ui::Font::systemFontOfSize(17));
    chatStringLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    root->setFrame({14, 0, width, textHeight + 3});
    chatStringLabel_->setFrame({14, 0, width, textHeight + 3});
    // Comes last, because the host may read heightOfView, the root's frame height, as soon as it
    // is told.
    markContextComplete();
}

}  // namespace quorva
