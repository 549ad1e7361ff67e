// The conversation screen's table: one section per request, the row life
// cycle, the history trim and the fade that follows scrolling.

#include "app/screens/PondraWolframViewController.h"

#include "app/dialog/Constants.h"
#include "app/dialog/ContactWrapper.h"
#include "app/dialog/IMusicFinder.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/TableViewCell.h"

#include <array>
#include <cmath>

namespace quorva {

namespace {

// The words shown for a value the user picked in a row.
std::string wordsForPickedValue(const foundation::Value& input)
{
    // The kinds are tried in turn: date, contact, songs, then plain text. A contact without a name
    // or songs without a title give an empty string; they don't fall through to the next kind.
    if (const foundation::Date* date = input.date())
        return Constants::displayDateString(*date);
    if (const auto contact = input.objectAs<ContactWrapper>())
        return contact->contactName().value_or(std::string());
    if (const auto songs = input.objectAs<IMediaItemCollection>())
        return songs->representativeItemTitle().value_or(std::string());
    return input.stringOr();
}

}  // namespace

// Null without a model, without a current object, or when that object is not a DisplayObject.
// Right after createNewDisplayObject it is the new row, which is why some callers use it there
// without a test.
std::shared_ptr<DisplayObject> PondraWolframViewController::currentRow() const
{
    return model_ ? std::dynamic_pointer_cast<DisplayObject>(model_->currentDisplayObject()) : nullptr;
}

std::shared_ptr<DisplayObject> PondraWolframViewController::rowAt(int section) const
{
    // The index stays signed for this test, so the -1 that lastSection gives for an empty history
    // yields null instead of wrapping to a huge index.
    if (!model_ || section < 0 || section >= static_cast<int>(model_->displayObjects().size()))
        return nullptr;
    return std::dynamic_pointer_cast<DisplayObject>(model_->displayObjects()[static_cast<std::size_t>(section)]);
}

// Compares addresses, not contents; -1 means the row is no longer in the history.
int PondraWolframViewController::indexOfRow(const DisplayObject& row) const
{
    const auto& rows = model_->displayObjects();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].get() == &row)
            return static_cast<int>(i);
    return -1;
}

int PondraWolframViewController::lastSection() const
{
    return model_ ? static_cast<int>(model_->displayObjects().size()) - 1 : -1;
}

// A current row whose type is not 1 is dropped, and its query cancelled, before the new one is
// added. With rows A (type 1) and B (type 0, current), B goes, A becomes current and is disabled,
// and the new row C ends up last and current.
void PondraWolframViewController::createNewDisplayObject(const std::shared_ptr<Context>& context)
{
    const std::shared_ptr<DisplayObject> previous = currentRow();
    if (previous && previous->displayObjectType() != 1)
        removeLastDisplayObjectAndRefreshDisplay(false);
    auto row = std::make_shared<DisplayObject>(context, this);
    model_->displayObjects().push_back(row);
    // The new row is in the list but not yet current, so this still finds the older one. Moving
    // setCurrentDisplayObject above it would disable the new row instead.
    if (const std::shared_ptr<DisplayObject> stillCurrent = currentRow())
        stillCurrent->disableUserInteractions();
    model_->setCurrentDisplayObject(row);
    row->setDisplayHeaderViewBehavior(questionInputType_ == 1 ? 0 : 1);
    // Until displayObjectDidChangeContent sets this again, playVoice on the tablet only queues its
    // pieces.
    finishedLoadingCell_ = false;
}

// Leaves rows of type 1 alone. Otherwise the last row goes, its query is cancelled, and the row
// before it becomes current, or none if the list is now empty. createNewDisplayObject passes false
// because it adds another row straight away.
void PondraWolframViewController::removeLastDisplayObjectAndRefreshDisplay(bool reload)
{
    const std::shared_ptr<DisplayObject> current = currentRow();
    auto& rows = model_->displayObjects();
    if (!current || current->displayObjectType() == 1 || rows.empty())
        return;
    rows.pop_back();
    cancelRunningQuery();
    model_->setCurrentDisplayObject(rows.empty() ? nullptr : rows.back());
    if (reload)
        tView_->reloadData();
}

// True means the text held nothing but white space, such as "  ", and the pending row was
// discarded; a current row of type 1 stays.
bool PondraWolframViewController::refreshDisplayIfInputInvalid(const std::string& text)
{
    if (!Constants::removeWhiteSpaces(text).empty())
        return false;
    removeLastDisplayObjectAndRefreshDisplay(true);
    return true;
}

void PondraWolframViewController::scrollDisplayToIndex(int section)
{
    // The phone lets -1 through to the table, whose refusal comes back as text and is only logged.
    if (padScreen_ && section < 0)
        return;
    const std::optional<std::string> refused =
        tView_->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, false);
    if (refused)
        APP_LOG("scrollDisplayToIndex : %s", refused->c_str());
}

int PondraWolframViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return model_ ? static_cast<int>(model_->displayObjects().size()) : 0;
}

int PondraWolframViewController::tableViewNumberOfRowsInSection(ui::TableView&, int)
{
    // Each request is a section of its own with a single row, so a section number is also an index
    // into displayObjects() and scrolling always aims at row 0.
    return 1;
}

