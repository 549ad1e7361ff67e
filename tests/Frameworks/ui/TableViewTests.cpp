/*
 * Checks a table view against a data source whose rows are named by section and row, such as
 * "1.2". The same object can serve as delegate, giving section 0 its own heights and header, and
 * it counts the cells it had to create. The tests cover layout arithmetic, cell reuse and refused
 * scrolls, selection by tapping, and the record of row changes. Each test fills the source and
 * sets it on the table before reloading.
 */
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"
#include "Frameworks/ui/Touch.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using test::UiTest;

// Sections of numbered rows; section 0 has a 30-point header view and rows
// of 50 points, the others use the table's defaults.
class NumberedRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit NumberedRows(std::vector<int> rows) : rows(std::move(rows)) {}

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    // The index is not checked, so a section must lie below the number of sections reported above.
    int tableViewNumberOfRowsInSection(TableView&, int section) override { return rows[std::size_t(section)]; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        // Only a failed dequeue creates a cell and raises the count, which is how the reuse test
        // sees reuse. The text is set on both paths because a reused cell may still carry another
        // row's text.
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value2, "Cell");
            ++made;
        }
        cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
        return cell;
    }
    // Answers true for exactly the four delegate methods overridden below; an override added
    // without its selector here would be reported as unsupported.
    bool respondsToSelector(const std::string& selector) const override
    {
        return selector == "tableView:heightForRowAtIndexPath:" || selector == "tableView:viewForHeaderInSection:" ||
               selector == "tableView:heightForHeaderInSection:" || selector == "tableView:didSelectRowAtIndexPath:";
    }
    float tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        return path.section == 0 ? 50 : table.rowHeight();
    }
    float tableViewHeightForHeaderInSection(TableView&, int section) override { return section == 0 ? 30 : 0; }
    std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int section) override
    {
        return section == 0 ? std::make_shared<View>() : nullptr;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) override { picked.push_back(path); }

    std::vector<int> rows;
    int made = 0;
    std::vector<IndexPath> picked;
};

TEST_F(UiTest, TablesLayOutSectionsWithTheirDelegatesHeightsAndHeaders)
{
    // Section 0 takes 30 for its header and 2 × 50 for its rows, ending at 130. Section 1 has no
    // header and starts right there with rows of 44, so the content ends at 262, within the
    // 480-point table. The source is declared before the table, so it outlives the address the
    // table is given.
    NumberedRows rows({2, 3});
    TableView table({0, 0, 320, 480});
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), Rect(0, 80, 320, 50));
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}), Rect(0, 130, 320, 44));
    EXPECT_EQ(table.headerViewForSection(0)->frame(), Rect(0, 0, 320, 30));
    EXPECT_EQ(table.headerViewForSection(1), nullptr);
    EXPECT_EQ(table.contentSize().height, 130 + 3 * 44);
    ASSERT_NE(table.cellForRowAtIndexPath({1, 2}), nullptr);
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 2})->textLabel()->text(), "1.2");
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 2})->style(), TableViewCellStyle::Value2);
}

TEST_F(UiTest, TablesReuseCellsWhileScrollingAndRefuseRowsThatDoNotExist)
{
    // No delegate is set here, so rows have the default height of 44 and a 440-point table shows
    // exactly 10.
    NumberedRows rows({200});
    TableView table({0, 0, 320, 440});
    table.setDataSource(&rows);
    table.reloadData();
    const int firstScreen = rows.made;
    EXPECT_EQ(firstScreen, 10);
    // An empty result means the scroll was done; a refusal returns a message instead.
    EXPECT_FALSE(table.scrollToRowAtIndexPath({0, 150}, TableViewScrollPosition::Top, false));
    EXPECT_EQ(table.contentOffset().y, 150 * 44);
    EXPECT_LE(rows.made, firstScreen + 1) << "cells that left sight are reused";
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 150})->textLabel()->text(), "0.150");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);

    // Rows run from 0 to 199, so 200 is the first that does not exist. The later call with section
    // 3 checks a missing section in the same way.
    const std::optional<std::string> refused = table.scrollToRowAtIndexPath({0, 200}, TableViewScrollPosition::Top, true);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("200"), std::string::npos);
    EXPECT_TRUE(table.scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::Top, true));
    EXPECT_EQ(table.contentOffset().y, 150 * 44) << "a refused scroll leaves the table where it was";
}

TEST_F(UiTest, TappingARowSelectsItAndTellsTheDelegate)
{
    NumberedRows rows({1, 3});
    View root({0, 0, 320, 480});
    // The content is 80 + 3 × 44 = 212 points high. The last tap, at window y 415, is 395 in the
    // table: inside its 400-point frame but below the last row.
    auto table = std::make_shared<TableView>(Rect(0, 20, 320, 400));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    root.addSubview(table);
    tapView(*table->cellForRowAtIndexPath({1, 1}));
    EXPECT_EQ(rows.picked, std::vector<IndexPath>{IndexPath({1, 1})});
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath({1, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 1})->isSelected());
    EXPECT_EQ(tap(root, {100, 415}), nullptr) << "below the rows nothing is picked";
}

TEST_F(UiTest, RowChangesAreRecordedWithTheirAnimation)
{
    NumberedRows rows({1});
    TableView table({0, 0, 320, 480});
    table.setDataSource(&rows);
    table.reloadData();
    // The source's count changes before the table is told of each row change, so the two agree
    // whenever the table asks for it.
    rows.rows = {2};
    table.insertRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Bottom);
    rows.rows = {1};
    table.deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    // Updates are listed in call order, the insertion first and the deletion second.
    ASSERT_EQ(table.updates().size(), 2u);
    EXPECT_EQ(table.updates()[0].kind, TableView::Update::Kind::InsertRows);
    EXPECT_EQ(table.updates()[0].animation, TableViewRowAnimation::Bottom);
    EXPECT_EQ(table.updates()[1].rows, std::vector<IndexPath>{IndexPath({0, 0})});
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
}

}  // namespace
}  // namespace ui
