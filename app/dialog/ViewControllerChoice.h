#pragma once
// Which view controller shows a context's row and how it is to be made; the
// conversation screens make the controller from it.

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace quorva {

struct ViewControllerChoice {
    // What a selection list's candidates are, so the list knows how to name them.
    static constexpr int kContactList = 0;
    static constexpr int kMusicList = 2;

    std::string controllerClass;
    std::string nibName;  // empty: the controller is made without a nib
    // A frame of this size at x frameX, y 0; 0 by 0 leaves the controller's own.
    float frameWidth = 0;
    float frameHeight = 0;
    // For a selection list: the candidates offered, in order, and their kind.
    std::vector<std::shared_ptr<foundation::AnyObject>> dataSourceArray{};
    int selectionListType = kContactList;
    float frameX = 0;

    bool operator==(const ViewControllerChoice&) const = default;

    // The plain row every context has unless it shows something of its own.
    static ViewControllerChoice genericActions()
    {
        return {"GenericActionsViewController", "GenericActionsViewController"};
    }

    // A list the user picks one of the candidates from.
    template <class Candidate>
    static ViewControllerChoice selectionList(const std::vector<std::shared_ptr<Candidate>>& candidates,
                                              int selectionListType)
    {
        ViewControllerChoice choice{"SelectionListViewController", "SelectionListViewController"};
        for (const std::shared_ptr<Candidate>& candidate : candidates)
            choice.dataSourceArray.push_back(candidate);
        choice.selectionListType = selectionListType;
        return choice;
    }
};

}  // namespace quorva
