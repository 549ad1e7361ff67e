/*
 * Hosts one controller's view in a table cell and relays messages both ways. Calls from the row go
 * down to the controller, the optional ones only if it answers to their selector; the controller's
 * reports come up through the cell, which is its delegate, to the row. configureCell picks the
 * controller from the context, so after setContext it must run again, as it does in refreshCell,
 * before the new context shows.
 */
#include "app/screens/ContextDisplayCell.h"

#include "app/dialog/Constants.h"
#include "app/screens/ContextDisplayCellDelegate.h"
#include "app/screens/IContextDisplayViewDelegate.h"
#include "app/screens/ViewHandlerFactory.h"
#include "Frameworks/ui/ViewController.h"

namespace quorva {

ContextDisplayCell::ContextDisplayCell(std::shared_ptr<Context> context, ContextDisplayCellDelegate* delegate)
    : ui::TableViewCell(ui::TableViewCellStyle::Default), delegate_(delegate), context_(std::move(context))
{
    configureCell();
}

ContextDisplayCell::~ContextDisplayCell()
{
    // The controller is shared and may outlive the cell, which it knows only by a raw pointer.
    if (controller_)
        controller_->setDelegate(nullptr);
}

void ContextDisplayCell::configureCell()
{
    if (controller_)
        controller_->viewController().view()->removeFromSuperview();
    std::shared_ptr<IContextDisplayViewDelegate> chosen =
        ViewHandlerFactory::provideViewForContextExistingViewController(context_, controller_);
    // The factory may hand back the controller it was given, which must stay connected; a replaced
    // one would go on reporting to this cell.
    if (controller_ && controller_ != chosen)
        controller_->setDelegate(nullptr);
    controller_ = std::move(chosen);
    controller_->setDelegate(this);
    const std::shared_ptr<ui::View>& hosted = controller_->viewController().view();
    hosted->setAutoresizingMask(ui::ViewAutoresizingNone);
    contentView()->addSubview(hosted);
}

void ContextDisplayCell::refreshCell()
{
    configureCell();
    // Can report back before it returns: a text answer calls finishedLoadingContext from within
    // refresh.
    controller_->refresh();
}

template <class Send>
void ContextDisplayCell::forwardIfImplemented(const char* selector, Send send)
{
    // The selector must match the controller's spelling, colon included; a controller that does
    // not know it is passed over silently.
    if (controller_ && controller_->respondsToSelector(selector))
        send(*controller_);
}

void ContextDisplayCell::didChangeOrientation()
{
    forwardIfImplemented("adaptToOrientationChange", [](IContextDisplayViewDelegate& c) { c.adaptToOrientationChange(); });
}

void ContextDisplayCell::inputForSubContext(const foundation::Value& input)
{
    forwardIfImplemented("addUserInput:", [&](IContextDisplayViewDelegate& c) { c.addUserInput(input); });
}

void ContextDisplayCell::outputFromSubContext(const foundation::Value& output)
{
    forwardIfImplemented("addContextOutput:", [&](IContextDisplayViewDelegate& c) { c.addContextOutput(output); });
}

void ContextDisplayCell::disableUserInteractions()
{
    forwardIfImplemented("disableUserInteractions", [](IContextDisplayViewDelegate& c) { c.disableUserInteractions(); });
}

void ContextDisplayCell::displayViewDidRefresh()
{
    if (delegate_)
        delegate_->refreshCell(*this);
}

void ContextDisplayCell::finishedLoadingContext()
{
    if (delegate_)
        delegate_->cellDidFinishRefreshing(*this);
}

void ContextDisplayCell::displayViewDidProvideInput(const foundation::Value& input)
{
    if (delegate_)
        delegate_->cellDidProvideInput(input);
}

std::string ContextDisplayCell::removePreceedingSpaceOfString(const std::string& text)
{
    return Constants::removePreceedingSpaceOfString(text);
}

}  // namespace quorva
