#pragma once
// A table: sections of rows with optional header and footer views, laid out
// top to bottom in a scroll view. Cells come from the data source for the
// rows in sight and go to a reuse pool when they leave it. Row changes are
// recorded with their animation kind, for tests and the host to read.

#include "Frameworks/ui/IndexPath.h"
#include "Frameworks/ui/ScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
// The values are the platform's.
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

class TableView : public ScrollView {
public:
    struct Update {
        enum class Kind { InsertRows, DeleteRows, ReloadRows, InsertSections, DeleteSections, ReloadSections };
        Kind kind;
        std::vector<IndexPath> rows;   // the rows, or the sections as rows 0
        TableViewRowAnimation animation;
    };

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    // Not retained: the owner clears them before it goes.
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height) { rowHeight_ = height; }
    float sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(float height) { sectionHeaderHeight_ = height; }
    float sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(float height) { sectionFooterHeight_ = height; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& path) const;
    Rect rectForHeaderInSection(int section) const;
    // The cell shown for a row in sight, else nullptr.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;

    void selectRowAtIndexPath(const IndexPath& path, bool animated);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    // Nothing when done; otherwise why the scroll was refused, for the
    // caller's log (a row that does not exist).
    std::optional<std::string> scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                                      bool animated);
    void setContentOffset(Point offset, bool animated = false) override;

    void beginUpdates() {}
    void endUpdates() {}
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    const std::vector<Update>& updates() const { return updates_; }

    bool handleTap(Point point) override;
    void layoutSubviews() override;

private:
    struct SectionLayout {
        float top = 0;
        float headerHeight = 0;
        std::vector<float> rowTops;
        std::vector<float> rowHeights;
        float footerTop = 0;
        float footerHeight = 0;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
    };

    void computeLayout();
    void showCellsInSight();
    void recordAndReload(Update::Kind kind, std::vector<IndexPath> rows, TableViewRowAnimation animation);
    bool exists(const IndexPath& path) const;

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    float rowHeight_ = 44;
    float sectionHeaderHeight_;
    float sectionFooterHeight_;
    bool allowsSelection_ = true;
    std::vector<SectionLayout> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::optional<IndexPath> selected_;
    std::vector<Update> updates_;
};

}  // namespace ui
