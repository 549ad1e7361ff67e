#pragma once
// Stand-in of the iPad's movie result list; it lists as the phone's does.

#include "app/screens/MovieResultViewController.h"

namespace quorva {

class MovieResultViewController_ipad : public MovieResultViewController {
public:
    std::string className() const override { return "MovieResultViewController_ipad"; }
};

}  // namespace quorva
