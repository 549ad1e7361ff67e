#pragma once
// What a table tells about selection and asks about layout. Every message is
// optional; the table asks respondsToSelector before using a height or a
// section view, and otherwise uses its own defaults.

#include "Frameworks/ui/IndexPath.h"

#include <memory>
#include <string>

namespace ui {

class TableView;
class TableViewCell;
class View;

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Implementers list the selectors below that they implement, by their
    // platform names ("tableView:heightForRowAtIndexPath:").
    virtual bool respondsToSelector(const std::string&) const { return false; }

    virtual float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return 0; }
    virtual float tableViewHeightForHeaderInSection(TableView&, int) { return 0; }
    virtual float tableViewHeightForFooterInSection(TableView&, int) { return 0; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
};

}  // namespace ui
