/*
 * Turns the data source's counts and the row heights into a stacked layout, and keeps cells only
 * for rows in sight. reloadData pools the shown cells, rebuilds the layout, then sets the offset
 * again, which ends in showCellsInSight; scrolling enters at that last step. Lookups, taps and
 * selection read the stored layout, so they follow the latest reload and not the data source's
 * present counts. The selection is an index path held apart from the cells, so it outlives a cell
 * that scrolls away.
 */
#include "Frameworks/ui/TableView.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

#include <algorithm>

namespace ui {

// Grouped tables default to 10-point headers and footers, which puts 20 points between the rows of
// neighbouring sections even without header views; in plain tables the rows adjoin.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 10 : 0),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 10 : 0)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(0.86f, 0.87f, 0.9f) : Color::whiteColor());
}

TableView::~TableView() = default;

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(sections_[std::size_t(section)].rowTops.size());
}

// A bad section has zero rows, so this one comparison rejects bad sections as well as bad rows.
bool TableView::exists(const IndexPath& path) const
{
    return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

void TableView::reloadData()
{
    // Shown cells are pooled before the data source is asked for new ones, so it can dequeue them
    // within the same reload. A cell without a reuse identifier is not pooled.
    for (auto& [path, cell] : visible_) {
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty())
            reusePool_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
    // Must come before computeLayout, which clears sections_ and with it the table's references to
    // these views.
    for (const SectionLayout& section : sections_) {
        if (section.header)
            section.header->removeFromSuperview();
        if (section.footer)
            section.footer->removeFromSuperview();
    }
    computeLayout();
    // The selection is kept by position: after rows shift it may stand for other content, and it
    // is dropped only when no such row is left.
    if (selected_ && !exists(*selected_))
        selected_.reset();
    // Setting the present offset again fills the table, because the override ends in
    // showCellsInSight.
    setContentOffset(contentOffset());
}

void TableView::computeLayout()
{
    sections_.clear();
    // Without a data source, or with a negative count, the table has no sections and a content
    // height of 0.
    const int sectionCount = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
    const float width = bounds().width();
    // The delegate's methods are optional, so each is looked up by selector before its call;
    // without a delegate the table's own heights apply.
    auto asks = [this](const char* selector) { return delegate_ && delegate_->respondsToSelector(selector); };
    // Running top edge in content coordinates. A grouped section with two rows of 44 has its rows
    // at 10 and 54 and its footer at 98, and the next section starts at 108.
    float y = 0;
    for (int s = 0; s < sectionCount; ++s) {
        SectionLayout section;
        section.top = y;
        section.headerHeight = asks("tableView:heightForHeaderInSection:")
                                   ? delegate_->tableViewHeightForHeaderInSection(*this, s)
                                   : sectionHeaderHeight_;
        if (asks("tableView:viewForHeaderInSection:"))
            section.header = delegate_->tableViewViewForHeaderInSection(*this, s);
        if (section.header) {
            section.header->setFrame({0, y, width, section.headerHeight});
            addSubview(section.header);
        }
        // The header's height is reserved whether or not there is a view to fill it.
        y += section.headerHeight;
        const int rows = std::max(0, dataSource_->tableViewNumberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            const float height = asks("tableView:heightForRowAtIndexPath:")
                                     ? delegate_->tableViewHeightForRowAtIndexPath(*this, {s, r})
                                     : rowHeight_;
            // Both vectors grow together, so one row index serves for both.
            section.rowTops.push_back(y);
            section.rowHeights.push_back(height);
            y += height;
        }
        section.footerTop = y;
        section.footerHeight = asks("tableView:heightForFooterInSection:")
                                   ? delegate_->tableViewHeightForFooterInSection(*this, s)
                                   : sectionFooterHeight_;
        if (asks("tableView:viewForFooterInSection:"))
            section.footer = delegate_->tableViewViewForFooterInSection(*this, s);
        if (section.footer) {
            section.footer->setFrame({0, y, width, section.footerHeight});
            addSubview(section.footer);
        }
        y += section.footerHeight;
        sections_.push_back(std::move(section));
    }
    setContentSize({width, y});
}

// Retires cells that have left the view before filling the rows that came in, so a cell scrolled
// off one edge can be reused at the other in the same pass.
void TableView::showCellsInSight()
{
    const float top = contentOffset().y, bottom = top + bounds().height();
    // Strict comparisons leave out rows that only touch an edge: at offset 44, a row from 0 to 44
    // is out of sight.
    auto inSight = [&](const Rect& r) { return r.maxY() > top && r.minY() < bottom; };
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (exists(it->first) && inSight(rectForRowAtIndexPath(it->first))) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        if (!it->second->reuseIdentifier().empty())
            reusePool_[it->second->reuseIdentifier()].push_back(it->second);
        // erase invalidates the iterator and returns the next one, which is why the loop advances
        // by hand.
        it = visible_.erase(it);
    }
    if (!dataSource_)
        return;
    for (int s = 0; s < numberOfSections(); ++s) {
        for (int r = 0; r < numberOfRowsInSection(s); ++r) {
            const IndexPath path{s, r};
            const Rect rect = rectForRowAtIndexPath(path);
            // A row already shown keeps its cell, so scrolling asks the data source only for rows
            // that have none.
            if (!inSight(rect) || visible_.count(path))
                continue;
            std::shared_ptr<TableViewCell> cell = dataSource_->tableViewCellForRowAtIndexPath(*this, path);
            // The row stays blank and is asked for again on the next pass, as it was not entered
            // in visible_.
            if (!cell) {
                APP_LOG("The table's data source gave no cell for row %d of section %d", r, s);
                continue;
            }
            cell->setFrame(rect);
            // Set both ways, since a reused cell may still carry the look of its former row. Frame
            // and selection come before the willDisplay call, so the delegate sees them and can
            // change them.
            cell->setSelectedAnimated(selected_ == path, false);
            if (delegate_ && delegate_->respondsToSelector("tableView:willDisplayCell:forRowAtIndexPath:"))
                delegate_->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
            addSubview(cell);
            visible_[path] = cell;
        }
    }
}

