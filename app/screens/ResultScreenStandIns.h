#pragma once
// The result screens' stand-ins as the view-handler factory makes them,
// until the place and movie screens register their own.

#include "app/screens/ViewHandlerFactory.h"

#include <map>
#include <string>

namespace quorva {

void registerResultScreenStandIns(std::map<std::string, ViewHandlerFactory::Maker>& makers);

}  // namespace quorva
