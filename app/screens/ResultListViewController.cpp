/*
 * Fills a table with one row per record, leaving subclasses to choose the records and the look of
 * a row. A refresh copies the context's records first, because the row count and the cells are
 * read from that copy, then grows the table to its content and reports to the delegate.
 */
#include "app/screens/ResultListViewController.h"

#include "app/dialog/Context.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"

namespace quorva {

ResultListViewController::~ResultListViewController()
{
    // The table is shared and can outlive this controller, so it must not keep pointing here.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void ResultListViewController::loadView()
{
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, widthOfView(), 44));
    tableView_->setRowHeight(60);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    setView(tableView_);
}

void ResultListViewController::refresh()
{
    records_ = context() ? recordsOfContext() : foundation::Array{};
    // The result is dropped: the call is there to have the view loaded, as tableView_ is null
    // until loadView has run.
    view();
    tableView_->reloadData();
    ui::Rect frame = tableView_->frame();
    // The height comes from the content, so the rows must be reloaded before it is read.
    frame.size.height = tableView_->contentSize().height;
    tableView_->setFrame(frame);
    tableView_->reloadData();
    if (context())
        context()->setStatus(1);
    if (IContextDisplayViewLoadedDelegate* cell = delegate())
        cell->finishedLoadingContext();
}

int ResultListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(records_.size());
}

std::shared_ptr<ui::TableViewCell> ResultListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path)
{
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier("Result");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Result");
    showRecord(*cell, records_[static_cast<std::size_t>(path.row)]);
    return cell;
}

}  // namespace quorva
