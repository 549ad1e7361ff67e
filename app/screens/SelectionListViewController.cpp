/*
 * Shows a capped, numbered table of candidates and hands the chosen one to the delegate. The row
 * count, the view height and the check on a tap go through rowsShown, which keeps them in step.
 * The list type decides how a candidate's name is read and whether a tap does anything. Candidates
 * and type have to be set before refresh, which sizes the view, reloads the table and then tells
 * the hosting row.
 */
#include "app/screens/SelectionListViewController.h"

#include "app/dialog/ContactWrapper.h"
#include "app/dialog/IMusicFinder.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableViewCell.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr int kPhoneRowLimit = 7;
constexpr int kPadRowLimit = 15;
constexpr float kRowHeight = 41;

// The name a candidate shows by, or nothing for a candidate of another kind.
std::optional<std::string> candidateName(const foundation::Value& candidate, int listType)
{
    // A contact or song without a name gives an empty text, whereas a candidate that is not of the
    // listed kind gives nullopt, so the caller can tell the two apart.
    switch (listType) {
    case SelectionListViewController::kContacts:
        if (auto contact = candidate.objectAs<ContactWrapper>())
            return contact->contactName().value_or("");
        return std::nullopt;
    case SelectionListViewController::kStrings:
        if (const std::string* text = candidate.string())
            return *text;
        return std::nullopt;
    case SelectionListViewController::kMusic:
        if (auto collection = candidate.objectAs<IMediaItemCollection>())
            return collection->representativeItemTitle().value_or("");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace

SelectionListViewController::SelectionListViewController(std::string nibName)
    : ContextDisplayViewController(std::move(nibName))
{
}

SelectionListViewController::~SelectionListViewController()
{
    // tableView() hands out shared ownership, so the table can outlive this object and must not
    // call back into it.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void SelectionListViewController::loadView()
{
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 280, kRowHeight));
    tableView_->setRowHeight(kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    setView(tableView_);
}

int SelectionListViewController::rowsShown() const
{
    // With 20 candidates a phone shows 7 and an iPad 15; with 4 candidates both show 4.
    const int limit = deviceIsPad() ? kPadRowLimit : kPhoneRowLimit;
    return std::min(static_cast<int>(dataSourceArray_.size()), limit);
}

float SelectionListViewController::viewHeight() const
{
    // Before loadView has run there is no table to ask, so the constant stands in.
    const float rowHeight = tableView_ ? tableView_->rowHeight() : kRowHeight;
    const float height = static_cast<float>(rowsShown()) * rowHeight;
    // Seven rows of 41 give 287; an empty list gives 41, so the view does not collapse to nothing.
    return height > 0 ? height : rowHeight;
}

void SelectionListViewController::refresh()
{
    // loadView made the table itself the view, so this sizes the table as well. The row is told
    // last, when the height is final.
    view()->setFrame({14, 0, widthOfView(), viewHeight()});
    tableView_->reloadData();
    tellHostingRowLoaded();
}

bool SelectionListViewController::respondsToSelector(const std::string& selector) const
{
    return selector == "addUserInput:" || selector == "addContextOutput:" || selector == "disableUserInteractions" ||
           selector == "tableView:didSelectRowAtIndexPath:";
}

void SelectionListViewController::disableUserInteractions()
{
    view()->setUserInteractionEnabled(false);
}

int SelectionListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int)
{
    return rowsShown();
}

std::shared_ptr<ui::TableViewCell> SelectionListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path)
{
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value2, "Cell");
        cell->setAutoresizingMask(ui::ViewAutoresizingNone);
        // Added only when a cell is created. A reused cell already has the label, and the tag is
        // how it is found again below.
        auto nameLabel = std::make_shared<ui::Label>(ui::Rect(30, 8, 260, 25));
        nameLabel->setTag(kNumberLabelTag);
        nameLabel->setFont(ui::Font::systemFontOfSize(16));
        nameLabel->setTextAlignment(ui::TextAlignment::Left);
        cell->addSubview(nameLabel);
    }
    // Rows count from 0, the numbers shown from 1.
    cell->textLabel()->setText(std::to_string(path.row + 1));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Left);
    if (auto* nameLabel = dynamic_cast<ui::Label*>(cell->viewWithTag(kNumberLabelTag))) {
        const foundation::Value& candidate = dataSourceArray_[static_cast<std::size_t>(path.row)];
        if (std::optional<std::string> name = candidateName(candidate, selectionListType_))
            nameLabel->setText(*name);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void SelectionListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // A list of strings ignores taps.
    if (selectionListType_ != kContacts && selectionListType_ != kMusic)
        return;
    // rowsShown is never larger than the array, so this one check also keeps the index below
    // within the candidates.
    if (path.row < 0 || path.row >= rowsShown())
        return;
    if (IContextDisplayViewLoadedDelegate* cell = delegate())
        cell->displayViewDidProvideInput(dataSourceArray_[static_cast<std::size_t>(path.row)]);
}

}  // namespace quorva
