#pragma once

#include <vector>

class Object;

// A manager of the class as if it had been loaded: produced, reset, awoken
// and named after its class. Null when the class cannot be produced.
Object* CreateDefaultManager(int classID);
// Fills every slot of the manager table from the live managers: the one
// instance of the slot's class, the first of several (logged), or a new
// default one. The IDs are the level managers just loaded; each must name a
// game manager.
void SetupLevelManagers(const std::vector<int>& levelManagerIDs);
// The level managers (class 3) in the manager table.
std::vector<Object*> CollectLevelManagers();
