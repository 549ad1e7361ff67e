#pragma once
// One request of the conversation as a table section: a header with the
// user's words, a cell hosting the view its context asks for, and an empty
// footer that spaces the sections. It passes events up to the screen and
// commands down to its cell and header.

#include "app/dialog/IDisplayObject.h"
#include "app/screens/ContextDisplayCellDelegate.h"
#include "app/screens/ContextHeaderViewDelegate.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace quorva {

class Context;
class ContextDisplayCell;
class ContextHeaderView;
class DisplayObjectDelegate;

class DisplayObject : public IDisplayObject, public ContextDisplayCellDelegate, public ContextHeaderViewDelegate {
public:
    // context may be nil (typed words before their request is known);
    // responseHandler is the screen, not retained.
    DisplayObject(std::shared_ptr<Context> context, DisplayObjectDelegate* responseHandler);
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::shared_ptr<Context> context() const override { return context_; }
    // The header keeps its text and the cell is not reconfigured.
    void setContext(std::shared_ptr<Context> context);
    int displayObjectType() const override { return displayObjectType_; }
    void setDisplayObjectType(int type) { displayObjectType_ = type; }

    std::string inputText() const;
    void setInputText(const std::string& text);
    void setDisplayHeaderViewBehavior(int behavior);
    void prepareForInput();
    void inputReceived();
    void refreshDisplayCell();
    float contentViewHeight() const;
    // The footer, its width changed to the argument.
    const std::shared_ptr<ui::View>& footerViewOfWidth(float width);
    void inputForSubContext(const foundation::Value& input);
    void outputFromSubContext(const foundation::Value& output);
    void disableUserInteractions();
    void didChangeOrientation();
    void headerViewWidthAfterOrientationChange(float width);

    void refreshCell(ContextDisplayCell& cell) override;
    void cellDidFinishRefreshing(ContextDisplayCell& cell) override;
    void cellDidProvideInput(const foundation::Value& input) override;
    void headerViewDidSelectText(const std::string& text) override;

    const std::shared_ptr<ContextDisplayCell>& displayCell() const { return displayCell_; }
    const std::shared_ptr<ContextHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    DisplayObjectDelegate* responseHandler() const { return responseHandler_; }
    // The screen clears it when it goes before its rows.
    void setResponseHandler(DisplayObjectDelegate* handler) { responseHandler_ = handler; }

private:
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<Context> context_;
    std::shared_ptr<ContextDisplayCell> displayCell_;
    std::shared_ptr<ContextHeaderView> headerView_;
    DisplayObjectDelegate* responseHandler_;
    int displayObjectType_ = 0;
};

}  // namespace quorva
