/*
 * Lists the movies of the row's context in a table, or shows a single line when there are none.
 * refresh drives it: it takes the movies from the context, sizes the view by their number, reloads
 * the table and marks the context complete. movies_ feeds the height, the row count and the cells
 * alike, so a change to it needs a new height and a reload.
 */
#include "app/screens/MovieResultViewController.h"

#include "app/dialog/Context.h"
#include "app/screens/ResultRecords.h"

namespace quorva {

MovieResultViewController::MovieResultViewController(std::string nibName, Geometry geometry)
    : ContextDisplayViewController(std::move(nibName)), geometry_(geometry)
{
}

MovieResultViewController::~MovieResultViewController()
{
    // The table is given a plain pointer to this controller and may be held elsewhere, so both
    // links are cut here. It is null if the view was never loaded.
    if (movieresultTable_) {
        movieresultTable_->setDataSource(nullptr);
        movieresultTable_->setDelegate(nullptr);
    }
}

void MovieResultViewController::loadView()
{
    const float width = geometry_.width;
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, width, kNothingFoundHeight));
    container->setBackgroundColor(ui::Color::clearColor());
    auto label = [&](const char* text, ui::Rect frame) {
        auto shown = std::make_shared<ui::Label>(frame);
        shown->setText(text);
        shown->setBackgroundColor(ui::Color::clearColor());
        shown->setFont(ui::Font::boldSystemFontOfSize(geometry_.labelFontSize));
        container->addSubview(shown);
        return shown;
    };
    movieresultTable_ = std::make_shared<ui::TableView>(
        ui::Rect(0, geometry_.tableTop, width, kNothingFoundHeight - geometry_.tableTop));
    // The table grows with the container: it starts at the container's height less tableTop and
    // gains whatever refresh adds, which leaves room for all rows without scrolling.
    movieresultTable_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    movieresultTable_->setRowHeight(geometry_.rowHeight);
    movieresultTable_->setBackgroundColor(ui::Color::clearColor());
    movieresultTable_->setDataSource(this);
    movieresultTable_->setDelegate(this);
    container->addSubview(movieresultTable_);
    // Both labels are added after the table and so lie above it; viewHeight shows one and hides
    // the other.
    nothingFoundLabel_ = label("No movies found nearby.", {10, 10, width - 20, kNothingFoundHeight - 20});
    resultLabel_ = label("Movies playing near you:", {10, 0, width - 20, geometry_.tableTop});
    setView(container);
}

float MovieResultViewController::heightForMovies(std::size_t count) const
{
    // Three movies in rows 80 high need 240 plus kNothingFoundHeight, the height the container was
    // built with.
    return geometry_.rowHeight * static_cast<float>(count) + kNothingFoundHeight;
}

std::shared_ptr<MovieCell> MovieResultViewController::makeCell() const
{
    return std::make_shared<MovieCell_iphone>();
}

float MovieResultViewController::viewHeight()
{
    // Loads the view if need be, since the labels used next are created in loadView.
    view();
    const bool nothing = movies_.empty();
    nothingFoundLabel_->setHidden(!nothing);
    resultLabel_->setHidden(nothing);
    return nothing ? kNothingFoundHeight : heightForMovies(movies_.size());
}

void MovieResultViewController::refresh()
{
    // Comes first because viewHeight and the reload both read movies_; without a context the list
    // is emptied.
    movies_ = context() ? ResultRecords::moviesOfContext(*context()) : foundation::Array{};
    ui::Rect frame = view()->frame();
    frame.size.height = viewHeight();
    view()->setFrame(frame);
    movieresultTable_->reloadData();
    // Last, once the frame and the table match the new movies.
    markContextComplete();
}

int MovieResultViewController::tableViewNumberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(movies_.size());
}

std::shared_ptr<ui::TableViewCell> MovieResultViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                             const ui::IndexPath& path)
{
    // The cast gives null both when no cell is free and when the cell is of another type; either
    // way a new one is made.
    std::shared_ptr<MovieCell> cell =
        std::dynamic_pointer_cast<MovieCell>(table.dequeueReusableCellWithIdentifier("CustomMovieCell"));
    if (!cell)
        cell = makeCell();
    cell->showMovie(movies_[static_cast<std::size_t>(path.row)]);
    return cell;
}

}  // namespace quorva
