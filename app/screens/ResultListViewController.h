#pragma once
// The shared body of the result list stand-ins: the context's records in a
// table as high as its rows, hosted in a conversation row.

#include "app/screens/ContextDisplayViewController.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

namespace quorva {

class ResultListViewController : public ContextDisplayViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    using ContextDisplayViewController::ContextDisplayViewController;
    ~ResultListViewController() override;

    void loadView() override;
    // Lists the records, sizes the view to the table, marks the context
    // finished (status 1) and tells the cell.
    void refresh() override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const foundation::Array& records() const { return records_; }

protected:
    virtual foundation::Array recordsOfContext() const = 0;
    virtual void showRecord(ui::TableViewCell& cell, const foundation::Value& record) const = 0;

private:
    std::shared_ptr<ui::TableView> tableView_;
    foundation::Array records_;
};

}  // namespace quorva
