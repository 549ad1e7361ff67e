#pragma once
// What may take a finger's touch sequence: a view, or the controller of a
// view the touch passes on its way up, as the platform's responder chain runs
// from a view to its controller and then to the superview.

#include <vector>

namespace ui {

struct Touch;
struct TouchEvent;

class Responder {
public:
    virtual ~Responder() = default;

    // One that takes them gets every event of each finger that went down on
    // it (or on its view), locations in that view's points.
    virtual bool takesTouchSequences() const { return false; }
    virtual void touchesBegan(const std::vector<const Touch*>&, const TouchEvent&) {}
    virtual void touchesMoved(const std::vector<const Touch*>&, const TouchEvent&) {}
    virtual void touchesEnded(const std::vector<const Touch*>&, const TouchEvent&) {}
    virtual void touchesCancelled(const std::vector<const Touch*>&, const TouchEvent&) {}
};

}  // namespace ui
