#pragma once
// One posted notification: its name, the object that posted it (not owned;
// alive for the synchronous delivery) and its user info.

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <string>

namespace foundation {

struct Notification {
    std::string name;
    AnyObject* object = nullptr;
    Dictionary userInfo;

    // The posting object as the type the observer expects, or nullptr.
    template <class T>
    T* objectAs() const {
        return dynamic_cast<T*>(object);
    }
};

}  // namespace foundation
