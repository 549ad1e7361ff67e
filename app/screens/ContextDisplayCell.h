#pragma once
// The table cell of a conversation row: it hosts the view controller that
// its context asks for and passes messages between that controller and the
// row.

#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "Frameworks/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace quorva {

class Context;
class ContextDisplayCellDelegate;
class IContextDisplayViewDelegate;

class ContextDisplayCell : public ui::TableViewCell, public IContextDisplayViewLoadedDelegate {
public:
    ContextDisplayCell(std::shared_ptr<Context> context, ContextDisplayCellDelegate* delegate);
    ~ContextDisplayCell() override;

    // Asks the view-handler factory for the controller and shows its view.
    void configureCell();
    void refreshCell();
    void didChangeOrientation();
    void inputForSubContext(const foundation::Value& input);
    void outputFromSubContext(const foundation::Value& output);
    void disableUserInteractions();

    void displayViewDidRefresh() override;
    void finishedLoadingContext() override;
    void displayViewDidProvideInput(const foundation::Value& input) override;

    // Leading spaces dropped, inner runs of spaces cut to one, one trailing
    // space kept.
    static std::string removePreceedingSpaceOfString(const std::string& text);

    ContextDisplayCellDelegate* delegate() const { return delegate_; }
    void setDelegate(ContextDisplayCellDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<Context>& context() const { return context_; }
    void setContext(std::shared_ptr<Context> context) { context_ = std::move(context); }
    const std::shared_ptr<IContextDisplayViewDelegate>& contextDisplayViewController() const { return controller_; }

private:
    // Sends an optional message only to a controller that implements it.
    template <class Send>
    void forwardIfImplemented(const char* selector, Send send);

    ContextDisplayCellDelegate* delegate_;
    std::shared_ptr<Context> context_;
    std::shared_ptr<IContextDisplayViewDelegate> controller_;
};

}  // namespace quorva
