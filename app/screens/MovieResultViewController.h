#pragma once
// The phone's list of movies playing nearby, hosted in a conversation row:
// a result label above one 80-point row per movie (title, genre, review
// count), or the nothing-found label alone at 65 points. Rows do nothing
// when touched. The iPad's list derives from it and changes only sizes,
// cells and its label.

#include "app/screens/ContextDisplayViewController.h"
#include "app/screens/MovieCell.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

namespace quorva {

class MovieResultViewController : public ContextDisplayViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr float kNothingFoundHeight = 65;

    MovieResultViewController() : MovieResultViewController("MovieResultViewController") {}
    ~MovieResultViewController() override;

    std::string className() const override { return "MovieResultViewController"; }
    void loadView() override;

    // Shows the labels that fit the movies and answers the height they need.
    float viewHeight();
    // Keeps origin and width, takes viewHeight, reloads, marks the context
    // complete (status 1) and tells the hosting row.
    void refresh() override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;

    const std::shared_ptr<ui::TableView>& movieresultTable() const { return movieresultTable_; }
    const std::shared_ptr<ui::Label>& nothingFoundLabel() const { return nothingFoundLabel_; }
    // The label above the rows: resultLabel on the phone, resultView on the iPad.
    const std::shared_ptr<ui::Label>& resultLabel() const { return resultLabel_; }
    const foundation::Array& finalMovieResult() const { return movies_; }

protected:
    struct Geometry {
        float width;
        float rowHeight;
        // The result label's height, above the table.
        float tableTop;
        // The labels' bold font, small enough for the result label's height.
        float labelFontSize;
    };
    MovieResultViewController(std::string nibName, Geometry geometry = {320, 80, kNothingFoundHeight, 15});
    virtual float heightForMovies(std::size_t count) const;
    virtual std::shared_ptr<MovieCell> makeCell() const;

private:
    Geometry geometry_;
    std::shared_ptr<ui::TableView> movieresultTable_;
    std::shared_ptr<ui::Label> nothingFoundLabel_;
    std::shared_ptr<ui::Label> resultLabel_;
    foundation::Array movies_;
};

}  // namespace quorva
