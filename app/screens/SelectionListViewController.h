#pragma once
// The numbered list an action shows to pick one contact or one song from.
// Only the first 7 candidates show (15 on the iPad); picking a contact or a
// song hands that very object to the row.

#include "app/screens/ContextDisplayViewController.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

namespace quorva {

class SelectionListViewController : public ContextDisplayViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    // What the candidates are.
    static constexpr int kContacts = 0;
    static constexpr int kStrings = 1;
    static constexpr int kMusic = 2;
    static constexpr int kNumberLabelTag = 12;

    explicit SelectionListViewController(std::string nibName = "SelectionListViewController");
    ~SelectionListViewController() override;

    std::string className() const override { return "SelectionListViewController"; }
    void loadView() override;

    // The rows shown times the row height; one row height when empty.
    float viewHeight() const;
    void refresh() override;
    bool respondsToSelector(const std::string& selector) const override;
    void disableUserInteractions() override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const foundation::Array& dataSourceArray() const { return dataSourceArray_; }
    void setDataSourceArray(foundation::Array candidates) { dataSourceArray_ = std::move(candidates); }
    int selectionListType() const { return selectionListType_; }
    void setSelectionListType(int type) { selectionListType_ = type; }

private:
    int rowsShown() const;

    std::shared_ptr<ui::TableView> tableView_;
    foundation::Array dataSourceArray_;
    int selectionListType_ = kContacts;
};

}  // namespace quorva
