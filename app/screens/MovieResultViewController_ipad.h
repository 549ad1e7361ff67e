#pragma once
// The iPad's movie list: 90-point rows, a view sized at 104 points a movie,
// and its resultView label over the rows.

#include "app/screens/MovieResultViewController.h"

namespace quorva {

class MovieResultViewController_ipad final : public MovieResultViewController {
public:
    MovieResultViewController_ipad() : MovieResultViewController("MovieResultViewController_ipad", {760, 90, 14, 11}) {}

    std::string className() const override { return "MovieResultViewController_ipad"; }
    const std::shared_ptr<ui::Label>& resultView() const { return resultLabel(); }

protected:
    float heightForMovies(std::size_t count) const override
    {
        return count == 0 ? kNothingFoundHeight : 104.0f * static_cast<float>(count);
    }
    std::shared_ptr<MovieCell> makeCell() const override { return std::make_shared<MoveCell_iPad>(); }
};

}  // namespace quorva
