#pragma once
// What the camera view asks of its host: a marker view for each place it is
// given (never none), and to be taken away when the app goes inactive.

#include <memory>

namespace ui {
class View;
}

namespace quorva {

class ARCoordinate;

class ARViewDelegate {
public:
    virtual ~ARViewDelegate() = default;
    virtual std::shared_ptr<ui::View> viewForCoordinate(const ARCoordinate& coordinate, int index) = 0;
    virtual void removeArView() = 0;
};

}  // namespace quorva
