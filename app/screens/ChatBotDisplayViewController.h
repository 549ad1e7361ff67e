#pragma once
// The answer row of every answer that is only text (direct answers, chat
// replies, canned and no-answer texts): one label as high as the text.

#include "app/screens/ContextDisplayViewController.h"
#include "Frameworks/ui/Label.h"

namespace quorva {

class ChatBotDisplayViewController : public ContextDisplayViewController {
public:
    explicit ChatBotDisplayViewController(std::string nibName = "ChatBotDisplayViewController");

    std::string className() const override { return "ChatBotDisplayViewController"; }
    void loadView() override;
    bool respondsToSelector(const std::string& selector) const override
    {
        return selector == "adaptToOrientationChange";
    }

    // Lays the answer text out, marks the context complete and reports.
    void refresh() override;

    const std::shared_ptr<ui::Label>& chatStringLabel() const { return chatStringLabel_; }

private:
    std::shared_ptr<ui::Label> chatStringLabel_;
};

}  // namespace quorva