std::shared_ptr<ui::TableViewCell> PondraWolframViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path)
{
    std::shared_ptr<ui::TableViewCell> cell;
    if (const std::shared_ptr<DisplayObject> row = rowAt(path.section))
        cell = row->displayCell();
    else
        APP_LOG("no row at section %d", path.section);
    // Covers both a missing row and a row that has no cell, so the table gets an empty cell rather
    // than null.
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

float PondraWolframViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    if (const std::shared_ptr<DisplayObject> row = rowAt(path.section))
        return row->contentViewHeight();
    APP_LOG("Exception is no row at section %d", path.section);
    return 0;
}

float PondraWolframViewController::tableViewHeightForHeaderInSection(ui::TableView&, int)
{
    return kHeaderHeight;
}

float PondraWolframViewController::tableViewHeightForFooterInSection(ui::TableView&, int)
{
    return kFooterHeight;
}

std::shared_ptr<ui::View> PondraWolframViewController::tableViewViewForHeaderInSection(ui::TableView&, int section)
{
    if (const std::shared_ptr<DisplayObject> row = rowAt(section))
        return row->headerView();
    APP_LOG("no row at section %d", section);
    return nullptr;
}

std::shared_ptr<ui::View> PondraWolframViewController::tableViewViewForFooterInSection(ui::TableView&, int section)
{
    if (const std::shared_ptr<DisplayObject> row = rowAt(section))
        return row->footerViewOfWidth(padScreen_ ? view()->frame().width() : kFooterWidth);
    APP_LOG("viewForFooterInSection : no row at section %d", section);
    return nullptr;
}

void PondraWolframViewController::displayObjectDidChangeContent(DisplayObject& row)
{
    // The phone reports the row before the table reloads; the tablet does so after the reload,
    // once the animation has been set idle.
    if (!padScreen_ && delegate_)
        delegate_->didFinishLoadingDisplayObject(row);
    model_->rearrangeDisplayObjects();
    tView_->reloadData();
    if (padScreen_ && delegate_) {
        delegate_->makeAnimationIdle();
        delegate_->didFinishLoadingDisplayObject(row);
    }
    // Looked up only after rearrangeDisplayObjects, which may have moved the row or removed it. A
    // removed row ends the work here, so finishedLoadingCell_ and the stored height keep their old
    // values.
    const int index = indexOfRow(row);
    if (index < 0) {
        APP_LOG("displayObjectDidChangeContent : %s", "the row left the history");
        return;
    }
    scrollDisplayToIndex(index);
    pretendFree();
    finishedLoadingCell_ = true;
    // The tablet's speech waited for the row: it starts now.
    if (padScreen_ && !audioPlayerQueue_.empty() && speechIsOn())
        startQueuedPiece();
    // Measured after the reload so that it includes the new content; applyFade compares the scroll
    // offset with it.
    heightOfTableViewContent_ = static_cast<int>(tView_->contentSize().height - 20);
    applyFade();
}

void PondraWolframViewController::displayObjectNeedsToRefresh(DisplayObject& row)
{
    tView_->reloadData();
    scrollDisplayToIndex(indexOfRow(row));
}

void PondraWolframViewController::displayObjectDidSelectText(DisplayObject&, const std::string& text)
{
    // Drops the playing piece and the queue first, so the old answer is not heard over the new
    // request.
    stopAudioPlayback();
    // Must be set before the row is made: createNewDisplayObject reads it to choose header
    // behavior 0.
    questionInputType_ = 1;
    createNewDisplayObject(nullptr);
    APP_LOG(" displayObject reloadData ");
    tView_->reloadData();
    scrollDisplayToIndex(lastSection());
    const std::shared_ptr<DisplayObject> row = currentRow();
    row->prepareForInput();
    row->setInputText(text);
}

void PondraWolframViewController::displayObjectDidProvideInput(DisplayObject&, const foundation::Value& input)
{
    stopAudioPlayback();
    createNewDisplayObject(nullptr);
    currentRow()->setInputText(addQuotes(wordsForPickedValue(input)));
    // The row shows the quoted words, while the dialog receives the value itself. The new row is
    // already current here, so replies that write to currentRow() land in it.
    provideInput(input);
    tView_->reloadData();
    scrollDisplayToIndex(lastSection());
}

// The tablet's fade follows only finished rows and the clearing of the history.
void PondraWolframViewController::scrollViewDidScroll()
{
    if (!padScreen_)
        applyFade();
}

void PondraWolframViewController::applyFade()
{
    // The result is scaled by 0.2, so neither image goes above an alpha of 0.2; within the fade it
    // runs from 0.18 down to 0.02.
    const float factor =
        fetchAlpha(static_cast<int>(tView_->contentOffset().y), heightOfTableViewContent_) * 0.2f;
    maskImageView_->setAlpha(factor);
    transparentImageView_->setAlpha(factor);
}

// The fade covers nine whole steps, where offset minus height runs from -389 to -381; elsewhere
// the result is 1. With a height of 880 and an offset of 495, d is -385, the index is 4 and the
// result 0.5. The range test also keeps the index inside the array.
float PondraWolframViewController::fetchAlpha(int offset, int heightOfTableViewContent)
{
    static constexpr std::array<float, 9> fade{0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    const int d = offset - heightOfTableViewContent;
    if (d < -389 || d > -381)
        return 1.0f;
    return fade[static_cast<std::size_t>(d + 389)];
}

}  // namespace quorva
