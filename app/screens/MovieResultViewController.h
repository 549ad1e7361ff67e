#pragma once
// Stand-in of the phone's movie result list: one row per movie dictionary
// with its "title", "genre" and "num_reviews".

#include "app/screens/ResultListViewController.h"

namespace quorva {

class MovieResultViewController : public ResultListViewController {
public:
    MovieResultViewController() : ResultListViewController() {}

    std::string className() const override { return "MovieResultViewController"; }

protected:
    foundation::Array recordsOfContext() const override;
    void showRecord(ui::TableViewCell& cell, const foundation::Value& record) const override;
};

}  // namespace quorva
