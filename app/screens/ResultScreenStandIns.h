#pragma once
// The result screens as the view-handler factory makes them: the place and
// movie lists and the iPad's place map.

#include "app/screens/ViewHandlerFactory.h"

#include <map>
#include <string>

namespace quorva {

void registerResultScreenStandIns(std::map<std::string, ViewHandlerFactory::Maker>& makers);

}  // namespace quorva
