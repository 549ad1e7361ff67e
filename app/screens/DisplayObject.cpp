/*
 * Turns the screen's calls into calls on the row's cell or header, and sends what those two report
 * on to responseHandler_ with the row itself as first argument. The cell and header are built in
 * the constructor and never replaced, so the forwarding methods use them without a check, while
 * responseHandler_ may be null and is tested before each report. Both parts hold the row as their
 * delegate, which is why the destructor detaches them.
 */
#include "app/screens/DisplayObject.h"

#include "app/dialog/Context.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "app/host/AppController.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DisplayObjectDelegate.h"
#include "app/screens/IContextDisplayViewDelegate.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

namespace {

constexpr float kPhoneHeaderWidth = 300;
constexpr float kHeaderHeight = 100;

// On a tablet the width comes from the current model; before there is a model, the phone's 300
// stands in.
float headerWidth()
{
    if (!ui::Device::isPad())
        return kPhoneHeaderWidth;
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model ? model->widthForHeaderView() : kPhoneHeaderWidth;
}

}  // namespace

DisplayObject::DisplayObject(std::shared_ptr<Context> context, DisplayObjectDelegate* responseHandler)
    : footerView_(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 20))),
      context_(std::move(context)),
      responseHandler_(responseHandler)
{
    headerView_ = std::make_shared<ContextHeaderView>(ui::Rect(0, 0, headerWidth(), kHeaderHeight), this,
                                                      responseHandler);
    // The parameter context was moved into context_ above and is empty by now, so only the member
    // may be read here.
    headerView_->setHeaderText(addQuotes(context_ ? context_->messageString().value_or("") : ""));
    displayCell_ = std::make_shared<ContextDisplayCell>(context_, this);
}

// displayCell() and headerView() share ownership, so the cell, the header and its text view may
// outlive the row and must not call back into it.
DisplayObject::~DisplayObject()
{
    displayCell_->setDelegate(nullptr);
    headerView_->setDelegate(nullptr);
    headerView_->headerTextView()->setDelegate(nullptr);
}

void DisplayObject::setContext(std::shared_ptr<Context> context)
{
    context_ = std::move(context);
    displayCell_->setContext(context_);
}

std::string DisplayObject::inputText() const
{
    return headerView_->inputText();
}

void DisplayObject::setInputText(const std::string& text)
{
    headerView_->setInputText(text);
}

void DisplayObject::setDisplayHeaderViewBehavior(int behavior)
{
    headerView_->setContextHeaderViewBehaviorType(behavior);
}

void DisplayObject::prepareForInput()
{
    headerView_->setHeaderText("");
    headerView_->showKeyBoard();
}

void DisplayObject::inputReceived()
{
    headerView_->dismissKeyBoard();
}

void DisplayObject::refreshDisplayCell()
{
    displayCell_->refreshCell();
}

float DisplayObject::contentViewHeight() const
{
    // The cell may not have a view controller yet; the height is then 0.
    const auto& controller = displayCell_->contextDisplayViewController();
    return controller ? controller->heightOfView() : 0;
}

// Resizes and returns the one footer view, keeping its height: asked for 768, the 320 by 20 view
// becomes 768 by 20.
const std::shared_ptr<ui::View>& DisplayObject::footerViewOfWidth(float width)
{
    ui::Rect frame = footerView_->frame();
    frame.size.width = width;
    footerView_->setFrame(frame);
    return footerView_;
}

void DisplayObject::inputForSubContext(const foundation::Value& input)
{
    displayCell_->inputForSubContext(input);
}

void DisplayObject::outputFromSubContext(const foundation::Value& output)
{
    displayCell_->outputFromSubContext(output);
}

void DisplayObject::disableUserInteractions()
{
    displayCell_->disableUserInteractions();
}

void DisplayObject::didChangeOrientation()
{
    displayCell_->didChangeOrientation();
}

void DisplayObject::headerViewWidthAfterOrientationChange(float width)
{
    headerView_->widthAfterChangeInOrientation(width);
}

void DisplayObject::refreshCell(ContextDisplayCell&)
{
    // This report is optional for the handler, so it is asked first whether it implements it; the
    // other reports are sent without asking.
    if (responseHandler_ && responseHandler_->respondsToSelector("displayObjectNeedsToRefresh:"))
        responseHandler_->displayObjectNeedsToRefresh(*this);
}

void DisplayObject::cellDidFinishRefreshing(ContextDisplayCell&)
{
    // Set before the handler is told, so that a handler reading displayObjectType() during the
    // call already sees 1.
    displayObjectType_ = 1;
    if (responseHandler_)
        responseHandler_->displayObjectDidChangeContent(*this);
}

void DisplayObject::cellDidProvideInput(const foundation::Value& input)
{
    if (responseHandler_)
        responseHandler_->displayObjectDidProvideInput(*this, input);
}

void DisplayObject::headerViewDidSelectText(const std::string& text)
{
    if (responseHandler_)
        responseHandler_->displayObjectDidSelectText(*this, text);
}

}  // namespace quorva