// Takes the cell pooled last under this identifier and removes it from the pool, so it is not
// handed out twice. nullptr means the pool has none and the data source has to supply a cell
// itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto found = reusePool_.find(identifier);
    if (found == reusePool_.end() || found->second.empty())
        return nullptr;
    std::shared_ptr<TableViewCell> cell = found->second.back();
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const
{
    if (!exists(path))
        return {};
    const SectionLayout& section = sections_[std::size_t(path.section)];
    return {0, section.rowTops[std::size_t(path.row)], bounds().width(), section.rowHeights[std::size_t(path.row)]};
}

// Answers the reserved space even where the section has no header view.
Rect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    return {0, sections_[std::size_t(section)].top, bounds().width(), sections_[std::size_t(section)].headerHeight};
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const
{
    auto found = visible_.find(path);
    return found == visible_.end() ? nullptr : found->second.get();
}

// visible_ shares ownership of the cells; the pointers returned do not keep them alive.
std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> cells;
    for (const auto& [path, cell] : visible_)
        cells.push_back(cell.get());
    return cells;
}

// Compares addresses among the shown cells, so a pooled cell has no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const auto& [path, shown] : visible_)
        if (shown.get() == cell)
            return path;
    return std::nullopt;
}

// The point is in content coordinates, with the scroll offset included: in a plain table with rows
// of 44 and no headers, y 50 is row 1. Headers and footers give nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRowsInSection(s); ++r)
            if (rectForRowAtIndexPath({s, r}).containsPoint(point))
                return IndexPath{s, r};
    return std::nullopt;
}

// nullptr stands both for a section out of range and for one without a header view.
View* TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].header.get() : nullptr;
}

View* TableView::footerViewForSection(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].footer.get() : nullptr;
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated)
{
    if (!exists(path))
        return;
    // Keeps at most one row selected.
    if (selected_)
        deselectRowAtIndexPath(*selected_, animated);
    // Recorded even when the row is out of sight; showCellsInSight marks its cell when it appears.
    // The delegate is not told here, only from handleTap.
    selected_ = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelectedAnimated(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated)
{
    if (selected_ != path)
        return;
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelectedAnimated(false, animated);
}

std::optional<std::string> TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                                             bool animated)
{
    if (!exists(path))
        return foundation::formatString("no row %d in section %d: the table has %d sections", path.row, path.section,
                                        numberOfSections()) +
               (path.section >= 0 && path.section < numberOfSections()
                    ? foundation::formatString(" and %d rows there", numberOfRowsInSection(path.section))
                    : std::string());
    const Rect row = rectForRowAtIndexPath(path);
    const float height = bounds().height();
    float y = contentOffset().y;
    // For a row from 440 to 484 in a view 200 high, Top gives 440, Middle 362 and Bottom 284.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = row.minY();
        break;
    case TableViewScrollPosition::Middle:
        y = row.minY() + row.height() / 2 - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = row.maxY() - height;
        break;
    // Moves no further than needed: a row wholly in view leaves the offset as it is.
    case TableViewScrollPosition::None:
        if (row.minY() < y)
            y = row.minY();
        else if (row.maxY() > y + height)
            y = row.maxY() - height;
        break;
    }
    setContentOffset({contentOffset().x, y}, animated);
    return std::nullopt;
}

void TableView::setContentOffset(Point offset, bool animated)
{
    // The base class goes first, as showCellsInSight reads the offset it stores.
    ScrollView::setContentOffset(offset, animated);
    showCellsInSight();
}

// The data source must already report the changed rows, because the reload reads all counts
// afresh. The paths and animation are only recorded; they do not steer the layout.
void TableView::recordAndReload(Update::Kind kind, std::vector<IndexPath> rows, TableViewRowAnimation animation)
{
    updates_.push_back({kind, std::move(rows), animation});
    reloadData();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    recordAndReload(Update::Kind::InsertRows, paths, animation);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    recordAndReload(Update::Kind::DeleteRows, paths, animation);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    recordAndReload(Update::Kind::ReloadRows, paths, animation);
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    std::vector<IndexPath> rows;
    // Sections 2 and 5 are recorded as {2, 0} and {5, 0}; the update's kind tells them from real
    // rows.
    for (int section : sections)
        rows.push_back({section, 0});
    recordAndReload(Update::Kind::InsertSections, std::move(rows), animation);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    std::vector<IndexPath> rows;
    for (int section : sections)
        rows.push_back({section, 0});
    recordAndReload(Update::Kind::DeleteSections, std::move(rows), animation);
}

bool TableView::handleTap(Point point)
{
    const std::optional<IndexPath> path = indexPathForRowAtPoint(point);
    // Taps on headers, footers or empty space are left unhandled.
    if (!path)
        return false;
    // With selection off, the tap is still used up, but the delegate hears nothing.
    if (!allowsSelection_)
        return true;
    selectRowAtIndexPath(*path, false);
    if (delegate_ && delegate_->respondsToSelector("tableView:didSelectRowAtIndexPath:"))
        delegate_->tableViewDidSelectRowAtIndexPath(*this, *path);
    return true;
}

void TableView::layoutSubviews()
{
    const float width = bounds().width();
    // Only the width follows the bounds; tops and heights stay as the last layout set them.
    for (auto& [path, cell] : visible_) {
        Rect frame = cell->frame();
        frame.size.width = width;
        cell->setFrame(frame);
    }
}

}  // namespace ui
