#pragma once
// The application delegate as the app sees it: the one model, the newest
// location fix and the engine's pause switch. This stand-in keeps what it is
// given; the shell that drives the engine replaces it behind the same calls.

#include "Frameworks/location/Location.h"

#include <memory>
#include <mutex>
#include <optional>

namespace quorva {

class Model;

using Location = location::Location;

class AppController {
public:
    // The shared application's delegate.
    static AppController& shared();

    // The model made at launch; nullptr before it.
    static std::shared_ptr<Model> currentModel();
    std::shared_ptr<Model> theModel() const;
    void setTheModel(std::shared_ptr<Model> model);

    // The newest fix; nothing until the first one arrives.
    std::optional<Location> currentLocation() const;
    void setCurrentLocation(std::optional<Location> location);

    void pauseMirun(bool pause);
    bool isMirunPaused() const;

private:
    AppController() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<Model> theModel_;
    std::optional<Location> currentLocation_;
    bool mirunPaused_ = false;
};

}  // namespace quorva
