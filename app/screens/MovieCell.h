#pragma once
// A row of the movie lists: the title, the genre and the review count on
// three lines. The phone and the iPad differ only in geometry and size.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableViewCell.h"

#include <memory>

namespace quorva {

class MovieCell : public ui::TableViewCell {
public:
    // Fills the three lines from a movie's "title", "genre" and
    // "num_reviews"; a missing key leaves its line empty.
    void showMovie(const foundation::Value& movie);

    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<ui::Label>& type() const { return type_; }
    const std::shared_ptr<ui::Label>& review() const { return review_; }

protected:
    struct Layout {
        float x;
        float width;
        float nameY, typeY, reviewY;
        float reviewHeight;
        float fontSize;
    };
    explicit MovieCell(const Layout& layout);

private:
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> type_;
    std::shared_ptr<ui::Label> review_;
};

class MovieCell_iphone final : public MovieCell {
public:
    MovieCell_iphone() : MovieCell({5, 310, 5, 30, 55, 20, 14}) {}
};

class MoveCell_iPad final : public MovieCell {
public:
    MoveCell_iPad() : MovieCell({10, 740, 8, 33, 58, 30, 16}) {}
};

}  // namespace quorva
