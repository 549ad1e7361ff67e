/*
 * Fills the factory's table with makers for the result screens, keyed by class name. A maker
 * builds a new controller at each call, and an entry already under the same key is replaced.
 */
#include "app/screens/ResultScreenStandIns.h"

#include "app/screens/MovieResultViewController.h"
#include "app/screens/MovieResultViewController_ipad.h"
#include "app/screens/PlaceMapViewController.h"
#include "app/screens/PlaceResultViewController.h"

namespace quorva {

void registerResultScreenStandIns(std::map<std::string, ViewHandlerFactory::Maker>& makers)
{
    makers["PlaceResultViewController"] = [](const ViewControllerChoice&) {
        return std::make_shared<PlaceResultViewController>();
    };
    makers["MovieResultViewController"] = [](const ViewControllerChoice&) {
        return std::make_shared<MovieResultViewController>();
    };
    makers["MovieResultViewController_ipad"] = [](const ViewControllerChoice&) {
        return std::make_shared<MovieResultViewController_ipad>();
    };
    // The only maker here that reads the choice: a nib name given there wins, and an empty one
    // falls back to the screen's own name.
    makers["PlaceMapViewController"] = [](const ViewControllerChoice& choice) {
        return std::make_shared<PlaceMapViewController>(choice.nibName.empty() ? "PlaceMapViewController"
                                                                               : choice.nibName);
    };
}

}  // namespace quorva
