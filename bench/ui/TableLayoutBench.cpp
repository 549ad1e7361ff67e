// A table of 200 rows of measured text, reloaded, laid out and scrolled from
// top to bottom, against laying out the same 200 labels by hand as plain
// views stacked in one view.

#include "bench/ui/BenchTexts.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kRows = 200;
const ui::TextStyle kStyle{ui::Font::systemFontOfSize(17), ui::LineBreakMode::WordWrap};

// Both benchmarks take their row heights from here, so they stack the same heights. Text wraps at
// a width of 280, the 9999 leaves the height practically unlimited, and 3 is added to the result.
// Nothing is remembered: each call measures again.
float rowHeightOf(const std::string& text)
{
    return ui::measureText(text, kStyle, {280, 9999}).height + 3;
}

// Serves as data source and delegate in one object, so the row count, cells and heights all come
// from the same texts.
class MeasuredRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MeasuredRows() : texts(ui::bench::benchTexts(kRows)) {}

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(texts.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override
    {
        // A cell is made only when the table has none to hand back. It carries the same "Row"
        // identifier that is asked for here, which lets it be found again later.
        std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Row");
            cell->textLabel()->setNumberOfLines(0);
        }
        // Set on every request, since a reused cell still holds the text of an earlier row.
        cell->textLabel()->setText(texts[static_cast<std::size_t>(path.row)]);
        return cell;
    }
    bool respondsToSelector(const std::string& selector) const override
    {
        // The row height is the one selector this object answers yes to.
        return selector == "tableView:heightForRowAtIndexPath:";
    }
    float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override
    {
        return rowHeightOf(texts[static_cast<std::size_t>(path.row)]);
    }

    std::vector<std::string> texts;
};

void BM_TableReloadLayoutAndScroll(benchmark::State& state)
{
    // Built outside the loop, so generating the texts is untimed and the rows outlive every table
    // that points to them.
    MeasuredRows rows;
    for (auto _ : state) {
        // A new table in each pass starts with no cells left over from the pass before.
        ui::TableView table({0, 0, 320, 480});
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.reloadData();
        table.layoutIfNeeded();
        // Steps by the table's own height: a content height of 1000 would give the offsets 0, 480
        // and 960.
        for (float y = 0; y < table.contentSize().height; y += 480)
            table.setContentOffset({0, y});
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
}
BENCHMARK(BM_TableReloadLayoutAndScroll)->Unit(benchmark::kMillisecond);

void BM_LabelsLaidOutByHand(benchmark::State& state)
{
    const std::vector<std::string> texts = ui::bench::benchTexts(kRows);
    for (auto _ : state) {
        ui::View column({0, 0, 320, 480});
        float y = 0;
        for (const std::string& text : texts) {
            // Measuring happens inside the timed loop, as it does for the table.
            const float height = rowHeightOf(text);
            auto label = std::make_shared<ui::Label>(ui::Rect(0, y, 320, height));
            label->setNumberOfLines(0);
            label->setText(text);
            column.addSubview(label);
            // Each label starts where the one before it ends.
            y += height;
        }
        benchmark::DoNotOptimize(column.subviews().size());
    }
}
BENCHMARK(BM_LabelsLaidOutByHand)->Unit(benchmark::kMillisecond);

}  // namespace
